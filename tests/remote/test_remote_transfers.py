"""Black-box tests of the remote queries and transfers: traces and results,
setup and screen, datasets and cable models, information items; against
kvx3sim-headless on the virtual clock, a PC client on its pty."""

import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

import test_remote_commands as base

TRACE_ID = 10
MARKER_ID = 11
POWER_ID = 12
POWER_SENSOR_ID = 13
LAST = 0x80

# Offset of the sweep position in a trace record: time stamp and status
# flag, then the trace's scale fields.
SWEEP_POSITION_AT = 38
# A level without value, in the records as in the data objects.
NO_VALUE = 0x7FFFFFFF

CABLE_POINTS = [(1.0e2, 1.2345678901234567e-01), (1.0e3, 2.5e-01), (2.5e3, 3.3333333333333331e-01)]


class Transfers(base.Instrument):
    # ---- reading what the instrument sends

    def ack(self):
        return self.client.receive_until()

    def sequence(self):
        """A block sequence ("#0" and blocks up to the last-block bit):
        its raw bytes and its blocks as (id, data)."""
        raw = self.client.receive(2)
        self.assertEqual(raw, b"#0")
        blocks = []
        while True:
            head = self.client.receive(3)
            length = head[1] * 256 + head[2]
            body = self.client.receive(length + 1)
            self.assertEqual(sum(body[:-1]) & 0xFF, body[-1], "checksum")
            raw += head + body
            blocks.append((head[0] & 0x7F, body[:-1]))
            if head[0] & LAST:
                return raw, blocks

    def one_block(self):
        """One block with its "#0" (the blocks of the screen image each
        come alone): its raw bytes and its data."""
        raw = self.client.receive(2)
        self.assertEqual(raw, b"#0")
        head = self.client.receive(3)
        length = head[1] * 256 + head[2]
        body = self.client.receive(length + 1)
        self.assertEqual(sum(body[:-1]) & 0xFF, body[-1], "checksum")
        self.assertEqual(head[0] & 0x7F, 0)
        return raw + head + body, body[:-1]

    def record(self):
        """One data-object record: its raw bytes, id and data."""
        raw, blocks = self.sequence()
        self.assertEqual(len(blocks), 1)
        return raw, blocks[0][0], blocks[0][1]

    def text_until(self, terminator):
        """Text up to and with `terminator` (one byte)."""
        return self.client.receive_until(terminator)

    def expect(self, byte):
        self.assertEqual(self.client.receive(1), byte)

    # ---- the setup

    def query_setup(self):
        self.client.send(b"QS\r")
        self.assertEqual(self.ack(), b"0\r")
        raw, blocks = self.sequence()
        self.expect(b"\r")
        return raw, dict(blocks)

    def put_setup(self, nodes):
        """PS with the nodes {id: data}; the answer after the "0"."""
        items = sorted(nodes.items())
        data = b"#0" + b"".join(
            base.kvx_remote.block(node, payload, last=(i == len(items) - 1))
            for i, (node, payload) in enumerate(items))
        self.client.send(b"PS\r" + data + b"\r")
        self.assertEqual(self.ack(), b"0\r")
        return self.ack()

    def set_measurement_type(self, wire):
        self.assertEqual(self.put_setup({25: bytes([wire])}), b"0\r")
        self.assertEqual(self.query_setup()[1][25], bytes([wire]))


class ResultQueries(Transfers):
    def test_fresh_trace_and_a_refused_trace_kind(self):
        self.client.send(b"QW\r'A'\r")
        self.assertEqual([self.ack(), self.ack()], [b"0\r", b"0\r"])
        _, block_id, record = self.record()
        self.expect(b"\r")
        self.assertEqual(block_id, TRACE_ID)
        self.assertIn(len(record), (1251, 2455))
        position = record[SWEEP_POSITION_AT] * 256 + record[SWEEP_POSITION_AT + 1]
        self.assertEqual(position, 301)
        # 'B' names no trace.
        self.assertEqual(self.lines(b"QW\r'B'\r", 2), [b"0\r", b"1\r"])
        self.assertEqual(self.status_word(), base.DATA_OUT_OF_RANGE)
        # The instrument runs on: the sweep was held again and continues.
        self.client.send(b"QW\r'a'\r")
        self.assertEqual([self.ack(), self.ack()], [b"0\r", b"0\r"])
        self.record()
        self.expect(b"\r")

    def test_a_trace_kind_of_two_letters_is_refused(self):
        # The kind is one letter: a second one is more than it can hold.
        self.assertEqual(self.lines(b"QW\r'AB'\r", 2), [b"0\r", b"1\r"])
        self.assertEqual(self.status_word(), 0)
        self.assertEqual(self.lines(b"QW\r'RR'\r", 2), [b"0\r", b"1\r"])

    def test_a_slow_sweep_sends_the_latest_copy_after_the_wait(self):
        _, nodes = self.query_setup()
        # Sweep time 10 s, set by hand.
        slow = nodes[13][:2] + b"\x00" + struct.pack(">d", 10.0)
        self.assertEqual(self.put_setup({13: slow}), b"0\r")
        self.client.send(b"QW\r'A'\r")
        self.assertEqual([self.ack(), self.ack()], [b"0\r", b"0\r"])
        _, block_id, record = self.record()
        self.expect(b"\r")
        self.assertEqual(block_id, TRACE_ID)
        position = record[SWEEP_POSITION_AT] * 256 + record[SWEEP_POSITION_AT + 1]
        self.assertLess(position, 301)

    def test_result_object_by_measurement_type(self):
        for wire, block_id in [(1, MARKER_ID), (4, POWER_ID), (5, POWER_ID), (6, MARKER_ID),
                               (3, POWER_SENSOR_ID)]:
            self.set_measurement_type(wire)
            self.client.send(b"QM\r")
            self.assertEqual(self.ack(), b"0\r", wire)
            _, got, _ = self.record()
            self.expect(b"\r")
            self.assertEqual(got, block_id, wire)
        # The power-sensor measurement has no trace.
        self.assertEqual(self.lines(b"QW\r'A'\r", 2), [b"0\r", b"2\r"])


class MarkersAndPoints(Transfers):
    """What a PC reads of the markers and of an auto-peak trace."""

    def fresh_trace(self):
        self.client.send(b"QW\r'A'\r")
        self.assertEqual([self.ack(), self.ack()], [b"0\r", b"0\r"])
        _, block_id, record = self.record()
        self.expect(b"\r")
        self.assertEqual(block_id, TRACE_ID)
        return record

    def markers(self):
        """The marker record's two markers: (level, x value, point) each."""
        self.client.send(b"QM\r")
        self.assertEqual(self.ack(), b"0\r")
        _, block_id, record = self.record()
        self.expect(b"\r")
        self.assertEqual(block_id, MARKER_ID)
        self.assertEqual(len(record), 78)
        one = struct.unpack(">i", record[20:24])[0], struct.unpack(">d", record[24:32])[0], \
            struct.unpack(">h", record[32:34])[0]
        two = struct.unpack(">i", record[39:43])[0], struct.unpack(">d", record[43:51])[0], \
            struct.unpack(">h", record[51:53])[0]
        return one, two

    @staticmethod
    def marker_node(node_id, frequency, time=0.0):
        """Marker 1 (17) or 2 (18) at a frequency and a time (the distance
        0), each where its setter could have put it, switched off; their
        positions and points still go out."""
        return {node_id: bytes([0]) + struct.pack(">ddd", frequency, time, 0.0)}

    def test_an_auto_peak_trace_keeps_its_minimum_at_or_below_its_maximum(self):
        for sweep in range(3):
            record = self.fresh_trace()
            self.assertEqual(len(record), 2455)
            self.assertEqual(record[40], 0xC4)
            points = struct.unpack(">602i", record[47:47 + 2408])
            crossed = [i for i in range(301) if points[2 * i] > points[2 * i + 1]]
            self.assertEqual(crossed, [], "sweep %d" % sweep)

    def test_the_marker_frequencies_are_the_markers_x_values(self):
        nodes = self.marker_node(17, 1.5e9)
        nodes.update(self.marker_node(18, 1.2e9))
        self.assertEqual(self.put_setup(nodes), b"0\r")
        self.fresh_trace()
        (_, x1, point1), (_, x2, point2) = self.markers()
        self.assertEqual((x1, x2), (1.5e9, 1.2e9))
        self.assertEqual((point1, point2), (150, 120))

    def test_markers_at_the_ends_of_the_time_axis_stay_on_the_trace(self):
        _, nodes = self.query_setup()
        # Zero span at 1.5 GHz; the sweep times and trigger delays whose
        # 32-bit floats lie beside their doubles.
        cases = [(0.01, 0.0), (0.005, 0.0), (0.02, 0.0), (0.7, 0.0),
                 (0.01, 0.2), (0.01, 0.001), (0.01, 0.012)]
        for sweep_time, delay in cases:
            with self.subTest(sweep_time=sweep_time, delay=delay):
                setup = {10: struct.pack(">d", 1.5e9), 11: struct.pack(">d", 1.5e9),
                         13: nodes[13][:2] + b"\x00" + struct.pack(">d", sweep_time),
                         14: nodes[14][:3] + struct.pack(">d", delay)}
                self.assertEqual(self.put_setup(setup), b"0\r")
                # The sweep time the bandwidths allow, as it now holds.
                held = self.query_setup()[1]
                sweep_time = struct.unpack(">d", held[13][3:11])[0]
                delay = struct.unpack(">d", held[14][3:11])[0]
                # Where the marker setters clamp: the last and the first point.
                end = round(delay + sweep_time, 6)
                markers = self.marker_node(17, 1.5e9, end)
                markers.update(self.marker_node(18, 1.5e9, delay))
                self.assertEqual(self.put_setup(markers), b"0\r")
                self.fresh_trace()
                (_, x1, point1), (_, x2, point2) = self.markers()
                self.assertEqual((point1, point2), (300, 0))
                self.assertEqual((x1, x2), (end, delay))

    def test_a_new_centre_clears_the_trace_and_the_marker_reads_no_level_until_swept(self):
        _, nodes = self.query_setup()
        # 1499 to 1501 MHz at an RBW of 1 kHz: a 10 s sweep with the
        # automatic sweep time; marker 1 on at 1500.36 MHz, point 204.
        slow = {10: struct.pack(">d", 1499e6), 11: struct.pack(">d", 1501e6),
                13: nodes[13][:2] + b"\x01" + nodes[13][3:], 15: bytes([0, 0]),
                17: bytes([1]) + struct.pack(">ddd", 1500.36e6, 0.0, 0.0)}
        self.assertEqual(self.put_setup(slow), b"0\r")
        self.assertEqual(struct.unpack(">d", self.query_setup()[1][13][3:11])[0], 10.0)
        for _ in range(15):
            if self.sweep(self.fresh_trace())[0] == 301:
                break
        (level, _, point), _ = self.markers()
        self.assertEqual(point, 204)
        self.assertNotEqual(level, NO_VALUE)
        # The centre on the marker: the span stays, marker 1 is now point 150.
        new = {10: struct.pack(">d", 1499.36e6), 11: struct.pack(">d", 1501.36e6)}
        self.assertEqual(self.put_setup(new), b"0\r")
        self.query_setup()
        (level, _, point), _ = self.markers()
        self.assertEqual((point, level), (150, NO_VALUE))
        # A second of the new sweep: its points only, the rest without value.
        position, points = self.sweep(self.fresh_trace())
        self.assertLess(position, 150)
        self.assertEqual(points[position:], [NO_VALUE] * (301 - position))
        self.assertEqual(self.markers()[0][0], NO_VALUE)
        # Once the sweep has passed it, the marker reads the new trace there.
        for _ in range(15):
            position, points = self.sweep(self.fresh_trace())
            if position > 150:
                break
        self.assertGreater(position, 150)
        (level, _, _), _ = self.markers()
        self.assertEqual(level, points[150])

    def sweep(self, record):
        """A trace record's sweep position and its maximum values."""
        position = record[SWEEP_POSITION_AT] * 256 + record[SWEEP_POSITION_AT + 1]
        self.assertEqual(record[40], 0xC4)
        values = struct.unpack(">602i", record[47:47 + 2408])
        return position, list(values[1::2])


class WhileSweeping(Transfers):
    def start_clock(self):
        # WT sets the milliseconds to 0 too: the clock reads 12,0,s for the
        # s-th second of firmware time after it.
        self.assertEqual(self.lines(b"WT\r12,0,0\r", 2), [b"0\r", b"0\r"])

    def clock(self):
        """Whole seconds of the firmware's clock since `start_clock`."""
        hour, minute, second = map(int, self.ask(b"RT").decode().split(","))
        return (hour - 12) * 3600 + minute * 60 + second

    def pass_ticks(self, count):
        """Empty commands (no handler, no hook): each lets the sweep run on
        for about a tick of the command loop."""
        for _ in range(count):
            self.assertEqual(self.lines(b"\r", 1), [b"0\r"])

    def test_the_setup_is_answered_within_a_fraction_of_a_long_sweep(self):
        _, nodes = self.query_setup()
        # Sweep time 5 s, set by hand.
        slow = nodes[13][:2] + b"\x00" + struct.pack(">d", 5.0)
        self.assertEqual(self.put_setup({13: slow}), b"0\r")
        # QS changes nothing and waits for no hold of the sweep, only for
        # the command task's ticks (some 40 ms). Three of them, each after
        # ten empty commands that bring the sweep past a restart's settling
        # to where its trace comes point by point, and the RT after them
        # take less than 2 s of firmware time; a hold of the sweep there
        # costs some 0.75 s per query.
        self.start_clock()
        for _ in range(3):
            self.pass_ticks(10)
            self.query_setup()
        self.assertLessEqual(self.clock(), 1)


class SetupAndScreen(Transfers):
    def test_setup_round_trip_and_a_refused_node(self):
        raw, nodes = self.query_setup()
        self.assertEqual(sorted(nodes), list(range(10, 32)))
        # A start frequency of 100 MHz, sent alone: only it changes.
        start = bytes.fromhex("4197d78400000000")
        self.assertEqual(self.put_setup({10: start}), b"0\r")
        _, changed = self.query_setup()
        self.assertEqual(changed[10], start)
        self.assertEqual({k: v for k, v in changed.items() if k != 10},
                         {k: v for k, v in nodes.items() if k != 10})
        # Node 40 does not exist: refused, the setup unchanged.
        self.assertEqual(self.put_setup({40: b"\x00"}), b"2\r")
        self.assertEqual(self.query_setup()[1], changed)
        # The frequency counter needs marker 1: the setup check refuses it.
        self.assertEqual(self.put_setup({19: b"\x00\x01"}), b"2\r")
        self.assertEqual(self.status_word(), base.DATA_OUT_OF_RANGE)
        self.assertEqual(self.query_setup()[1], changed)
        # A whole setup sent back restores it.
        self.client.send(b"PS\r" + raw + b"\r")
        self.assertEqual([self.ack(), self.ack()], [b"0\r", b"0\r"])
        self.assertEqual(self.query_setup()[0], raw)

    def test_a_setup_node_longer_than_its_node_is_taken(self):
        """The node's fields are taken and the bytes beyond them not used: a
        PC may pad its nodes. A "header" of a length no command takes is
        text: the sync recipe sent after it is answered "0" within 1 s."""
        raw, nodes = self.query_setup()
        start = bytes.fromhex("4197d78400000000")
        cases = [
            ({10: start + b"\r\r"}, "node 10 with two bytes more"),
            ({**nodes, 31: nodes[31] + b"\x01"}, "the setup sent back, node 31 longer"),
            ({10: start + bytes(600)}, "longer than the node buffer"),
            ({10: start + bytes(2500 - 8)}, "the longest block a command takes"),
        ]
        for padded, name in cases:
            with self.subTest(name):
                self.assertEqual(self.put_setup(padded), b"0\r")
                self.assertEqual(self.status_word(), 0)
                self.assertEqual(self.query_setup()[1][10], padded[10][:8])
        self.assertEqual(self.query_setup()[1], {**nodes, 10: start})
        self.client.send(b"PS\r")
        self.assertEqual(self.ack(), b"0\r")
        self.client.send(b"#0\x8a\x0b\xb8")
        self.assertLessEqual(self.crs_until_synced(rb"2\r"), 10)
        self.drain()
        self.assertEqual(self.query_setup()[1], {**nodes, 10: start})

    def test_channel_power_chosen_over_zero_span_sweeps_the_span_of_its_standard(self):
        # A zero-span spectrum at 1.5 GHz, then a PS of the type alone.
        zero = struct.pack(">d", 1.5e9)
        self.assertEqual(self.put_setup({10: zero, 11: zero}), b"0\r")
        self.set_measurement_type(4)
        _, nodes = self.query_setup()
        start = struct.unpack(">d", nodes[10])[0]
        stop = struct.unpack(">d", nodes[11])[0]
        self.assertAlmostEqual(stop - start, 4.608e6, delta=10.0)
        self.assertAlmostEqual((start + stop) / 2, 1.5e9, delta=10.0)
        # The channel power of that sweep comes back.
        self.client.send(b"QM\r")
        self.assertEqual(self.ack(), b"0\r")
        _, block_id, _ = self.record()
        self.expect(b"\r")
        self.assertEqual(block_id, POWER_ID)

    def test_a_sweep_time_too_short_for_the_bandwidths_is_raised_and_the_sweep_runs(self):
        # 0.1 ms passes the setup check, but at 1 kHz RBW the sweep needs
        # more: 7.7 ms in zero span, the setter's 0.1 s over a span. The
        # instrument stopped on its sweep check before.
        rows = [("zero span", 1.5e9, 1.5e9, 0, 0.0077),
                ("zero span, automatic", 1.5e9, 1.5e9, 1, 0.0077),
                ("10 MHz span", 1.0e9, 1.01e9, 0, 0.1)]
        for name, start, stop, automatic, least in rows:
            with self.subTest(name):
                _, nodes = self.query_setup()
                sweep = nodes[13][:2] + bytes([automatic]) + struct.pack(">d", 1e-4)
                self.assertEqual(self.put_setup({
                    10: struct.pack(">d", start), 11: struct.pack(">d", stop), 13: sweep,
                    15: b"\x00\x00", 16: b"\x00\x07"}), b"0\r")
                _, nodes = self.query_setup()
                self.assertEqual(nodes[15], b"\x00\x00")
                self.assertGreaterEqual(struct.unpack(">d", nodes[13][3:])[0], least)
                self.client.send(b"QW\r'A'\r")
                self.assertEqual([self.ack(), self.ack()], [b"0\r", b"0\r"])
                _, block_id, _ = self.record()
                self.expect(b"\r")
                self.assertEqual(block_id, TRACE_ID)

    def start_screen_transfer(self):
        """QP up to the image size."""
        self.client.send(b"QP\r")
        self.assertEqual(self.ack(), b"0\r")
        self.sequence()
        self.expect(b",")
        return int(self.text_until(b",")[:-1])

    def request(self, number):
        self.client.send(b"%d\r" % number)
        self.assertEqual(self.ack(), b"0\r")
        raw, data = self.one_block()
        self.expect(b"\r")
        return raw, data

    def test_screen_as_png_in_blocks(self):
        size = self.start_screen_transfer()
        image = b""
        raw = b""
        while len(image) < size:
            raw, data = self.request(0)
            if not image:
                # A repeat sends the block again byte for byte.
                self.assertEqual(self.request(1)[0], raw)
            self.assertLessEqual(len(data), 500)
            image += data
        self.assertEqual(len(data), 2)
        self.assertTrue(raw[2] & LAST)
        self.assertEqual(len(image), size)
        # QP has ended: the next command is answered.
        self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])
        with tempfile.NamedTemporaryFile(suffix=".png") as f:
            f.write(image)
            f.flush()
            check = subprocess.run(["pngcheck", "-v", f.name], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout)
        self.assertIn("320 x 240", check.stdout)
        self.assertIn("palette", check.stdout)
        self.assertIn("Creation Time", check.stdout)
        copy = os.path.join(self.program.root.name, "c", "tmp", "orvane.png")
        if os.path.exists(copy):
            with open(copy, "rb") as f:
                self.assertEqual(f.read(), image)

    def test_repeat_before_the_first_block_then_blocks_and_stop(self):
        self.start_screen_transfer()
        raw, first = self.request(1)
        self.assertTrue(raw[2] & LAST)  # the first chunk as one complete block
        raw, data = self.request(0)
        self.assertEqual(data, first)
        self.assertFalse(raw[2] & LAST)
        second, _ = self.request(0)
        self.assertEqual(second[:2], b"#0")
        # Repeated after the second block: the second again, with its "#0".
        self.assertEqual(self.request(1)[0], second)
        self.assertEqual(self.lines(b"2\r", 1), [b"0\r"])
        self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])


class Datasets(Transfers):
    def query_dataset(self, name):
        """QD: the header text (without its ','), nodes, objects."""
        self.client.send(b"QD\r'" + name + b"'\r")
        self.assertEqual([self.ack(), self.ack()], [b"0\r", b"0\r"])
        header = b""
        while not header.endswith(b",#0"):
            header += self.client.receive(1)
        self.client.port.read(0)
        # The nodes' "#0" is already read.
        nodes = b"#0"
        while True:
            head = self.client.receive(3)
            length = head[1] * 256 + head[2]
            nodes += head + self.client.receive(length + 1)
            if head[0] & LAST:
                break
        self.expect(b",")
        objects = []
        while True:
            objects.append(self.record()[0])
            byte = self.client.receive(1)
            if byte == b"\r":
                break
            self.assertEqual(byte, b",")
        return header[:-3], nodes, objects

    def put_dataset(self, header, nodes, objects):
        self.client.send(b"PD\r" + header + b"," + nodes + b"," + b",".join(objects) + b"\r")
        self.assertEqual(self.ack(), b"0\r")
        return self.ack()

    def list_datasets(self):
        return self.ask(b"LD").decode()[:-1]

    def test_dataset_round_trip(self):
        self.assertEqual(self.list_datasets(), "0")
        header, nodes, objects = self.query_dataset(b"")
        fields = header.split(b",")
        self.assertEqual(fields[0], b'""')
        self.assertEqual(fields[-2:], [b'"N"', b"1"])
        self.assertEqual([o[2] & 0x7F for o in objects], [TRACE_ID, MARKER_ID])
        # The current measurement is sent without storing it.
        self.assertEqual(self.list_datasets(), "0")
        named = b'"RT.001",' + b",".join(fields[1:])
        self.assertEqual(self.put_dataset(named, nodes, objects), b"0\r")
        self.assertEqual(self.list_datasets(), "1," + named.decode())
        self.assertEqual(self.query_dataset(b"RT.001"), (named, nodes, objects))
        # An empty name makes the dataset the live measurement, storing nothing.
        self.assertEqual(self.put_dataset(b'""' + named[len(b'"RT.001"'):], nodes, objects), b"0\r")
        self.assertEqual(self.list_datasets(), "1," + named.decode())
        # A name the pool cannot hold is refused.
        for name in [b'"RT"', b'"RT.1000"', b'"ABCDEFGHIJKLMNOP.1"']:
            header = name + b"," + b",".join(fields[1:])
            self.assertEqual(self.put_dataset(header, nodes, objects), b"2\r", name)
            self.assertEqual(self.status_word(), base.DATA_OUT_OF_RANGE)
        self.assertEqual(self.lines(b"DD\r'RT.001'\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.list_datasets(), "0")
        self.assertEqual(self.lines(b"DD\r'RT.001'\r", 2), [b"0\r", b"2\r"])

    def test_a_refused_record_is_skipped_by_its_length_and_runs_nothing(self):
        header, nodes, objects = self.query_dataset(b"")
        named = b'"RT.001",' + b",".join(header.split(b",")[1:])
        # The trace record fails its checksum; the marker record after it
        # holds bytes that read as lines, one a switch-off.
        trace = bytearray(objects[0])
        trace[-1] ^= 0xFF
        marker = bytearray(objects[1])
        data = marker[5:-1]
        data[4:12] = b"\rGD\r\rGD\r"
        marker[5:-1] = data
        marker[-1] = sum(data) & 0xFF
        self.assertEqual(self.put_dataset(named, nodes, [bytes(trace), bytes(marker)]), b"1\r")
        self.assertTrue(self.client.nothing_within(0.5))
        self.assertTrue(self.status() & base.IS_SWITCHED_ON)
        self.assertEqual(self.list_datasets(), "0")

    def test_a_record_no_object_can_have_holds_no_line(self):
        """A record "header" of a length no command takes is text: without
        its data, the sync recipe is answered "0" within 1 s. A record of a
        length no record of its object has is skipped to its end, a pause
        inside it included: one "1", and the line inside it runs nothing."""
        header, nodes, objects = self.query_dataset(b"")
        named = b'"RT.001",' + b",".join(header.split(b",")[1:])
        self.client.send(b"PD\r" + named + b"," + nodes + b",#0\x8a\xff\xff")
        self.assertEqual(self.ack(), b"0\r")
        self.assertLessEqual(self.crs_until_synced(rb"1\r"), 10)
        self.drain()
        self.assertEqual(self.list_datasets(), "0")
        odd = base.kvx_remote.block(10, b"\rID\r" + bytes(2000 - 4))
        self.client.send(b"PD\r" + named + b"," + nodes + b",#0" + odd[:5])
        self.assertEqual(self.ack(), b"0\r")
        self.assertTrue(self.client.nothing_within(0.3))
        self.client.send(odd[5:] + b"\r")
        self.assertEqual(self.ack(), b"1\r")
        self.assertTrue(self.client.nothing_within(0.5))
        self.assertEqual(self.list_datasets(), "0")
        self.assertEqual(self.put_dataset(named, nodes, objects), b"0\r")
        self.assertEqual(self.list_datasets(), "1," + named.decode())

    def test_a_dataset_sent_in_standby_is_refused_once_and_runs_nothing(self):
        header, nodes, objects = self.query_dataset(b"")
        named = b'"RT.001",' + b",".join(header.split(b",")[1:])
        # Both records hold bytes that read as lines, one a switch-on.
        records = []
        for record in objects:
            record = bytearray(record)
            data = record[5:-1]
            data[4:12] = b"\rSO\r\rSO\r"
            record[5:-1] = data
            record[-1] = sum(data) & 0xFF
            records.append(bytes(record))
        self.assertEqual(self.lines(b"GD\r", 1), [b"0\r"])
        self.wait_for_status(base.IS_STANDBY)
        self.client.send(b"PD\r" + named + b"," + nodes + b"," + b",".join(records) + b"\r")
        self.assertEqual(self.ack(), b"1\r")
        self.assertTrue(self.client.nothing_within(0.5))
        # The next command is answered at once, and the state is as it was.
        self.client.send(b"IS\r")
        self.assertEqual(self.client.receive_until(bound_s=5.0), b"0\r")
        word = int(self.client.receive_until(bound_s=5.0))
        self.assertTrue(word & base.IS_STANDBY)
        self.assertFalse(word & base.IS_SWITCHED_ON)

    def test_a_dataset_the_pool_file_could_not_load_is_refused(self):
        header, nodes, objects = self.query_dataset(b"")
        fields = header.split(b",")
        kept = b'"KEEP.001",' + b",".join(fields[1:])
        self.assertEqual(self.put_dataset(kept, nodes, objects), b"0\r")
        listed = self.list_datasets()
        # Type 0 keeps no objects; type 6 keeps those of the spectrum, but
        # the setup sent is a spectrum's. Stored, either would cost every
        # dataset at the next start.
        for name, kind, sent in [(b'"NONE.001"', b"0", []), (b'"DTF.001"', b"6", objects)]:
            refused = name + b"," + b",".join(fields[1:-1]) + b"," + kind
            self.assertEqual(self.put_dataset(refused, nodes, sent), b"2\r", name)
            self.assertEqual(self.status_word(), base.DATA_OUT_OF_RANGE)
            self.assertEqual(self.list_datasets(), listed)
        # The pool goes to its file at the end and comes back whole.
        self.program.terminate()
        code, err = self.program.wait()
        self.assertEqual(code, 0, err)
        flash = os.path.join(self.program.root.name, "FLASH")
        with open(os.path.join(flash, "dset.bin"), "rb") as f:
            stored = f.read()
        self.client.close()
        self.program.close()
        self.program = base.kvx_remote.Headless(base.PROGRAM, *self.OPTIONS,
                                                flash_files={"dset.bin": stored})
        self.addCleanup(self.program.close)
        self.client = base.kvx_remote.RemoteClient(self.program.read_remote_line())
        self.addCleanup(self.client.close)
        self.client.sync()
        self.wait_for_status(base.IS_SWITCHED_ON)
        self.assertEqual(self.list_datasets(), listed)
        self.assertFalse(os.path.exists(
            os.path.join(self.program.root.name, "FLASH", "dset.bin.bad")))

    def test_header_only_changes_the_lock_and_a_bad_date_is_refused(self):
        header, nodes, objects = self.query_dataset(b"")
        fields = header.split(b",")
        named = b'"LK.002",' + b",".join(fields[1:])
        self.assertEqual(self.put_dataset(named, nodes, objects), b"0\r")
        locked = named[:-len(b'"N",1')] + b'"Y",1'
        self.assertEqual(self.lines(b"PD\r" + locked + b"\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.list_datasets(), "1," + locked.decode())
        # Another measurement type in the header changes nothing.
        other = named[:-len(b'"N",1')] + b'"N",4'
        self.assertEqual(self.lines(b"PD\r" + other + b"\r", 2), [b"0\r", b"1\r"])
        self.assertEqual(self.list_datasets(), "1," + locked.decode())
        # A month 13 is refused before the conversion; the pool is unchanged.
        bad = fields[:]
        bad[3] = b"13"
        bad_header = b'"LK.003",' + b",".join(bad[1:])
        self.assertEqual(self.put_dataset(bad_header, nodes, objects), b"2\r")
        self.assertEqual(self.status_word(), base.DATA_OUT_OF_RANGE)
        self.assertEqual(self.list_datasets(), "1," + locked.decode())
        # DD deletes a locked dataset too.
        self.assertEqual(self.lines(b"DD\r'lk.2'\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.list_datasets(), "0")

    def test_a_locked_dataset_is_replaced_only_once_unlocked(self):
        header, nodes, objects = self.query_dataset(b"")
        fields = header.split(b",")
        named = b'"LK.007",' + b",".join(fields[1:])
        self.assertEqual(self.put_dataset(named, nodes, objects), b"0\r")
        locked = named[:-len(b'"N",1')] + b'"Y",1'
        self.assertEqual(self.lines(b"PD\r" + locked + b"\r", 2), [b"0\r", b"0\r"])
        listed = self.list_datasets()
        # A whole dataset of that name, another year, unlocked or locked:
        # refused, and neither its time nor its lock flag is taken.
        newer = fields[:]
        newer[2] = b"2011"
        for flag in [b'"N"', b'"Y"']:
            newer[-2] = flag
            header = b'"lk.7",' + b",".join(newer[1:])
            self.assertEqual(self.put_dataset(header, nodes, objects), b"2\r", flag)
            self.assertEqual(self.list_datasets(), listed)
        # The header alone still lifts the lock; then the dataset is replaced.
        self.assertEqual(self.lines(b"PD\r" + named + b"\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.list_datasets(), "1," + named.decode())
        newer[-2] = b'"N"'
        replaced = b'"LK.007",' + b",".join(newer[1:])
        self.assertEqual(self.put_dataset(replaced, nodes, objects), b"0\r")
        self.assertEqual(self.list_datasets(), "1," + replaced.decode())

    def test_names_of_the_longest_length_and_one_more(self):
        header, nodes, objects = self.query_dataset(b"")
        rest = b"," + b",".join(header.split(b",")[1:])
        for name in [b'"ABCDEFGHIJKLMNO.042"', b'"ABCDEFGHIJKLMNO.004"']:
            self.assertEqual(self.put_dataset(name + rest, nodes, objects), b"0\r")
        listed = self.list_datasets()
        # 20 characters are read whole: ".0042" names dataset 42.
        longest = b"ABCDEFGHIJKLMNO.0042"
        self.assertEqual(len(longest), 20)
        self.assertEqual(self.query_dataset(longest)[0].split(b",")[0], b'"ABCDEFGHIJKLMNO.042"')
        # 21 cannot be read; their first 20 (dataset 4) are not taken instead.
        longer = b"ABCDEFGHIJKLMNO.00042"
        for command in [b"QD", b"DD"]:
            self.assertEqual(self.lines(command + b"\r'" + longer + b"'\r", 2), [b"0\r", b"1\r"])
            self.assertEqual(self.status_word(), 0)
        self.assertEqual(self.list_datasets(), listed)
        # PD reads 20 characters and refuses a name the pool cannot hold;
        # 21 it cannot read.
        locked = rest[:-len(b'"N",1')] + b'"Y",1'
        self.assertEqual(self.lines(b"PD\r'" + b"ABCDEFGHIJKLMNO.0004'" + locked + b"\r", 2),
                         [b"0\r", b"2\r"])
        self.assertEqual(self.lines(b"PD\r'" + b"ABCDEFGHIJKLMNO.00004'" + locked + b"\r", 2),
                         [b"0\r", b"1\r"])
        self.assertEqual(self.list_datasets(), listed)
        self.assertEqual(self.lines(b"DD\r'" + longest + b"'\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.list_datasets(), '1,"ABCDEFGHIJKLMNO.004"' + rest.decode())

    def test_setup_nodes_sent_alone_keep_the_live_setup_after_a_dataset_query(self):
        header, nodes, objects = self.query_dataset(b"")
        rest = b"," + b",".join(header.split(b",")[1:])
        self.assertEqual(self.put_dataset(b'"OLD.000"' + rest, nodes, objects), b"0\r")
        start = bytes.fromhex("4197d78400000000")  # 100 MHz
        self.assertEqual(self.put_setup({10: start}), b"0\r")
        # Sending the stored dataset passes its older setup through the
        # restore copy; a later PS of one node must not bring it back.
        self.query_dataset(b"OLD.000")
        stop = bytes.fromhex("41cdcd6500000000")  # 1 GHz
        self.assertEqual(self.put_setup({11: stop}), b"0\r")
        _, live = self.query_setup()
        self.assertEqual((live[10], live[11]), (start, stop))

    def test_a_full_pool_refuses_a_new_name_but_not_a_replacement(self):
        header, nodes, objects = self.query_dataset(b"")
        rest = b"," + b",".join(header.split(b",")[1:])
        for number in range(100):
            name = b'"FULL.%03d"' % number
            self.assertEqual(self.put_dataset(name + rest, nodes, objects), b"0\r", number)
        self.assertEqual(self.list_datasets().split(",")[0], "100")
        self.assertEqual(self.put_dataset(b'"NEW.000"' + rest, nodes, objects), b"3\r")
        self.assertEqual(self.put_dataset(b'"FULL.042"' + rest, nodes, objects), b"0\r")


class Cables(Transfers):
    def cable_line(self, name, points):
        text = name + b",2010,6,15,12,30,45,\"RG-213 test\",2.0e8"
        for frequency, loss in points:
            text += b",%.16e,%.16e" % (frequency, loss)
        return text

    def test_cable_round_trip(self):
        self.assertEqual(self.ask(b"LK"), b"0\r")
        line = self.cable_line(b'"Test cable"', CABLE_POINTS)
        self.assertEqual(self.lines(b"PK\r" + line + b"\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.ask(b"LK"), b'1,"Test cable",2010,6,15,12,30,45,"RG-213 test"\r')
        self.assertEqual(self.lines(b"QK\r'test cable'\r", 2), [b"0\r", b"0\r"])
        answer = self.client.receive_until()
        expected = b'"Test cable",2010,6,15,12,30,45,"RG-213 test",2.0000000000000000e+08'
        for frequency, loss in CABLE_POINTS:
            expected += b",%.16e,%.16e" % (frequency, loss)
        self.assertEqual(answer, expected + b"\r")
        self.assertEqual(self.lines(b"DK\r'Test cable'\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.ask(b"LK"), b"0\r")
        self.assertEqual(self.lines(b"DK\r'Test cable'\r", 2), [b"0\r", b"2\r"])

    def test_names_and_descriptions_of_the_longest_length_and_one_more(self):
        def line(name, description):
            return b'"%s",2010,6,15,12,30,45,"%s",2.0e8,1.0e2,0.1' % (name, description)

        name = b"ABCDEFGHIJKLMNO"
        description = b"D" * 32
        self.assertEqual(self.lines(b"PK\r" + line(name, description) + b"\r", 2),
                         [b"0\r", b"0\r"])
        listed = self.ask(b"LK")
        self.assertEqual(listed, b'1,"%s",2010,6,15,12,30,45,"%s"\r' % (name, description))
        # One character more is refused; the cable of the first 15 stays.
        for text in [line(name + b"P", b"d"), line(name, description + b"D")]:
            self.assertEqual(self.lines(b"PK\r" + text + b"\r", 2), [b"0\r", b"1\r"], text)
            self.assertEqual(self.status_word(), 0)
        for command in [b"QK", b"DK"]:
            self.assertEqual(self.lines(command + b"\r'" + name + b"P'\r", 2), [b"0\r", b"1\r"])
        self.assertEqual(self.ask(b"LK"), listed)
        answer = self.lines(b"QK\r'" + name + b"'\r", 3)
        self.assertEqual(answer[:2], [b"0\r", b"0\r"])
        self.assertTrue(answer[2].startswith(b'"%s",' % name))
        self.assertEqual(self.lines(b"DK\r'" + name + b"'\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.ask(b"LK"), b"0\r")

    def test_cables_the_distance_to_fault_cannot_use_are_refused(self):
        cases = [
            # 21 loss points, and a velocity without loss points.
            (self.cable_line(b'"C"', [(i * 100.0, 0.1) for i in range(1, 22)]), b"1\r", 0x20),
            (b'"C",2010,6,15,12,30,45,"d",2.0e8', b"1\r", 0x20),
            (self.cable_line(b'"C"', [(2.0e3, 0.1), (1.0e3, 0.2)]), b"2\r", base.DATA_OUT_OF_RANGE),
            (self.cable_line(b'""', CABLE_POINTS), b"2\r", base.DATA_OUT_OF_RANGE),
            (self.cable_line(b'"<none>"', CABLE_POINTS), b"2\r", base.DATA_OUT_OF_RANGE),
            (b'"C",2010,6,15,12,30,45,"d",0.0,1.0e2,0.1', b"2\r", base.DATA_OUT_OF_RANGE),
            # A value beyond the doubles is not read.
            (b'"C",2010,6,15,12,30,45,"d",2.0e8,1.0e2,1e999', b"1\r", 0x20),
            (b'"C",2010,13,15,12,30,45,"d",2.0e8,1.0e2,0.1', b"2\r", base.DATA_OUT_OF_RANGE),
        ]
        for line, answer, status in cases:
            self.assertEqual(self.lines(b"PK\r" + line + b"\r", 2), [b"0\r", answer], line)
            self.assertEqual(self.status_word() & status, status, line)
        self.assertEqual(self.ask(b"LK"), b"0\r")

    def test_only_velocities_from_a_tenth_of_light_to_light_are_stored(self):
        def line(name, velocity):
            return name + b',2010,6,15,12,30,45,"d",' + velocity + b",1.0e2,0.1"

        cases = [
            (line(b'"SLOW"', b"1e-3"), b"2\r", base.DATA_OUT_OF_RANGE),
            (line(b'"FAST"', b"1e15"), b"2\r", base.DATA_OUT_OF_RANGE),
            (line(b'"BELOW"', b"2.99e7"), b"2\r", base.DATA_OUT_OF_RANGE),
            (line(b'"ABOVE"', b"3.01e8"), b"2\r", base.DATA_OUT_OF_RANGE),
            (line(b'"NEG"', b"-2.0e8"), b"2\r", base.DATA_OUT_OF_RANGE),
            # Values that are not numbers are not read.
            (line(b'"NAN"', b"nan"), b"1\r", 0x20),
            (line(b'"INF"', b"inf"), b"1\r", 0x20),
            (line(b'"HUGE"', b"1e999"), b"1\r", 0x20),
            (line(b'"TENTH"', b"3.0e7"), b"0\r", 0),
            (line(b'"LIGHT"', b"3.0e8"), b"0\r", 0),
        ]
        for text, answer, status in cases:
            self.assertEqual(self.lines(b"PK\r" + text + b"\r", 2), [b"0\r", answer], text)
            self.assertEqual(self.status_word() & status, status, text)
        listed = self.ask(b"LK")
        self.assertTrue(listed.startswith(b"2,"), listed)
        self.assertIn(b'"TENTH"', listed)
        self.assertIn(b'"LIGHT"', listed)


class Items(Transfers):
    def test_items_read_and_written_in_service(self):
        self.assertEqual(self.lines(b"QI\r232\r", 3), [b"0\r", b"0\r", b"19200\r"])
        self.assertEqual(self.lines(b"QI\r51\r", 3), [b"0\r", b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"QI\r50\r", 3), [b"0\r", b"0\r", b"3\r"])
        self.assertEqual(self.lines(b"QI\r999\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.status_word(), base.DATA_OUT_OF_RANGE)
        self.assertTrue(self.refused(b"CI"))
        self.enter_service()
        self.assertEqual(self.lines(b"CI\r232,14400\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.status_word(), base.DATA_OUT_OF_RANGE)
        self.assertEqual(self.lines(b"CI\r51,99\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.status_word(), base.DATA_OUT_OF_RANGE)
        self.assertEqual(self.lines(b"QI\r51\r", 3), [b"0\r", b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"CI\r11,AB12345678\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"QI\r11\r", 3), [b"0\r", b"0\r", b"AB12345678\r"])
        self.assertEqual(self.lines(b"CI\r11,AB123456789\r", 2), [b"0\r", b"1\r"])
        self.assertEqual(self.lines(b"CI\r100,N\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"QI\r100\r", 3), [b"0\r", b"0\r", b"N\r"])
        self.assertEqual(self.lines(b"CI\r100,X\r", 2), [b"0\r", b"2\r"])
        # A text item holds 32 characters: one more is not read.
        model = self.lines(b"QI\r10\r", 3)[2]
        self.assertEqual(self.lines(b"CI\r10," + b"M" * 33 + b"\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.status_word(), 0x20)
        self.assertEqual(self.lines(b"QI\r10\r", 3)[2], model)
        self.assertEqual(self.lines(b"CI\r10," + b"M" * 32 + b"\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"QI\r10\r", 3)[2], b"M" * 32 + b"\r")
        # A flag is one letter.
        self.assertEqual(self.lines(b"CI\r100,NN\r", 2), [b"0\r", b"2\r"])
        # An item that cannot be written: the rest of its line goes too.
        self.assertEqual(self.lines(b"CI\r103,5\rCV\r", 3), [b"0\r", b"2\r", b"1993.0\r"])


class CalibrationFlashWrite(Transfers):
    def test_a_continent_the_flash_does_not_take_is_not_answered_as_set(self):
        self.enter_service()
        # A folder where the flash file's temporary goes: the write fails.
        temporary = os.path.join(self.program.root.name, "c", "tmp", "flash.bin.tmp")
        os.makedirs(temporary)
        self.assertEqual(self.lines(b"CI\r50,2\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.lines(b"QI\r50\r", 3), [b"0\r", b"0\r", b"3\r"])
        os.rmdir(temporary)
        self.assertEqual(self.lines(b"CI\r50,2\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"QI\r50\r", 3), [b"0\r", b"0\r", b"2\r"])


if __name__ == "__main__":
    base.PROGRAM = sys.argv.pop(1)
    unittest.main()
