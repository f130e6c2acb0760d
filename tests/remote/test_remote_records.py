"""Black-box tests of the records a PC sends back: a dataset taken with QD,
one field of one of its records changed (its checksum mended) and sent
with PD, named (stored) and unnamed (made the live measurement); the
clock's end; impossible dates in PD and PK. Against kvx3sim-headless on the
virtual clock, a PC client on its pty."""

import math
import struct
import sys
import unittest

import test_remote_commands as base
import test_remote_transfers as transfers
import test_virtual_clock as clock

LIMIT = 29027450  # 500 dB in level units
NO_VALUE = 0x7FFFFFFF
NAN = float("nan")
INF = float("inf")

# Wire codes of the level units.
DBM, VOLT, WATT = 22, 1, 4

# Offsets in the records (time stamp and status flag first).
FLAG = 14
TRACE_OFFSET, TRACE_UNIT, TRACE_UNIT_OFFSET = 15, 23, 24
TRIGGER_LEVEL, LINE_LEVEL, SWEEP_POSITION, POINT_FORMAT, POINTS = 30, 33, 38, 40, 47
M1_ACTIVE, M1_NOISE, M1_LEVEL, M1_FREQUENCY, M1_POSITION = 15, 16, 20, 24, 32
M2_ACTIVE, M2_NOISE, M2_LEVEL, M2_POSITION = 34, 35, 39, 51
COUNTER_ACTIVE, COUNT = 53, 54
MARKER_UNIT, MARKER_UNIT_OFFSET, MARKER_OFFSET, ABSOLUTE = 62, 63, 68, 77
POWER_UNIT, POWER_UNIT_OFFSET, LINE1, LINE2, POWER_LEVEL = 16, 17, 21, 23, 25
SENSOR_UNIT, SENSOR_UNIT_OFFSET, SCALE, SENSOR_LEVEL, BAR = 15, 16, 20, 24, 28


def field(at, fmt, value):
    return [(at, fmt, value)]


def points(trace, value):
    """Every value of every point of the trace record."""
    count = 602 if trace[POINT_FORMAT] & 0x40 else 301
    return [(POINTS + 4 * i, ">i", value) for i in range(count)]


def changed(raw, changes):
    """A record block ("#0", head, data, checksum) with `changes` applied
    to its data and its checksum mended."""
    data = bytearray(raw[5:-1])
    for at, fmt, value in changes:
        struct.pack_into(fmt, data, at, value)
    return raw[:5] + bytes(data) + bytes([sum(data) & 0xFF])


# The start frequency node (id 10, the first of a dataset's nodes): 100 MHz,
# which the live setup does not have.
START_NODE = 10
OTHER_START = bytes.fromhex("4197d78400000000")


def with_start(nodes, start):
    """The nodes ("#0" and blocks) with the start frequency node's data
    replaced by `start` and its checksum mended."""
    assert nodes[2] & 0x7F == START_NODE and nodes[3:5] == b"\x00\x08"
    return nodes[:5] + start + bytes([sum(start) & 0xFF]) + nodes[14:]


# What PD does with a record: takes it, refuses it with the out-of-range
# bit (a field or code outside its range), or refuses it as a record of
# another length.
TAKEN, OUT_OF_RANGE, REFUSED = "taken", "out of range", "refused"


class RecordTransfers(transfers.Transfers):
    # The dataset helpers, without the dataset tests.
    query_dataset = transfers.Datasets.query_dataset
    put_dataset = transfers.Datasets.put_dataset
    list_datasets = transfers.Datasets.list_datasets

    def dataset(self, wire_type=None):
        """QD of the current measurement (of another type first): the
        header fields after the name, the nodes and the records."""
        if wire_type is not None:
            self.set_measurement_type(wire_type)
        header, nodes, objects = self.query_dataset(b"")
        return b",".join(header.split(b",")[1:]), nodes, objects

    def answer_to(self, what, header, nodes, objects):
        """PD's answer; a failure of the case when none comes because the
        program ended (a firmware assertion took the line with it)."""
        try:
            return self.put_dataset(header, nodes, objects)
        except OSError as error:
            code, err = self.program.wait()
            halts = [line for line in err.splitlines() if "ASSERT" in line]
            self.fail("%s: PD answered nothing (%s), the program ended with %s: %s"
                      % (what, error, code, halts[-1:] or err[-300:]))

    def check_table(self, wire_type, cases):
        """Each case (what, record index, changes or a function of the
        record giving them, outcome): PD named stores it or refuses it
        leaving the pool as it was; PD unnamed makes it the live measurement
        or refuses it, leaving the live measurement as it was (its setup
        sent with another start frequency, which the live setup then must
        not have); the instrument goes on answering."""
        rest, nodes, objects = self.dataset(wire_type)
        stored = self.list_datasets()
        live_start = self.query_setup()[1][START_NODE]
        self.assertNotEqual(live_start, OTHER_START)
        for what, index, changes, outcome in cases:
            if callable(changes):
                changes = changes(objects[index][5:-1])
            sent = list(objects)
            sent[index] = changed(objects[index], changes)
            for name in [b'"REC.001"', b'""']:
                refused_live = outcome != TAKEN and name == b'""'
                sent_nodes = with_start(nodes, OTHER_START) if refused_live else nodes
                answer = self.answer_to(what, name + b"," + rest, sent_nodes, sent)
                self.assertEqual(answer, b"0\r" if outcome == TAKEN else b"1\r", (what, name))
                status = self.status_word()
                if outcome != TAKEN:
                    expected = base.DATA_OUT_OF_RANGE if outcome == OUT_OF_RANGE else 0
                    self.assertEqual(status, expected, what)
                elif name != b'""':
                    stored = self.list_datasets()
                self.assertEqual(self.list_datasets(), stored, what)
                if refused_live:
                    self.assertEqual(self.query_setup()[1][START_NODE], live_start, what)
            self.assertTrue(self.status() & base.IS_SWITCHED_ON, what)


class Records(RecordTransfers):
    def test_marker_fields_at_and_beyond_their_limits(self):
        volts = field(MARKER_UNIT, ">B", VOLT) + field(MARKER_UNIT_OFFSET, ">i", 0)
        watts = field(MARKER_UNIT, ">B", WATT) + field(MARKER_UNIT_OFFSET, ">i", 0)
        on = field(M1_ACTIVE, ">B", 1) + field(M2_ACTIVE, ">B", 1)
        counting = field(COUNTER_ACTIVE, ">B", 1)
        self.check_table(None, [
            ("position -1", 1, field(M1_POSITION, ">h", -1), TAKEN),
            ("position 301", 1, field(M2_POSITION, ">h", 301), TAKEN),
            ("position -2", 1, field(M1_POSITION, ">h", -2), OUT_OF_RANGE),
            ("position 302", 1, field(M1_POSITION, ">h", 302), OUT_OF_RANGE),
            ("position 65534", 1, field(M2_POSITION, ">H", 65534), OUT_OF_RANGE),
            ("level no value", 1, on + field(M1_LEVEL, ">i", NO_VALUE), TAKEN),
            ("level +500 dB", 1, on + field(M1_LEVEL, ">i", LIMIT), TAKEN),
            ("level -500 dB", 1, on + field(M2_LEVEL, ">i", -LIMIT), TAKEN),
            ("level beyond +500 dB", 1, on + field(M1_LEVEL, ">i", LIMIT + 1), OUT_OF_RANGE),
            ("level beyond -500 dB", 1, on + field(M2_LEVEL, ">i", -LIMIT - 1), OUT_OF_RANGE),
            ("noise level INT32_MIN", 1, field(M1_NOISE, ">i", -2**31), OUT_OF_RANGE),
            ("level 2e9 in V", 1, on + volts + field(M1_LEVEL, ">i", 2000000000), OUT_OF_RANGE),
            ("level -2e9 in W", 1, on + watts + field(M2_LEVEL, ">i", -2000000000), OUT_OF_RANGE),
            ("500 dB above 1 V", 1, on + volts + field(M1_LEVEL, ">i", LIMIT), TAKEN),
            ("250 dB above 1 W", 1, on + watts + field(M1_LEVEL, ">i", LIMIT // 2), TAKEN),
            ("beyond 250 dB above 1 W", 1, on + watts + field(M2_LEVEL, ">i", LIMIT // 2 + 1),
             OUT_OF_RANGE),
            ("unit offset beyond 500 dB", 1, field(MARKER_UNIT_OFFSET, ">i", LIMIT + 1), OUT_OF_RANGE),
            ("diagram offset beyond 500 dB", 1, field(MARKER_OFFSET, ">i", -LIMIT - 1), OUT_OF_RANGE),
            ("frequency NaN", 1, field(M1_FREQUENCY, ">d", NAN), OUT_OF_RANGE),
            ("frequency infinite", 1, field(M1_FREQUENCY, ">d", -INF), OUT_OF_RANGE),
            ("frequency 1e300", 1, field(M1_FREQUENCY, ">d", 1e300), TAKEN),
            ("count 0 Hz", 1, counting + field(COUNT, ">d", 0.0), TAKEN),
            ("count none", 1, counting + field(COUNT, ">d", 1e33), TAKEN),
            ("count -1 Hz", 1, counting + field(COUNT, ">d", -1.0), OUT_OF_RANGE),
            ("count NaN", 1, counting + field(COUNT, ">d", NAN), OUT_OF_RANGE),
            ("count infinite", 1, counting + field(COUNT, ">d", INF), OUT_OF_RANGE),
            ("count beyond none", 1, counting + field(COUNT, ">d", 1.5e33), OUT_OF_RANGE),
            # Codes no table holds.
            ("unit code 5", 1, field(MARKER_UNIT, ">B", 5), OUT_OF_RANGE),
            ("status flag 2", 1, field(FLAG, ">B", 2), OUT_OF_RANGE),
            ("absolute flag 2", 1, field(ABSOLUTE, ">B", 2), OUT_OF_RANGE),
        ])

    def test_trace_fields_at_and_beyond_their_limits(self):
        watts = field(TRACE_UNIT, ">B", WATT) + field(TRACE_UNIT_OFFSET, ">i", 0)
        self.check_table(None, [
            ("points at +500 dB", 0, lambda t: points(t, LIMIT), TAKEN),
            ("points at -500 dB", 0, lambda t: points(t, -LIMIT), TAKEN),
            ("points without value", 0, lambda t: points(t, NO_VALUE), TAKEN),
            ("points 2e9 in W", 0, lambda t: watts + points(t, 2000000000), OUT_OF_RANGE),
            ("points 250 dB above 1 W", 0, lambda t: watts + points(t, LIMIT // 2), TAKEN),
            ("last point beyond -500 dB", 0, lambda t: points(t, -LIMIT - 1)[-1:], OUT_OF_RANGE),
            ("first point INT32_MIN", 0, field(POINTS, ">i", -2**31), OUT_OF_RANGE),
            ("diagram offset beyond 500 dB", 0, field(TRACE_OFFSET, ">i", LIMIT + 1), OUT_OF_RANGE),
            ("unit offset beyond 500 dB", 0, field(TRACE_UNIT_OFFSET, ">i", -LIMIT - 1), OUT_OF_RANGE),
            ("line level beyond 500 dB", 0, field(LINE_LEVEL, ">i", LIMIT + 1), OUT_OF_RANGE),
            ("trigger level 127", 0, field(TRIGGER_LEVEL, ">h", 127), TAKEN),
            ("trigger level -128", 0, field(TRIGGER_LEVEL, ">h", -128), TAKEN),
            ("trigger level 128", 0, field(TRIGGER_LEVEL, ">h", 128), OUT_OF_RANGE),
            ("sweep position 301", 0, field(SWEEP_POSITION, ">H", 301), TAKEN),
            ("sweep position 302", 0, field(SWEEP_POSITION, ">H", 302), OUT_OF_RANGE),
            # Bits 4 to 6 of the point format decide; the others are not
            # looked at. The record's length belongs to one value per point
            # or to two: other bits 4 to 6 are refused.
            ("point format, low bits", 0, lambda t: field(POINT_FORMAT, ">B",
                                                         (t[POINT_FORMAT] & 0x70) | 0x04), TAKEN),
            ("point format, bit 7 alone", 0, lambda t: field(POINT_FORMAT, ">B",
                                                            (t[POINT_FORMAT] & 0x70) | 0x80),
             TAKEN),
            ("point format, bit 4", 0, lambda t: field(POINT_FORMAT, ">B", t[POINT_FORMAT] | 0x10),
             REFUSED),
            ("point format of the other length", 0,
             lambda t: field(POINT_FORMAT, ">B", t[POINT_FORMAT] ^ 0x40), REFUSED),
            ("unit code 5", 0, field(TRACE_UNIT, ">B", 5), OUT_OF_RANGE),
        ])

    def test_channel_power_fields_at_and_beyond_their_limits(self):
        watts = field(POWER_UNIT, ">B", WATT) + field(POWER_UNIT_OFFSET, ">i", 0)
        self.check_table(4, [
            ("level without value", 1, field(POWER_LEVEL, ">i", NO_VALUE), TAKEN),
            ("level 250 dB above 1 W", 1, watts + field(POWER_LEVEL, ">i", LIMIT // 2), TAKEN),
            ("level 2e9 in W", 1, watts + field(POWER_LEVEL, ">i", 2000000000), OUT_OF_RANGE),
            ("level -2e9", 1, field(POWER_LEVEL, ">i", -2000000000), OUT_OF_RANGE),
            ("lines at the trace's ends", 1, field(LINE1, ">H", 0) + field(LINE2, ">H", 300),
             TAKEN),
            ("line 302", 1, field(LINE2, ">H", 302), OUT_OF_RANGE),
            ("unit offset beyond 500 dB", 1, field(POWER_UNIT_OFFSET, ">i", LIMIT + 1), OUT_OF_RANGE),
        ])

    def test_power_sensor_fields_at_and_beyond_their_limits(self):
        self.check_table(3, [
            ("bar without value", 0, field(BAR, ">f", 1e33), TAKEN),
            ("bar NaN", 0, field(BAR, ">f", NAN), OUT_OF_RANGE),
            ("bar infinite", 0, field(BAR, ">f", -INF), OUT_OF_RANGE),
            ("scale reference NaN", 0, field(SCALE, ">f", NAN), OUT_OF_RANGE),
            ("scale reference infinite", 0, field(SCALE, ">f", INF), OUT_OF_RANGE),
            ("level 2e9", 0, field(SENSOR_LEVEL, ">i", 2000000000), OUT_OF_RANGE),
            ("level +500 dB", 0, field(SENSOR_LEVEL, ">i", LIMIT), TAKEN),
            ("unit code 5", 0, field(SENSOR_UNIT, ">B", 5), OUT_OF_RANGE),
        ])


class ImpossibleDates(RecordTransfers):
    def test_a_day_beyond_its_month_is_refused_by_pd_and_pk(self):
        rest, nodes, objects = self.dataset()
        fields = rest.split(b",")
        for year, month, day in [(b"2010", b"6", b"31"), (b"2100", b"2", b"29"),
                                 (b"2003", b"2", b"30")]:
            bad = [b"1", year, month, day] + fields[4:]
            self.assertEqual(self.put_dataset(b'"DAY.001",' + b",".join(bad), nodes, objects),
                             b"2\r", (year, month, day))
            self.assertEqual(self.status_word(), base.DATA_OUT_OF_RANGE)
            line = (b"PK\r'RG58'," + b",".join([year, month, day]) +
                    b",12,30,0,'coax',198000000.0,100.0,0.05\r")
            self.assertEqual(self.lines(line, 2), [b"0\r", b"2\r"], (year, month, day))
        self.assertEqual(self.list_datasets(), "0")
        self.assertEqual(self.ask(b"LK"), b"0\r")
        # The last day of February of a leap year is a date.
        good = [b"1", b"2004", b"2", b"29"] + fields[4:]
        self.assertEqual(self.put_dataset(b'"DAY.001",' + b",".join(good), nodes, objects),
                         b"0\r")
        self.assertEqual(self.list_datasets().split(",")[3:6], ["2004", "2", "29"])


class TheClocksEnd(base.Instrument):
    # The slow-sweep helpers, without the virtual clock's tests.
    set_sweep_time = clock.OnTheVirtualClock.set_sweep_time
    complete_trace = clock.OnTheVirtualClock.complete_trace

    def date_and_time(self):
        return self.ask(b"RD"), self.ask(b"RT")

    def test_the_clock_holds_at_its_last_second(self):
        self.assertEqual(self.lines(b"WD\r1995,1,1\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"WD\r2131,2,7\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"WT\r6,28,10\r", 2), [b"0\r", b"0\r"])
        # Past the last second (06:28:15) nothing is set.
        self.assertEqual(self.lines(b"WT\r6,28,16\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.lines(b"WD\r2131,2,8\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.ask(b"RD"), b"2131,2,7\r")
        # A sweep of 5 s, twice: the clock runs up to its end and stays.
        self.set_sweep_time(5.0)
        self.complete_trace()
        self.complete_trace()
        self.assertEqual(self.date_and_time(), (b"2131,2,7\r", b"6,28,15\r"))
        self.assertTrue(self.status() & base.IS_SWITCHED_ON)
        # The clock is set back and runs again.
        self.assertEqual(self.lines(b"WD\r2010,6,15\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.ask(b"RD"), b"2010,6,15\r")

    def test_a_date_is_taken_whatever_todays_date(self):
        for today in [b"2010,6,15", b"1995,1,1", b"2131,1,31"]:
            self.assertEqual(self.lines(b"WT\r0,0,0\r", 2), [b"0\r", b"0\r"])
            self.assertEqual(self.lines(b"WD\r" + today + b"\r", 2), [b"0\r", b"0\r"], today)
            for date in [b"2131,1,15", b"2131,2,7", b"2000,2,29", b"1995,1,1"]:
                self.assertEqual(self.lines(b"WD\r" + date + b"\r", 2), [b"0\r", b"0\r"],
                                 (today, date))
                self.assertEqual(self.ask(b"RD"), date + b"\r")
                self.assertEqual(self.lines(b"WD\r" + today + b"\r", 2), [b"0\r", b"0\r"])
        # A time of day is taken whatever the time now, up to the end.
        self.assertEqual(self.lines(b"WD\r2131,2,7\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"WT\r5,59,59\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"WT\r0,30,0\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.lines(b"WT\r6,0,0\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.ask(b"RT")[:4], b"6,0,")


if __name__ == "__main__":
    base.PROGRAM = sys.argv.pop(1)
    unittest.main()
