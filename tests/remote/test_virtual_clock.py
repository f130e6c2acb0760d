"""Black-box tests of kvx3sim-headless on the virtual clock with a client
attached: the firmware's own work takes firmware time, not the client's;
calibration steps polled without pauses end within their own time; the
instrument's clock starts at a fixed date, so answers repeat; and the
program ends once the instrument has switched off for good."""

import os
import struct
import sys
import time
import unittest

import kvx_remote
import test_remote_commands as base

SWEEP_POSITION_AT = 38
TRACE_ID = 10
LAST = 0x80
FIXED_DATE = b"2001,1,1\r"


def blocks(client):
    """The blocks of a sequence whose "#0" has been read: {id: data}."""
    found = {}
    while True:
        head = client.receive(3)
        body = client.receive(head[1] * 256 + head[2] + 1)
        found[head[0] & 0x7F] = body[:-1]
        if head[0] & LAST:
            return found


def trace_record(test):
    """QW 'A': the trace record of the sweep as it stands."""
    test.client.send(b"QW\r'A'\r")
    test.assertEqual([test.client.receive_until(), test.client.receive_until()], [b"0\r", b"0\r"])
    test.assertEqual(test.client.receive(2), b"#0")
    record = blocks(test.client)[TRACE_ID]
    test.assertEqual(test.client.receive(1), b"\r")
    return record


def sweep_position(record):
    return struct.unpack(">H", record[SWEEP_POSITION_AT:SWEEP_POSITION_AT + 2])[0]


class OnTheVirtualClock(base.Instrument):
    def seconds_of_day(self):
        hour, minute, second = (int(v) for v in self.ask(b"RT").split(b","))
        return hour * 3600 + minute * 60 + second

    def set_sweep_time(self, seconds):
        self.client.send(b"QS\r")
        self.assertEqual(self.client.receive_until(), b"0\r")
        self.assertEqual(self.client.receive(2), b"#0")
        nodes = blocks(self.client)
        self.assertEqual(self.client.receive(1), b"\r")
        # Node 13: the sweep time, set by hand.
        slow = nodes[13][:2] + b"\x00" + struct.pack(">d", seconds)
        data = b"#0" + kvx_remote.block(13, slow)
        self.assertEqual(self.lines(b"PS\r" + data + b"\r", 2), [b"0\r", b"0\r"])

    def complete_trace(self):
        """QW 'A' until the trace is complete; the record and the count."""
        for count in range(1, 100):
            record = trace_record(self)
            if sweep_position(record) >= 301:
                return record, count
        self.fail("the trace never completed")

    def test_a_long_sweep_takes_its_time_in_firmware_time(self):
        self.set_sweep_time(5.0)
        before = self.seconds_of_day()
        record, _ = self.complete_trace()
        after = self.seconds_of_day()
        # A full sweep of 5 s passed on the instrument's clock, and the
        # trace's time stamp (hhmmss at offset 8) lies after its start.
        self.assertGreaterEqual(after - before, 5)
        stamp = record[8:14].decode()
        stamped = int(stamp[0:2]) * 3600 + int(stamp[2:4]) * 60 + int(stamp[4:6])
        self.assertGreaterEqual(stamped - before, 4)

    def test_repeated_qw_meets_every_slow_sweep_complete(self):
        # QW waits 1 s of the instrument's time (2 s near the sweep's end),
        # so a PC asking again and again meets each complete sweep within
        # sweep time / 1 s + 2 calls, however the sweep's end falls
        # against the calls.
        for seconds in (40.0, 60.0, 100.0):
            with self.subTest(sweep_time=seconds):
                self.set_sweep_time(seconds)
                bound = int(seconds) + 2
                for _ in range(2):
                    for _ in range(bound):
                        if sweep_position(trace_record(self)) >= 301:
                            break
                    else:
                        self.fail("no complete trace within %d calls" % bound)

    def test_the_instrument_clock_starts_at_a_fixed_date(self):
        self.assertEqual(self.ask(b"RD"), FIXED_DATE)
        self.assertLess(self.seconds_of_day(), 60)


KEY_MEAS, KEY_ENTER, KEY_DOWN, KEY_F1, KEY_F2, KEY_F4 = 7, 15, 19, 24, 25, 27
TRACKING_GEN_ITEM, DTF_ITEM = 1, 5  # rows of the MEASUREMENT menu below ANALYZER


class ByKeys(base.Instrument):
    """A PC that chooses a measurement and drives its calibrations by the
    panel's keys (EX 1990), reading QW and QS back to back."""

    def press(self, key):
        self.assertEqual(self.lines(b"EX\r1990,%d\r" % key, 2), [b"0\r", b"0\r"])

    def fresh_trace(self):
        trace_record(self)

    def setup_nodes(self):
        self.client.send(b"QS\r")
        self.assertEqual(self.client.receive_until(), b"0\r")
        self.assertEqual(self.client.receive(2), b"#0")
        nodes = blocks(self.client)
        self.assertEqual(self.client.receive(1), b"\r")
        return nodes

    def choose(self, row):
        self.press(KEY_MEAS)
        for _ in range(row):
            self.press(KEY_DOWN)
        self.press(KEY_ENTER)
        self.fresh_trace()
        self.fresh_trace()

    def start_clock(self):
        # WT sets the milliseconds to 0 too.
        self.assertEqual(self.lines(b"WT\r12,0,0\r", 2), [b"0\r", b"0\r"])

    def clock(self):
        """Whole seconds of the instrument's clock since `start_clock`."""
        hour, minute, second = map(int, self.ask(b"RT").decode().split(","))
        return (hour - 12) * 3600 + minute * 60 + second

    def poll(self, ended, keys=()):
        """QW, the keys, QS, again and again until `ended` (nodes) holds;
        the whole seconds it took."""
        self.start_clock()
        for _ in range(400):
            self.fresh_trace()
            for key in keys:
                self.press(key)
            if ended(self.setup_nodes()):
                return self.clock()
        self.fail("the step never ended (%d s)" % self.clock())

    def sweep_time(self):
        return struct.unpack(">d", self.setup_nodes()[13][3:11])[0]

    def calibrate_reflection(self):
        """REFLECT CAL, CONTINUE: the open step; its end shows as the short's
        instruction box, whose CONTINUE starts the short step (the busy box
        before it takes no key, and the short message at the end takes the
        last one). The whole seconds until node 26 says it is calibrated."""
        self.press(KEY_F2)
        self.press(KEY_F1)
        return self.poll(lambda nodes: nodes[26][1] == 0, keys=(KEY_F1,))


class CalibrationPolledWithoutPauses(ByKeys):
    """Every calibration step, polled without a pause, ends within its own
    instrument time (a sweep, at most two with the one under way) plus 1 s."""

    def test_the_through_step_ends(self):
        self.choose(TRACKING_GEN_ITEM)
        step = 2 * self.sweep_time()
        # TRANSM CAL, CONTINUE.
        self.press(KEY_F1)
        self.press(KEY_F1)
        self.assertLessEqual(self.poll(lambda nodes: nodes[26][0] == 0), step + 1)

    def test_the_open_and_the_short_step_end(self):
        self.choose(TRACKING_GEN_ITEM)
        step = 2 * self.sweep_time()
        # The open step changes no state the PC reads. A busy box stays at
        # least 1 s, so each step is over within its sweeps and that second.
        self.assertLessEqual(self.calibrate_reflection(), 2 * (step + 1))

    def test_the_distance_to_fault_steps_end(self):
        self.choose(DTF_ITEM)
        # DTF CAL, CONTINUE: the short at the cable end and the coupler
        # window, each one sweep of 1 s; CONTINUE of the load's box once
        # they have ended: the load, one more sweep of 1 s.
        self.press(KEY_F4)
        self.press(KEY_F1)
        elapsed = self.poll(lambda nodes: nodes[30][17] == 0, keys=(KEY_F1,))
        self.assertLessEqual(elapsed, 3 * 2 * 1.0 + 1)


LEVEL_UNITS_PER_DB = 58054.9012


def trace_levels_db(record):
    """The 301 points of a trace record in its unit: (minimum, maximum) each
    (the same twice with one value per point)."""
    two = record[40] == 0xC4
    unit_offset = struct.unpack(">i", record[24:28])[0]
    step = 8 if two else 4
    levels = []
    for k in range(301):
        at = 47 + step * k
        low = struct.unpack(">i", record[at:at + 4])[0]
        high = struct.unpack(">i", record[at + step - 4:at + step])[0]
        levels.append(((low + unit_offset) / LEVEL_UNITS_PER_DB,
                       (high + unit_offset) / LEVEL_UNITS_PER_DB))
    return levels


class ASetupPutRestartsTheSweep(base.Instrument):
    """A PS that changes the resolution bandwidth restarts the sweep: the
    first complete trace QW sends afterwards is one swept with the new
    bandwidth, also when the PS came just as a sweep had ended."""

    def put_rbw(self, rbw_index):
        """The full span (0 to 3 GHz) with a manual RBW."""
        data = b"#0" + kvx_remote.block(10, struct.pack(">d", 0.0), last=False) + \
            kvx_remote.block(11, struct.pack(">d", 3e9), last=False) + \
            kvx_remote.block(15, bytes([0, rbw_index]))
        self.assertEqual(self.lines(b"PS\r" + data + b"\r", 2), [b"0\r", b"0\r"])

    def complete_peak(self):
        # The sweep takes 1000 s at these bandwidths.
        for _ in range(1002):
            record = trace_record(self)
            if sweep_position(record) >= 301:
                return max(high for _, high in trace_levels_db(record))
        self.fail("the trace never completed")

    def test_the_first_complete_trace_after_the_put_has_the_new_bandwidth(self):
        # The carrier reads -65.7 dBm at 1 kHz and -61.0 dBm at 3 kHz. The
        # PS follows the end of a sweep, and the new sweep's first point
        # takes 3.3 s: the stopped sweep is still the latest when QW asks.
        self.put_rbw(0)
        old = self.complete_peak()
        self.put_rbw(1)
        ByKeys.setup_nodes(self)
        self.assertAlmostEqual(self.complete_peak() - old, 4.8, delta=0.5)


class TheReflectionAfterItsCalibration(ByKeys):
    """After REFLECT CAL the band-pass reads its return loss against the full
    reflection: it returns nearly all in its stop band and little at the top
    of its pass band, and never more than the open or the short returned."""

    def whole_sweep(self):
        """The trace record of a sweep begun after this call: QW 'A' waits
        for the sweep under way to end, so the second record's sweep began
        after the first's ended."""
        for _ in range(2):
            record = trace_record(self)
            self.assertEqual(sweep_position(record), 301)
        return record

    def test_the_band_pass_returns_what_it_does_not_pass(self):
        self.choose(TRACKING_GEN_ITEM)
        # 1.5 GHz +- 150 MHz: 1 MHz a point across the filter's pass band.
        start, stop = 1.35e9, 1.65e9
        centre = (start + stop) / 2
        data = b"#0" + kvx_remote.block(10, struct.pack(">d", start), last=False) + \
            kvx_remote.block(11, struct.pack(">d", stop))
        self.assertEqual(self.lines(b"PS\r" + data + b"\r", 2), [b"0\r", b"0\r"])
        self.calibrate_reflection()
        nodes = self.setup_nodes()
        self.assertEqual([struct.unpack(">d", nodes[n][:8])[0] for n in (10, 11)], [start, stop])
        record = self.whole_sweep()
        self.assertEqual(record[23], 25)  # dB, against the calibration
        levels = trace_levels_db(record)
        hz = [start + k * (stop - start) / 300 for k in range(301)]
        # A passive filter returns no more than it receives: the spread of
        # the filter's level and of the reference's (0.1 dB each) stays
        # within the 0.3 dB the filter loses in its stop band.
        self.assertLessEqual(max(high for _, high in levels), 0.0)
        # 100 MHz and more from the centre: the stop band, which returns
        # nearly all.
        stop_band = [low for f, (low, _) in zip(hz, levels) if abs(f - centre) >= 100e6]
        self.assertGreater(len(stop_band), 50)
        self.assertGreaterEqual(min(stop_band), -1.0)
        # The deepest dip lies in the pass band (the transmission's -3 dB
        # width is 58 MHz), at least 10 dB down.
        deepest = min(range(301), key=lambda k: levels[k][0])
        self.assertLess(abs(hz[deepest] - centre), 29e6)
        self.assertLessEqual(levels[deepest][0], -10.0)


def read_lines(count):
    return lambda client: b"".join(client.receive_until() for _ in range(count))


def read_setup(client):
    """QS: the acknowledge, the setup's block sequence and its CR."""
    answer = client.receive_until() + client.receive(2)
    while True:
        head = client.receive(3)
        answer += head + client.receive(head[1] * 256 + head[2] + 1)
        if head[0] & LAST:
            return answer + client.receive(1)


class AnswersRepeat(unittest.TestCase):
    # Each command with the reader of its answer's shape: an answer ends
    # where its shape says, never at a quiet line.
    COMMANDS = [(b"RD\r", read_lines(2)), (b"ID\r", read_lines(2)), (b"QI\r10\r", read_lines(3)),
                (b"QI\r12\r", read_lines(3)), (b"QS\r", read_setup), (b"LD\r", read_lines(2)),
                (b"LK\r", read_lines(2))]

    def answers(self, pause_s):
        """The bytes answered to COMMANDS, each sent after `pause_s`."""
        with kvx_remote.Headless(base.PROGRAM, *base.Instrument.OPTIONS) as program:
            client = kvx_remote.RemoteClient(program.read_remote_line())
            try:
                # The path comes once the firmware reads the line: one CR is
                # enough, and nothing else comes before its answer.
                client.send(b"\r")
                self.assertEqual(client.receive(2), b"0\r")
                got = []
                for command, read in self.COMMANDS:
                    time.sleep(pause_s)
                    client.send(command)
                    got.append(read(client))
                # Nothing beyond the shapes read: the next answer is the next.
                client.send(b"\r")
                self.assertEqual(client.receive(2), b"0\r")
                return got
            finally:
                client.close()

    def test_the_same_commands_with_other_pauses_answer_the_same(self):
        quick = self.answers(0.0)
        slow = self.answers(0.4)
        self.assertEqual(quick, slow)
        self.assertEqual(quick[0], b"0\r" + FIXED_DATE)


class BytewiseReader:
    """A client that reads every answer a byte at a time, with a stop of
    `stop_s` after each byte (none: in one piece as it comes)."""

    def __init__(self, client, stop_s=None):
        self.client = client
        self.stop_s = stop_s

    def send(self, data):
        self.client.send(data)

    def receive(self, count):
        if self.stop_s is None:
            return self.client.receive(count)
        data = b""
        while len(data) < count:
            data += self.client.receive(1)
            if self.stop_s:
                time.sleep(self.stop_s)
        return data

    def receive_until(self, terminator=b"\r"):
        data = b""
        while not data.endswith(terminator):
            data += self.receive(1)
        return data


def read_dataset(client):
    """QD: two acknowledges, the header up to its nodes, the nodes, and the
    records separated by ',' up to the CR."""
    answer = read_lines(2)(client)
    while not answer.endswith(b",#0"):
        answer += client.receive(1)
    while True:
        head = client.receive(3)
        answer += head + client.receive(head[1] * 256 + head[2] + 1)
        if head[0] & LAST:
            break
    while True:
        answer += client.receive(1)
        if answer.endswith(b"\r"):
            return answer
        answer += read_sequence(client)


def read_sequence(client):
    """A block sequence, "#0" to the block with the last-block bit."""
    answer = client.receive(2)
    if answer != b"#0":
        raise AssertionError("no block sequence: %r" % answer)
    while True:
        head = client.receive(3)
        answer += head + client.receive(head[1] * 256 + head[2] + 1)
        if head[0] & LAST:
            return answer


def read_trace(client):
    """QW: two acknowledges, the trace's block sequence and its CR."""
    return read_lines(2)(client) + read_sequence(client) + client.receive(1)


def blocks_of(raw):
    """The blocks of a sequence's bytes after its "#0": {id: data}."""
    found = {}
    while raw:
        length = raw[1] * 256 + raw[2]
        found[raw[0] & 0x7F] = raw[3:3 + length]
        raw = raw[3 + length + 1:]
    return found


class ASlowReader(unittest.TestCase):
    """A client that reads every answer to its end before its next command,
    a byte at a time with stops of a few ms, gets the answers of one that
    reads them in one piece, byte for byte, the clock (RT) and the traces
    included. KVX_SLOW_READER_RUNS sets the runs per stop and
    KVX_SLOW_READER_STOPS_MS the stops (the defaults keep the run short)."""

    RUNS = int(os.environ.get("KVX_SLOW_READER_RUNS", "1"))
    STOPS_MS = [float(ms) for ms in os.environ.get("KVX_SLOW_READER_STOPS_MS", "2").split(",")]

    def script(self, stop_s):
        with kvx_remote.Headless(base.PROGRAM, *base.Instrument.OPTIONS) as program:
            client = BytewiseReader(kvx_remote.RemoteClient(program.read_remote_line()), stop_s)
            try:
                answers = []

                def ask(command, read):
                    client.send(command)
                    answers.append(read(client))
                    return answers[-1]

                ask(b"\r", lambda c: c.receive(2))
                ask(b"ID\r", read_lines(2))
                ask(b"RT\r", read_lines(2))
                setup = ask(b"QS\r", read_setup)
                nodes = blocks_of(setup[4:-1])
                slow = nodes[13][:2] + b"\x00" + struct.pack(">d", 2.0)  # a sweep of 2 s
                ask(b"PS\r#0" + kvx_remote.block(13, slow) + b"\r", read_lines(2))
                ask(b"QS\r", read_setup)
                for _ in range(100):
                    trace = ask(b"QW\r'A'\r", read_trace)
                    if sweep_position(blocks_of(trace[6:-1])[TRACE_ID]) == 301:
                        break
                ask(b"QM\r", read_setup)
                ask(b"QW\r'A'\r", read_trace)
                ask(b"QD\r''\r", read_dataset)
                ask(b"RT\r", read_lines(2))
                ask(b"EX\r3001\r", read_lines(3))
                ask(b"RD\r", read_lines(2))
                ask(b"RT\r", read_lines(2))
                return answers
            finally:
                client.client.close()

    def test_a_byte_at_a_time_with_stops_answers_as_in_one_piece(self):
        bulk = self.script(None)
        for stop_ms in self.STOPS_MS:
            for run in range(self.RUNS):
                with self.subTest(stop_ms=stop_ms, run=run):
                    slowly = self.script(stop_ms / 1000)
                    print("a byte at a time, %g ms stops, run %d: RT %s" % (
                        stop_ms, run, slowly[-1].split(b"\r")[1].decode()), file=sys.stderr)
                    self.assertEqual(slowly[-1], bulk[-1], "the clock at the end")
                    self.assertEqual(slowly, bulk)


class TheEndAtOff(unittest.TestCase):
    """RI, and EO in the service state, switch the instrument off for good:
    the program ends with 0, says so, and its shutdown wrote the files."""

    def test_switched_off_for_good_ends_the_program(self):
        cases = [("RI while on", [], b"RI\r"),
                 ("EO in the service state", [b"EM\rservicework\r"], b"EO\r")]
        for name, before, off in cases:
            with self.subTest(name):
                with kvx_remote.Headless(base.PROGRAM, *base.Instrument.OPTIONS) as program:
                    client = kvx_remote.RemoteClient(program.read_remote_line())
                    try:
                        client.sync()
                        for line in before:
                            client.send(line)
                            self.assertEqual([client.receive_until(), client.receive_until()],
                                             [b"0\r", b"0\r"])
                        # The state task acts after the command: asked until
                        # it has switched on (and into the service state).
                        wanted = base.IS_SWITCHED_ON | (base.IS_SERVICE if before else 0)
                        for _ in range(50):
                            client.send(b"IS\r")
                            self.assertEqual(client.receive_until(), b"0\r")
                            if int(client.receive_until()) & wanted == wanted:
                                break
                        else:
                            self.fail("the state never came")
                        client.send(off)
                        self.assertEqual(client.receive_until(), b"0\r")
                        code, err = program.wait(bound_s=20)
                    finally:
                        client.close()
                    self.assertEqual(code, 0, err)
                    self.assertIn("the instrument switched off", err)
                    flash = os.path.join(program.root.name, "FLASH")
                    for name_ in ("cable.bin", "dset.bin"):
                        self.assertTrue(os.path.exists(os.path.join(flash, name_)), name_)


if __name__ == "__main__":
    base.PROGRAM = sys.argv.pop(1)
    unittest.main()
