"""Black-box tests of the remote service commands: the memory window, the
sweep feed, the calibration commands and records, and the service
sub-commands, against kvx3sim-headless on the virtual clock in the service
state (entered with the service word)."""

import os
import struct
import sys
import time
import unittest
import zlib

import kvx_remote
from test_remote_commands import Instrument

PROGRAM = None

DATA_OUT_OF_RANGE = 0x0004
WINDOW_BASE = 0x00200000
WINDOW_SIZE = 0x10000
CAL_BLOCK_SIZE = 559
# The files the shut-down writes: their sizes, where their RAM marker stands
# and the cable table's first entry.
CABLE_FILE_SIZE, CABLE_MARKER_AT, CABLE_ENTRIES_AT = 5918, 5914, 34
DATASET_FILE_SIZE, DATASET_MARKER_AT = 317436, 4
MARKER = bytes.fromhex("a5a5a5a5")


def read_blocks(client, two_byte_ids):
    """One block sequence ("#0", blocks up to the one with the last-block
    bit): a list of (id, data)."""
    assert client.receive(2) == b"#0"
    blocks = []
    while True:
        id_bytes = client.receive(2 if two_byte_ids else 1)
        last = bool(id_bytes[0] & 0x80)
        block_id = int.from_bytes(id_bytes, "big") & (0x7FFF if two_byte_ids else 0x7F)
        length = int.from_bytes(client.receive(2), "big")
        data = client.receive(length)
        checksum = client.receive(1)[0]
        assert checksum == sum(data) & 0xFF, "checksum of block %d" % block_id
        blocks.append((block_id, data))
        if last:
            return blocks


def block2(block_id, data, last):
    """A block with a two-byte id."""
    first = (block_id >> 8) | (0x80 if last else 0)
    return bytes([first, block_id & 0xFF, len(data) >> 8, len(data) & 0xFF]) + bytes(data) + \
        bytes([sum(data) & 0xFF])


def screen_png(test):
    """QP's screen image: the PNG file's bytes."""
    test.client.send(b"QP\r")
    test.assertEqual(test.client.receive(2), b"0\r")
    read_blocks(test.client, two_byte_ids=False)
    test.assertEqual(test.client.receive(1), b",")
    size = int(test.client.receive_until(b",")[:-1])
    png = b""
    while len(png) < size:
        test.client.send(b"0\r")
        test.assertEqual(test.client.receive(4), b"0\r#0")
        length = int.from_bytes(test.client.receive(3)[1:], "big")
        png += test.client.receive(length)
        test.client.receive(2)  # checksum and CR
    return png


def png_palette(png):
    """The (red, green, blue) entries of a PNG's palette."""
    pos = 8
    while pos < len(png):
        length = struct.unpack(">I", png[pos:pos + 4])[0]
        if png[pos + 4:pos + 8] == b"PLTE":
            data = png[pos + 8:pos + 8 + length]
            return [tuple(data[i:i + 3]) for i in range(0, length, 3)]
        pos += 12 + length
    raise AssertionError("no palette")


def rgb(value):
    """A 12-bit colour value as the screen image's palette shows it."""
    return ((value & 0xF) * 17, ((value >> 4) & 0xF) * 17, ((value >> 8) & 0xF) * 17)


def unfilter_png(png):
    """The palette indices of an 8-bit palette PNG, top row first."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(png):
        length = struct.unpack(">I", png[pos:pos + 4])[0]
        kind, data = png[pos + 4:pos + 8], png[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", data[:10])
            assert (depth, colour_type) == (8, 3)
        elif kind == b"IDAT":
            idat += data
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(width)
    for y in range(height):
        start = y * (width + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + width])
        for x in range(width):
            a = line[x - 1] if x else 0
            b, c = previous[x], previous[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        previous = line
    return rows


def trace_maxima(record):
    """The 301 maximum levels of a trace record."""
    two = record[40] == 0xC4
    step, at = (8, 4) if two else (4, 0)
    return [struct.unpack(">i", record[47 + step * i + at:51 + step * i + at])[0] for i in range(301)]


def feed_line(odd):
    """A GW line of 301 plain groups whose middle group is `odd`."""
    groups = [b"100000,100000,100000,1,1e10"] * 301
    groups[150] = odd
    return b"GW\r1," + b",".join(groups) + b"\r"


class InService(Instrument):
    def setUp(self):
        super().setUp()
        self.enter_service()

    def read_bytes(self, address, count):
        acknowledge, accepted, answer = self.lines(b"RB\r%d,%d\r" % (address, count), 3)
        self.assertEqual((acknowledge, accepted), (b"0\r", b"0\r"))
        self.assertTrue(answer.startswith(b"#H") and answer.endswith(b"\r"), answer)
        return bytes.fromhex(answer[2:-1].decode())

    def write(self, header, address, count, data):
        return self.lines(b"%s\r%d,%d\r#H%s\r" % (header, address, count, data), 3)

    def test_byte_word_and_long_round_trips_in_their_byte_orders(self):
        a = WINDOW_BASE + 0x100
        self.assertEqual(self.write(b"WB", a, 4, b"01020304"), [b"0\r"] * 3)
        self.assertEqual(self.read_bytes(a, 4), bytes([1, 2, 3, 4]))
        # Words and longs arrive most significant byte first and are kept
        # little-endian; RW and RL read from the address rounded down, each
        # item its own "#H" number, without separator or CR.
        self.assertEqual(self.write(b"WW", a + 1, 2, b"AABBCCDD"), [b"0\r"] * 3)
        self.assertEqual(self.read_bytes(a, 4), bytes([0xBB, 0xAA, 0xDD, 0xCC]))
        self.client.send(b"RW\r%d,2\r" % (a + 1))
        self.assertEqual(self.client.receive(4 + 12), b"0\r0\r#HAABB#HCCDD")
        self.assertEqual(self.write(b"WL", a + 3, 1, b"11223344"), [b"0\r"] * 3)
        self.assertEqual(self.read_bytes(a, 4), bytes([0x44, 0x33, 0x22, 0x11]))
        self.client.send(b"RL\r%d,1\r" % (a + 2))
        self.assertEqual(self.client.receive(4 + 10), b"0\r0\r#H11223344")
        # FM fills.
        self.assertEqual(self.lines(b"FM\r%d,3,165\r" % a, 2), [b"0\r", b"0\r"])
        self.assertEqual(self.read_bytes(a, 4), bytes([0xA5, 0xA5, 0xA5, 0x11]))

    def test_accesses_outside_the_window_touch_nothing(self):
        last = WINDOW_BASE + WINDOW_SIZE - 1
        for line in [b"RB\r%d,1\r" % (last + 1), b"RB\r%d,2\r" % last, b"RB\r%d,1\r" % (WINDOW_BASE - 1),
                     b"RB\r%d,0\r" % WINDOW_BASE, b"RB\r4294967295,2\r",
                     b"RL\r%d,2\r" % (last - 3), b"RW\r%d,2\r" % (last - 1), b"FM\r%d,2,1\r" % last]:
            self.assertEqual(self.lines(line, 2), [b"0\r", b"2\r"], line)
            self.assertEqual(self.status_word(), DATA_OUT_OF_RANGE, line)
        # The last byte is in reach.
        self.assertEqual(self.write(b"WB", last, 1, b"7E"), [b"0\r"] * 3)
        self.assertEqual(self.read_bytes(last, 1), b"\x7e")

    def test_a_write_with_wrong_data_writes_nothing(self):
        a = WINDOW_BASE + 0x200
        self.assertEqual(self.write(b"WB", a, 4, b"0A0B0C0D"), [b"0\r"] * 3)
        for header, data in [(b"WB", b"0102"), (b"WB", b"0102030405"), (b"WW", b"010203"),
                             (b"WL", b"01020304050607")]:
            count = 4 if header == b"WB" else 2 if header == b"WW" else 2
            self.assertEqual(self.write(header, a, count, data), [b"0\r", b"0\r", b"1\r"], header)
            self.assertEqual(self.read_bytes(a, 4), bytes([10, 11, 12, 13]), header)

    def fresh_trace(self):
        self.client.send(b'QW\r"A"\r')
        self.assertEqual(self.client.receive(4), b"0\r0\r")
        blocks = read_blocks(self.client, two_byte_ids=False)
        self.assertEqual(self.client.receive(1), b"\r")
        return trace_maxima(blocks[0][1])

    def feed(self, value, groups=301):
        group = b"%d,%d,%d,1,%d.0" % (value, value, value, value * value)
        return self.lines(b"GW\r1," + b",".join([group] * groups) + b"\r", 2)

    def test_external_trace_data_replace_the_measured_points(self):
        self.assertEqual(self.feed(100000), [b"0\r", b"0\r"])
        # The sweep under way when the feed came may still hold measured
        # points; the next one is the feed's.
        self.fresh_trace()
        flat = self.fresh_trace()
        self.assertEqual(len(set(flat)), 1, flat)
        # A feed cut off after 150 groups is refused and changes nothing.
        self.assertEqual(self.feed(1000, groups=150), [b"0\r", b"1\r"])
        self.fresh_trace()
        self.assertEqual(self.fresh_trace(), flat)
        # A wrong separator inside a group: the line is flushed.
        self.assertEqual(self.lines(b"GW\r1,1;2,3,4,5.0\r", 2), [b"0\r", b"1\r"])
        self.assertEqual(self.fresh_trace(), flat)

    def test_a_feed_the_processing_cannot_take_is_refused(self):
        self.assertEqual(self.feed(100000), [b"0\r", b"0\r"])
        self.fresh_trace()
        flat = self.fresh_trace()
        # A peak of 30000000 and an RMS power of 1e38 lie beyond what the
        # processing takes: refused before anything is loaded, the feed
        # before stays, and the instrument sweeps on.
        for odd in [b"100000,30000000,100000,1,1e10", b"100000,100000,100000,1,1e38"]:
            self.assertEqual(self.lines(feed_line(odd), 2), [b"0\r", b"2\r"], odd)
            self.assertEqual(self.status_word(), DATA_OUT_OF_RANGE, odd)
            self.fresh_trace()
            self.assertEqual(self.fresh_trace(), flat, odd)

    def assert_no_measurement_refused(self):
        nodes = b"#0" + kvx_remote.block(25, bytes([0]))
        self.assertEqual(self.lines(b"PS\r" + nodes + b"\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])

    def test_frequency_steps_without_a_frequency_axis_are_refused(self):
        # The power sensor (3) has no frequency to set: "2", and the
        # instrument runs on. No measurement (0) is the switched-off
        # instrument's own: a PS that asks for it is refused.
        self.assert_no_measurement_refused()
        for wire in [3]:
            nodes = b"#0" + kvx_remote.block(25, bytes([wire]))
            self.assertEqual(self.lines(b"PS\r" + nodes + b"\r", 2), [b"0\r", b"0\r"])
            self.assertEqual(self.lines(b"CL\r1004,1000000000\r", 2), [b"0\r", b"2\r"], wire)
            self.assertEqual(self.lines(b"CL\r1012,1000000\r", 2), [b"0\r", b"2\r"], wire)
            self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])
        nodes = b"#0" + kvx_remote.block(25, bytes([1]))
        self.assertEqual(self.lines(b"PS\r" + nodes + b"\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"CL\r1004,1000000000\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"CL\r1012,1000000\r", 2), [b"0\r", b"0\r"])

    def screen_png(self):
        return unfilter_png(screen_png(self))

    def test_contrast_test_pattern_on_the_screen(self):
        self.assertEqual(self.lines(b"CL\r100\r", 2), [b"0\r", b"0\r"])
        self.status()  # a command later the update pass has painted it
        rows = self.screen_png()
        # Colour numbers of the chequer's cells by row from y 0 (the
        # screen's bottom row) upwards, then by column.
        chequer = [[53, 56, 58, 53], [56, 58, 53, 56], [58, 53, 56, 58], [53, 56, 58, 53]]
        index_of = {}
        for row in range(4):
            for column in range(4):
                top = 239 - (row * 60 + 59)
                cell = {rows[y][x] for y in (top, top + 30, top + 59)
                        for x in (column * 80, column * 80 + 40, column * 80 + 79)}
                self.assertEqual(len(cell), 1, (row, column))
                index_of.setdefault(chequer[row][column], cell.pop())
                self.assertEqual(index_of[chequer[row][column]],
                                 rows[top + 30][column * 80 + 40], (row, column))
        self.assertEqual(len(set(index_of.values())), 3)
        self.assertEqual(self.lines(b"CL\r160\r", 2), [b"0\r", b"0\r"])

    def test_segmentation_back_to_automatic(self):
        self.assertEqual(self.lines(b"FS\r2\r", 2), [b"0\r", b"0\r"])
        self.assertTrue(self.status() & 0x2000)

    def cal_block(self):
        self.client.send(b"CL\r1009\r")
        self.assertEqual(self.client.receive(4), b"0\r0\r")
        blocks = read_blocks(self.client, two_byte_ids=False)
        self.assertEqual(self.client.receive(1), b"\r")
        self.assertEqual([(i, len(d)) for i, d in blocks], [(100, CAL_BLOCK_SIZE)])
        return blocks[0][1]

    def write_cal_block(self, data):
        return self.lines(b"CL\r1008,#0" + kvx_remote.block(100, data) + b"\r", 2)

    def test_calibration_block_written_back_and_a_bad_date_refused(self):
        block = bytearray(self.cal_block())
        self.assertTrue(block[:14].isdigit(), block[:14])
        self.assertEqual(self.write_cal_block(block), [b"0\r", b"0\r"])
        self.assertEqual(self.cal_block(), block)
        changed = bytearray(block)
        changed[:14] = b"20100615123456"
        changed[19] = 7
        self.assertEqual(self.write_cal_block(changed), [b"0\r", b"0\r"])
        self.assertEqual(self.cal_block(), changed)
        for date in [b"20101315123456", b"20100230123456", b"2010061512345x", b"20100615246000"]:
            bad = bytearray(changed)
            bad[:14] = date
            bad[20] = 9
            self.assertEqual(self.write_cal_block(bad), [b"0\r", b"2\r"], date)
        self.assertEqual(self.cal_block(), changed)
        # A block of another length is refused as malformed, without a
        # flush: the line's CR after it is an empty command.
        self.assertEqual(self.write_cal_block(changed[:100]), [b"0\r", b"1\r"])
        self.assertEqual(self.client.receive_until(), b"0\r")
        self.assertEqual(self.lines(b"CL\r9\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.lines(b"CL\r1011\r", 3), [b"0\r", b"0\r", b"3\r"])

    def records(self):
        self.client.send(b"QC\r")
        self.assertEqual(self.client.receive(2), b"0\r")
        blocks = read_blocks(self.client, two_byte_ids=True)
        self.assertEqual(self.client.receive(1), b"\r")
        return blocks

    def test_calibration_records_sent_and_written_back(self):
        blocks = self.records()
        ids = [i for i, _ in blocks]
        self.assertIn(0x6400, ids)
        self.assertEqual(len(set(ids)), len(ids))
        for _, data in blocks:
            self.assertEqual(int.from_bytes(data[:2], "big"), len(data) - 2)
        sequence = b"#0" + b"".join(block2(i, d, k + 1 == len(blocks))
                                    for k, (i, d) in enumerate(blocks))
        self.assertEqual(self.lines(b"WC\r" + sequence, 2), [b"0\r", b"0\r"])
        self.assertEqual(self.records(), blocks)
        # A record id that does not exist fails the transfer; the others
        # are taken.
        self.assertEqual(self.lines(b"WC\r#0" + block2(0x7777, b"\x00\x02\x01\x00", True), 2),
                         [b"0\r", b"2\r"])
        # A length word counting more bytes than came, and a sequence that
        # does not start as one.
        first_id, first = blocks[0]
        short = first[:2 + 2]
        self.assertEqual(self.lines(b"WC\r#0" + block2(first_id, short, True), 2), [b"0\r", b"2\r"])
        # A header that cannot be read ends WC without an answer; the rest
        # of the line is the command loop's: the CR is an empty command.
        self.assertEqual(self.lines(b"WC\rX\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.records(), blocks)

    def test_a_record_block_longer_than_its_record_holds_no_line(self):
        # A "header" of a length no command takes is text: WC ends without
        # an answer and the sync recipe (one CR every 100 ms) is answered
        # "0" at its first CR.
        blocks = self.records()
        first_id, first = blocks[0]
        self.client.send(b"WC\r")
        self.assertEqual(self.client.receive_until(), b"0\r")
        self.client.send(b"#0" + bytes([0x80 | first_id >> 8, first_id & 0xFF]) + b"\xff\xff")
        self.assertLessEqual(self.crs_until_synced(rb""), 10)
        self.drain()
        self.assertEqual(self.records(), blocks)
        # A block longer than its record is skipped to its end, a pause
        # inside it included: "2", and the line in its data runs nothing.
        too_long = block2(first_id, first + b"\rID\r", True)
        self.client.send(b"WC\r")
        self.assertEqual(self.client.receive_until(), b"0\r")
        self.client.send(b"#0" + too_long[:6])
        self.assertTrue(self.client.nothing_within(0.3))
        self.client.send(too_long[6:])
        self.assertEqual(self.client.receive_until(), b"2\r")
        self.assertTrue(self.client.nothing_within(0.5))
        self.assertEqual(self.records(), blocks)
        # Its header without its data: the block ends at the read's time-out
        # (10 s without a byte, wall time), then the line is in step.
        self.client.send(b"WC\r")
        self.assertEqual(self.client.receive_until(), b"0\r")
        start = time.monotonic()
        self.client.send(b"#0" + too_long[:4])
        self.assertEqual(self.client.receive_until(bound_s=20.0), b"2\r")
        self.assertGreater(time.monotonic() - start, 9.5)
        self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])
        self.assertEqual(self.records(), blocks)
        sequence = b"#0" + b"".join(block2(i, d, k + 1 == len(blocks))
                                    for k, (i, d) in enumerate(blocks))
        self.assertEqual(self.lines(b"WC\r" + sequence, 2), [b"0\r", b"0\r"])

    def test_frequency_reference_without_a_marker_counter_is_refused(self):
        # Channel power (wire code 4) has a trace but no marker object.
        nodes = b"#0" + kvx_remote.block(25, bytes([4]))
        self.assertEqual(self.lines(b"PS\r" + nodes + b"\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"CL\r1005\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])

    def test_marker_steps_without_a_marker_are_not_executed(self):
        # The power measurements, which have no marker object: the marker
        # steps answer "2" and the instrument runs on. No measurement (0)
        # is not a PC's to choose.
        self.assert_no_measurement_refused()
        for wire in [3, 4, 5]:
            nodes = b"#0" + kvx_remote.block(25, bytes([wire]))
            self.assertEqual(self.lines(b"PS\r" + nodes + b"\r", 2), [b"0\r", b"0\r"])
            self.assertEqual(self.lines(b"CL\r1001\r", 2), [b"0\r", b"2\r"], wire)
            self.assertEqual(self.lines(b"CL\r1002,1e6\r", 2), [b"0\r", b"2\r"], wire)
            self.assertEqual(self.lines(b"CL\r1005\r", 2), [b"0\r", b"2\r"], wire)
            self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])
        # With the spectrum back, the peak is found again.
        nodes = b"#0" + kvx_remote.block(25, bytes([1]))
        self.assertEqual(self.lines(b"PS\r" + nodes + b"\r", 2), [b"0\r", b"0\r"])
        answer = self.lines(b"CL\r1001\r", 3)
        self.assertEqual(answer[:2], [b"0\r", b"0\r"])
        frequency, level = answer[2][:-1].split(b",")
        float(frequency), float(level)

    def markers(self):
        """QM's two markers as (x value, point) and node 17's and 18's
        frequencies (what the readouts show)."""
        self.client.send(b"QM\r")
        self.assertEqual(self.client.receive_until(), b"0\r")
        record = dict(read_blocks(self.client, two_byte_ids=False))[11]
        self.assertEqual(self.client.receive(1), b"\r")
        one = struct.unpack(">d", record[24:32])[0], struct.unpack(">h", record[32:34])[0]
        two = struct.unpack(">d", record[43:51])[0], struct.unpack(">h", record[51:53])[0]
        self.client.send(b"QS\r")
        self.assertEqual(self.client.receive_until(), b"0\r")
        nodes = dict(read_blocks(self.client, two_byte_ids=False))
        self.assertEqual(self.client.receive(1), b"\r")
        setup = [struct.unpack(">d", nodes[n][1:9])[0] for n in (17, 18)]
        return one, two, setup

    def test_the_marker_steps_move_the_markers_that_the_readouts_and_qm_show(self):
        # 2 MHz around the 1.5 GHz carrier, both markers at its left
        # neighbour (point 75).
        self.assertEqual(self.lines(b"CL\r1004,1.5e9\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"CL\r1012,2e6\r", 2), [b"0\r", b"0\r"])
        marker = b"\x01" + struct.pack(">ddd", 1.4995e9, 0.0, 0.0)
        nodes = b"#0" + kvx_remote.block(17, marker, last=False) + kvx_remote.block(18, marker)
        self.assertEqual(self.lines(b"PS\r" + nodes + b"\r", 2), [b"0\r", b"0\r"])
        self.fresh_trace()
        self.fresh_trace()
        answer = self.lines(b"CL\r1001\r", 3)
        self.assertEqual(answer[:2], [b"0\r", b"0\r"])
        peak = float(answer[2].split(b",")[0])
        # The carrier's top, on its point or the one beside it (the noise).
        point = round((peak - 1.499e9) * 300 / 2e6)
        self.assertIn(point, (149, 150, 151))
        # The delta marker 300 kHz right of the peak, 45 points on.
        answer = self.lines(b"CL\r1002,3e5\r", 3)
        self.assertEqual(answer[:2], [b"0\r", b"0\r"])
        delta = float(answer[2].split(b",")[0])
        self.assertAlmostEqual(delta, peak + 3e5, delta=10.0)
        # At once and after the sweeps that follow, the record and the setup
        # hold where the steps put the markers.
        for _ in range(2):
            one, two, setup = self.markers()
            self.assertEqual(one, (peak, point))
            self.assertEqual(two, (delta, point + 45))
            self.assertEqual(setup, [peak, delta])
            self.fresh_trace()

    def test_service_sub_commands(self):
        self.assertEqual(self.lines(b"EX\r1234\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.status_word(), DATA_OUT_OF_RANGE)
        self.assertEqual(self.lines(b"EX\r1021,10240\r", 2), [b"0\r", b"1\r"])
        self.assertEqual(self.lines(b"EX\r1021,1024\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"EX\r1351,3\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.lines(b"EX\r5207\r", 2), [b"0\r", b"2\r"])
        # A correction term takes no parameter: "1", and the rest of the line
        # is left to the command loop, which refuses "1" as a header.
        for code in [b"5320", b"5321", b"5322"]:
            self.assertEqual(self.lines(b"EX\r" + code + b",1\r", 3), [b"0\r", b"1\r", b"1\r"])
            self.assertEqual(self.status_word(), 0x20, code)
            answer = self.lines(b"EX\r" + code + b"\r", 3)
            self.assertEqual(answer[:2], [b"0\r", b"0\r"], code)
            float(answer[2])
        # The printer state signalled twice over: only the change reaches
        # the print manager.
        for state in [b"0", b"0", b"1", b"1"]:
            self.assertEqual(self.lines(b"EX\r2555," + state + b"\r", 2), [b"0\r", b"0\r"])
        self.client.send(b"EX\r9999\r")
        self.assertEqual(self.client.receive(4), b"0\r0\r")
        self.assertEqual(self.client.receive_until(),
                         b"Stack name     Start          Stop           Used           Free\r")
        rows = []
        while True:
            row = self.client.receive_until()
            rows.append(row)
            if self.client.nothing_within(1.0):
                break
        names = [r[:15].strip() for r in rows]
        self.assertIn(b"CPLMTASK", names)
        for row in rows:
            self.assertRegex(row, rb"^.{15}(0x[0-9A-F]{8}     ){3}0x[0-9A-F]{8}\r$")
        # Each figure is the stack the task really ran on: the tasks that
        # ran used some, none more than a host stack holds, and Free is what
        # the block's size leaves of it.
        used = {}
        for row in rows:
            start, stop, use, free = (int(v, 16) for v in row[15:].split())
            size = (stop - start) & 0xFFFFFFFF
            self.assertEqual(free, max(0, size - use), row)
            self.assertLess(use, 16 << 20, row)
            used[row[:15].strip()] = use
        self.assertGreater(used[b"CPLMTASK"], 0, used)
        self.assertGreaterEqual(sum(1 for v in used.values() if v > 0), 5, used)


class OnTheRealClock(Instrument):
    """Waits as long as a PC's: the firmware on the wall clock."""
    OPTIONS = ("--power-on", "--remote=pty")

    def test_a_feed_refused_at_its_first_value_is_answered_at_once(self):
        # Some 8000 bytes follow the refused value; the answer may not wait
        # for a tick after each of them.
        for first in [b"-2147483648", b"2147483648", b"x"]:
            groups = [b"100000,100000,100000,1,1e10"] * 301
            groups[0] = first + b",0,0,1,1.0"
            self.client.send(b"GW\r1," + b",".join(groups) + b"\r")
            self.assertEqual(self.client.receive_until(bound_s=10.0), b"0\r", first)
            self.assertEqual(self.client.receive_until(bound_s=10.0), b"1\r", first)
            self.assertTrue(self.client.nothing_within(0.5), first)
            self.assertNotEqual(self.status_word(), 0, first)


class WithoutFlush(Instrument):
    """Lines the service commands leave to the client's time-outs: the
    wait for a byte is the client's real 10 s, and nothing is flushed
    after it (so no second 10 s)."""

    def setUp(self):
        super().setUp()
        self.enter_service()

    def test_a_missing_code_or_block_is_answered_after_one_time_out(self):
        for line, answers in [(b"CL\r", [b"0\r", b"1\r"]), (b"WC\r", [b"0\r"])]:
            with self.subTest(line):
                self.client.send(line)
                got = [self.client.receive_until(bound_s=15) for _ in answers]
                self.assertEqual(got, answers)
                # Nothing is flushed: the next command is answered.
                self.assertTrue(self.client.nothing_within(14.0 if line == b"WC\r" else 0.2))
                self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])

    def clock_seconds(self):
        hour, minute, second = map(int, self.ask(b"RT").decode().split(","))
        return hour * 3600 + minute * 60 + second

    def test_a_calibration_block_that_does_not_come_is_answered_after_its_time_out(self):
        # The instrument's own clock: one read time-out (10 s), no flush
        # after it (which would take 10 s more).
        start = self.clock_seconds()
        self.client.send(b"CL\r1008,")
        self.assertEqual([self.client.receive_until(bound_s=30) for _ in range(2)],
                         [b"0\r", b"1\r"])
        waited = self.clock_seconds() - start
        self.assertGreaterEqual(waited, 10)
        self.assertLess(waited, 15)
        # A malformed part after the code: "1" at once, and the rest of the
        # line goes to the command loop (the header reader drops the byte
        # the number reader gave back, and its CR is an empty command).
        self.assertEqual(self.lines(b"CL\r1006,x\r", 3), [b"0\r", b"1\r", b"0\r"])
        self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])


class SwitchedOnService(Instrument):
    def test_a_calibration_write_refused_while_on_runs_nothing_of_its_blocks(self):
        # Its blocks have two-byte ids: read with one-byte ids, this one
        # would end at once and its data would run ID.
        self.client.send(b"WC\r#0" + block2(0x0100, b"a\rID\r", True) + b"\r")
        self.assertEqual(self.client.receive_until(), b"1\r")
        self.assertTrue(self.client.nothing_within(0.5))
        self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])

    def test_calibration_is_refused_at_once_while_on(self):
        self.client.send(b"CL\r")
        self.assertEqual(self.client.receive_until(bound_s=3), b"1\r")
        self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])

    def test_service_only_sub_commands_are_refused_while_on(self):
        for line in [b"EX\r2000\r", b"EX\r2666\r", b"EX\r2667\r", b"EX\r1010,1\r"]:
            self.assertEqual(self.lines(line, 2), [b"0\r", b"1\r"], line)
        self.assertTrue(self.status() & 0x2000)


class InStandby(Instrument):
    OPTIONS = ("--virtual-clock", "--remote=pty")

    def test_segmentation_forced_before_switching_on(self):
        self.assertTrue(self.status() & 0x0002)
        self.assertEqual(self.lines(b"FS\r0\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"SO\r", 1), [b"0\r"])
        self.wait_for_status(0x2000)
        self.assertEqual(self.lines(b"FS\r2\r", 2), [b"0\r", b"0\r"])

    def test_a_feed_the_processing_cannot_take_is_refused_before_switching_on(self):
        self.assertEqual(self.lines(feed_line(b"100000,30000000,100000,1,1e10"), 2),
                         [b"0\r", b"2\r"])
        self.assertEqual(self.lines(b"SO\r", 1), [b"0\r"])
        self.wait_for_status(0x2000)
        # Sweeps of the switched-on instrument.
        self.assertEqual(self.lines(b'QW\r"A"\r', 2), [b"0\r", b"0\r"])
        read_blocks(self.client, two_byte_ids=False)
        self.assertEqual(self.client.receive(1), b"\r")
        self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])


class ColourValues(Instrument):
    def palette(self):
        return png_palette(screen_png(self))

    def test_a_value_above_12_bits_is_not_executed_and_not_stored(self):
        # Colour 63 is bound to no layer of the screen: a wider value sent
        # to it reaches no controller, so only the answer tells.
        self.assertEqual(self.lines(b"EX\r1350,63,4096\r", 2), [b"0\r", b"2\r"])
        # A value of its own for colour 41, bound on the screen, which the
        # screen image's palette shows.
        known = 0x5A3
        self.assertNotIn(rgb(known), self.palette())
        self.assertEqual(self.lines(b"EX\r1350,41,%d\r" % known, 2), [b"0\r", b"0\r"])
        self.assertIn(rgb(known), self.palette())
        for colour, value in [(41, 4096), (41, 65535), (10, 0x1000)]:
            self.assertEqual(self.lines(b"EX\r1350,%d,%d\r" % (colour, value), 2),
                             [b"0\r", b"2\r"], (colour, value))
            self.assertIn(rgb(known), self.palette(), (colour, value))
        # Every bound colour goes to the controller again, in each mode; the
        # colour keeps its value.
        for mode in [b"1", b"2", b"0"]:
            self.assertEqual(self.lines(b"EX\r1351," + mode + b"\r", 2), [b"0\r", b"0\r"])
        self.assertIn(rgb(known), self.palette())
        self.assertEqual(self.lines(b"EX\r1350,41,4095\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"EX\r1350,64,0\r", 2), [b"0\r", b"1\r"])
        self.assertTrue(self.status() & 0x2000)


class ArithmeticTest(Instrument):
    def test_it_occupies_the_command_loop_for_good(self):
        # "0", "0", then the first report of rounds and errors (round 0).
        self.assertEqual(self.lines(b"EX\r2400\r", 3), [b"0\r", b"0\r", b"0,0\r"])
        self.client.send(b"CV\r")
        self.assertTrue(self.client.nothing_within(1.0))
        self.assertIsNone(self.program.process.poll())


class TriggerTest(unittest.TestCase):
    """EX 5204 takes the data controller over, then shuts the instrument
    down for good, which ends the program after the files are saved."""

    def test_while_the_sweep_runs_it_ends_with_the_files_saved(self):
        # Where the continuous sweep stands when the command comes depends on
        # the pace of the commands before it: a few paces.
        for queries in range(8):
            with self.subTest(queries=queries), \
                    kvx_remote.Headless(PROGRAM, *Instrument.OPTIONS) as program:
                client = kvx_remote.RemoteClient(program.read_remote_line())
                self.addCleanup(client.close)
                client.sync()
                client.send(b"EM\rservicework\r")
                self.assertEqual([client.receive_until() for _ in range(2)], [b"0\r", b"0\r"])
                flash = os.path.join(program.root.name, "FLASH")
                self.assertFalse(os.path.exists(os.path.join(flash, "dset.bin")))
                # A cable of its own, which the saved table must hold.
                client.send(b'PK\r"TRIGGER",2010,6,15,12,30,43,"before the test",'
                            b'180.0e6,560.0,0.4\r')
                self.assertEqual([client.receive_until() for _ in range(2)], [b"0\r", b"0\r"])
                for _ in range(queries):
                    self.assertEqual(client.command(b"IS"), b"0\r")
                    client.receive_until()
                client.send(b"EX\r5204\r")
                answers = [client.receive_until() for _ in range(3)]
                # The simulated data controller never reports the trigger.
                self.assertEqual(answers, [b"0\r", b"0\r", b"0\r"])
                code, err = program.wait()
                self.assertNotIn("ASSERT", err)
                self.assertEqual(code, 0, err)
                self.check_saved_files(flash)

    def check_saved_files(self, flash):
        """Both files whole with a valid marker; the table holds the one
        cable, the pool no dataset."""
        with open(os.path.join(flash, "cable.bin"), "rb") as f:
            cables = f.read()
        with open(os.path.join(flash, "dset.bin"), "rb") as f:
            datasets = f.read()
        self.assertEqual((len(cables), len(datasets)), (CABLE_FILE_SIZE, DATASET_FILE_SIZE))
        self.assertEqual(cables[CABLE_MARKER_AT:CABLE_MARKER_AT + 4], MARKER)
        self.assertEqual(datasets[DATASET_MARKER_AT:DATASET_MARKER_AT + 4], MARKER)
        entries = [cables[CABLE_ENTRIES_AT + 392 * i:CABLE_ENTRIES_AT + 392 * (i + 1)]
                   for i in range(15)]
        in_use = [e[1:17].rstrip(b"\0") for e in entries if e[0] == 1]
        self.assertEqual(in_use, [b"TRIGGER"])


class StopOnPurpose(Instrument):
    def test_abort_test_with_exit_on_assertion_ends_the_program(self):
        self.assertEqual(self.lines(b"EX\r2777,1\r", 2), [b"0\r", b"0\r"])
        self.enter_service()
        # The header's acknowledge, then the sub-command: the program may end
        # before its answer reaches the client (the line closes with it), so
        # the answer is not waited for; the end is.
        self.assertEqual(self.lines(b"EX\r", 1), [b"0\r"])
        self.client.send(b"2666\r")
        code, err = self.program.wait()
        self.assertEqual(code, 1, err)
        self.assertIn("Abort test", err)
        self.assertNotIn("has halted", err)

    def test_a_halt_after_the_flag_was_cleared_still_ends_with_1_and_its_text(self):
        self.assertEqual(self.lines(b"EX\r2777,0\r", 2), [b"0\r", b"0\r"])
        self.enter_service()
        self.assertEqual(self.lines(b"EX\r2666\r", 2), [b"0\r", b"0\r"])
        # Halted: the program runs on until the stop signal, whose exit path
        # finds the halt and says so; an end at the halt itself would not.
        self.program.terminate()
        code, err = self.program.wait()
        self.assertEqual(code, 1, err)
        self.assertIn("the firmware has halted: ", err)
        self.assertIn("Abort test", err)


# The battery the battery manager works with: 2.0 degrees, 7200 mV, the
# current its charge setting gives.
BATTERY_TEMPERATURE = 2.0
BATTERY_VOLTAGE = 7200
# One step of the slow ADC at the default reference: about 10 mV, 3.2 mA
# and 0.6 degrees.
VOLTAGE_STEP, CURRENT_STEP, TEMPERATURE_STEP = 11, 4, 0.7


class BatteryReport:
    """EX 3001 reads the one simulated battery that the battery manager
    charges: its state, the current of that state's charge setting, the
    manager's voltage and temperature."""

    CHARGE_CURRENT = None

    def report(self):
        self.assertEqual(self.lines(b"EX\r3001\r", 2), [b"0\r", b"0\r"])
        fields = self.client.receive_until().rstrip(b"\r").decode().split(",")
        return fields[1], int(fields[2]), int(fields[3]), int(fields[4]), float(fields[5])

    def charging_report(self):
        """The report once the manager has come to its fast charge: right
        after the start it is still choosing (idle, then the fast charge's
        start) and a client that answers at once costs the instrument no
        time, so ask again, each ask a tick or so of the instrument's time."""
        for _ in range(500):
            fields = self.report()
            if fields[0] not in ("IDLE", "INITIALISE_FAST_CHARGE"):
                break
        return fields

    def test_the_report_reads_the_battery_the_manager_charges(self):
        state, cell, voltage, current, temperature = self.charging_report()
        self.assertEqual(state, "FAST_CHARGE")
        self.assertLessEqual(abs(current - self.CHARGE_CURRENT), CURRENT_STEP, current)
        self.assertLessEqual(abs(voltage - BATTERY_VOLTAGE), VOLTAGE_STEP, voltage)
        self.assertEqual(cell, voltage - current * 15 // 100)
        self.assertLessEqual(abs(temperature - BATTERY_TEMPERATURE), TEMPERATURE_STEP, temperature)
        # The slow-ADC channel of the temperature reads the same battery.
        self.assertEqual(self.lines(b"EX\r1001,3\r", 3)[2], b"%.1f\r" % temperature)


class BatteryWhileMeasuring(BatteryReport, Instrument):
    CHARGE_CURRENT = 100  # reduced while a measurement runs


class BatteryInStandby(BatteryReport, Instrument):
    OPTIONS = ("--virtual-clock", "--remote=pty")
    CHARGE_CURRENT = 1000


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    import test_remote_commands
    test_remote_commands.PROGRAM = PROGRAM
    unittest.main()
