"""Black-box tests of PS inside a measurement type: a PC reads the setup,
changes a node and writes it back; the type keeps what the user set (markers,
counter, calibrations, modes, standards) and only the nodes sent change.
Against kvx3sim-headless on the virtual clock, a PC client on its pty."""

import struct
import sys
import unittest

import test_remote_transfers as transfers
from test_remote_transfers import base

KEY_F1, KEY_F2, KEY_F3, KEY_F4 = 24, 25, 26, 27
KEY_MEAS, KEY_MKR, KEY_ENTER, KEY_DOWN = 7, 8, 15, 19

SPECTRUM, TRACKING, CHANNEL_POWER, DTF = 1, 2, 4, 6
CAL_VALID, CAL_NONE = 0, 2
REFLECTION = 1
ANALYSER, NORMALISED = 0, 1
CDMA_ONE = 2
UNIT_DB_WIRE = 25

# Offsets inside nodes: node 13 (instrument mode first), node 19 (noise,
# counter), node 26 (transmission, reflection state), node 30 (cable name
# of 16 bytes, measurement mode, calibration state).
DTF_MODE_AT = 16
DTF_CAL_AT = 17


class SetupPut(transfers.Transfers):
    def press(self, *keys):
        for key in keys:
            self.assertEqual(self.lines(b"EX\r1990,%d\r" % key, 2), [b"0\r", b"0\r"], key)

    def nodes(self):
        return self.query_setup()[1]

    def wait_for_node(self, node, predicate, what, tries=400):
        """Reads the setup until `predicate` holds for the node's bytes (a
        calibration step ends after its sweep)."""
        for _ in range(tries):
            data = self.nodes()[node]
            if predicate(data):
                return data
        self.fail("node %d never %s: %r" % (node, what, data))

    def put_back(self, node, data=None):
        """PS of one node, by default as QS sends it."""
        if data is None:
            data = self.nodes()[node]
        self.assertEqual(self.put_setup({node: data}), b"0\r")

    def result_record(self):
        self.client.send(b"QM\r")
        self.assertEqual(self.ack(), b"0\r")
        _, block_id, record = self.record()
        self.expect(b"\r")
        return block_id, record

    def marker_record(self):
        block_id, record = self.result_record()
        self.assertEqual(block_id, transfers.MARKER_ID)
        return record


class WithinTheSpectrum(SetupPut):
    def test_the_detector_put_back_keeps_both_markers_and_the_counter(self):
        # MKR puts marker 1 on (on the peak), M2 marker 2, MARKER MODE the
        # counter.
        self.press(KEY_MKR, KEY_F2, KEY_F4, KEY_DOWN, KEY_DOWN, KEY_ENTER)
        before = self.nodes()
        self.assertEqual((before[17][0], before[18][0], before[19][1]), (1, 1, 1))
        self.put_back(24)
        after = self.nodes()
        self.assertEqual(after, before)
        record = self.marker_record()
        # Marker 1, marker 2 and the counter active in the marker record.
        self.assertEqual((record[15], record[34], record[53]), (1, 1, 1))

    def test_a_span_put_changes_the_axis_and_keeps_the_markers(self):
        self.press(KEY_MKR, KEY_F2)
        before = self.nodes()
        self.put_setup({10: struct.pack(">d", 1.0e9), 11: struct.pack(">d", 2.0e9)})
        after = self.nodes()
        self.assertEqual((after[17][0], after[18][0]), (1, 1))
        self.assertEqual(struct.unpack(">d", after[10])[0], 1.0e9)
        self.assertEqual(struct.unpack(">d", after[11])[0], 2.0e9)
        # Only the span and what couples to it: the RBW follows (auto), and
        # marker 2 stays on the new axis.
        self.assertEqual(after[24], before[24])
        self.assertEqual(after[21], before[21])
        marker2 = struct.unpack(">d", after[18][1:9])[0]
        self.assertTrue(1.0e9 <= marker2 <= 2.0e9, marker2)


class MarkerRightAfterASpanPut(SetupPut):
    def marker1(self):
        node = self.nodes()[17]
        return node[0], struct.unpack(">d", node[1:9])[0]

    def complete_sweep(self):
        """QW of the next complete sweep: the point of its highest level."""
        self.client.send(b"QW\r'A'\r")
        self.assertEqual([self.ack(), self.ack()], [b"0\r", b"0\r"])
        _, _, record = self.record()
        self.expect(b"\r")
        upper = struct.unpack(">602i", record[47:47 + 2408])[1::2]
        return upper.index(max(upper))

    def marker1_placed(self):
        """Marker 1 as QS and QM give it: active, frequency, x value, point."""
        active, frequency = self.marker1()
        record = self.marker_record()
        x_value = struct.unpack(">d", record[24:32])[0]
        point = struct.unpack(">h", record[32:34])[0]
        return active, frequency, x_value, point

    def test_mkr_before_a_sweep_of_the_span_goes_to_the_peak_of_that_sweep(self):
        # A sweep at 1.4 to 1.7 GHz (the centre carrier at point 100), then a
        # PS of a 2 MHz span and MKR at once, while the trace still holds the
        # wide span's points. The carrier at 1.5 GHz lies at the centre of
        # the first new span and at a quarter of the second.
        for start, stop in [(1499.0e6, 1501.0e6), (1499.5e6, 1501.5e6)]:
            with self.subTest(start=start, stop=stop):
                self.put_setup({10: struct.pack(">d", 1.4e9), 11: struct.pack(">d", 1.7e9)})
                self.complete_sweep()
                self.put_setup({10: struct.pack(">d", start), 11: struct.pack(">d", stop)})
                self.press(KEY_MKR)
                # Once the first sweep of the span is complete, marker 1
                # stands on its peak, where MKR pressed then puts it. MKR
                # after a later sweep goes to that sweep's peak: the noise on
                # the carrier's flat top may move it a point.
                first_peak = self.complete_sweep()
                at_once = self.marker1_placed()
                self.press(KEY_F1)  # M1 again: marker 1 off
                self.assertEqual(self.marker1()[0], 0)
                self.complete_sweep()
                self.press(KEY_MKR)
                later = self.marker1_placed()
                self.assertEqual((at_once[0], at_once[3]), (1, first_peak))
                self.assertEqual(later[0], 1)
                self.assertLessEqual(abs(later[3] - at_once[3]), 1)
                # QS and QM agree, on the carrier.
                for marker in (at_once, later):
                    self.assertEqual(marker[1], marker[2])
                    self.assertLessEqual(abs(marker[1] - 1.5e9), 2.0e6 / 300 + 10.0)  # 10 Hz steps
                self.press(KEY_F1)


class WithinTheTrackingGenerator(SetupPut):
    def calibrate_transmission(self):
        # MEAS, TRACKING GEN, TRANSM CAL, CONTINUE.
        self.press(KEY_MEAS, KEY_DOWN, KEY_ENTER)
        self.assertEqual(self.nodes()[25], bytes([TRACKING]))
        self.press(KEY_F1, KEY_F1)
        self.wait_for_node(26, lambda d: d[0] == CAL_VALID, "calibrated")

    def test_the_detector_put_back_keeps_the_calibration(self):
        self.calibrate_transmission()
        before = self.nodes()
        self.assertEqual(before[13][0], NORMALISED)
        self.put_back(24)
        after = self.nodes()
        self.assertEqual(after[26][0], CAL_VALID)
        self.assertEqual(after[13][0], NORMALISED)
        self.assertEqual(after, before)
        self.marker_record()

    def test_a_span_put_voids_the_calibration_as_from_the_panel(self):
        self.calibrate_transmission()
        self.put_setup({11: struct.pack(">d", 2.0e9)})
        after = self.nodes()
        self.assertEqual(after[26], bytes([CAL_NONE, CAL_NONE]))
        self.assertEqual(after[13][0], ANALYSER)
        self.assertEqual(struct.unpack(">d", after[11])[0], 2.0e9)

    def test_a_put_claims_no_calibration_the_instrument_has_not_made(self):
        self.press(KEY_MEAS, KEY_DOWN, KEY_ENTER)
        before = self.nodes()
        self.assertEqual(before[26], bytes([CAL_NONE, CAL_NONE]))
        self.put_setup({26: bytes([CAL_VALID, CAL_VALID]), 13: bytes([NORMALISED]) + before[13][1:]})
        after = self.nodes()
        self.assertEqual(after[26], bytes([CAL_NONE, CAL_NONE]))
        self.assertEqual(after[13][0], ANALYSER)


class EnteringTheTrackingGenerator(SetupPut):
    def test_a_put_of_the_type_enters_it_from_every_type(self):
        # The type's adaptation sets its own unit (dB), whatever the
        # setup held.
        for start in (SPECTRUM, 3, DTF):
            self.set_measurement_type(start)
            self.set_measurement_type(TRACKING)
            self.assertEqual(self.nodes()[21][0], UNIT_DB_WIRE, start)


class WithinTheDistanceToFault(SetupPut):
    def test_the_rbw_put_back_keeps_the_reflection_mode_and_its_calibration(self):
        # MEAS, DISTANCE TO FAULT (the last row); MEAS MODE, REFLECTION.
        self.press(KEY_MEAS, *[KEY_DOWN] * 5, KEY_ENTER)
        self.assertEqual(self.nodes()[25], bytes([DTF]))
        self.press(KEY_F3, KEY_DOWN, KEY_ENTER)
        self.wait_for_node(30, lambda d: d[DTF_MODE_AT] == REFLECTION, "in reflection")
        # DTF CAL: the short (CONTINUE), then the load (CONTINUE once asked).
        self.press(KEY_F4, KEY_F1)
        for _ in range(100):
            if self.nodes()[30][DTF_CAL_AT] == CAL_VALID:
                break
            self.press(KEY_F1)
        before = self.nodes()
        self.assertEqual(before[30][DTF_CAL_AT], CAL_VALID)
        self.put_back(15)
        after = self.nodes()
        self.assertEqual(after, before)
        self.assertEqual(after[30][DTF_MODE_AT], REFLECTION)
        self.assertEqual(after[30][DTF_CAL_AT], CAL_VALID)
        self.marker_record()
        # A manual RBW is taken as sent.
        manual = bytes([0, (before[15][1] + 1) % 7])
        self.put_back(15, manual)
        after = self.nodes()
        self.assertEqual(after[15], manual)
        self.assertEqual(after[30][DTF_MODE_AT], REFLECTION)
        self.assertEqual(after[30][DTF_CAL_AT], CAL_VALID)


class WithinTheChannelPower(SetupPut):
    def test_an_rbw_and_a_standard_put_are_taken(self):
        self.set_measurement_type(CHANNEL_POWER)
        before = self.nodes()
        manual = bytes([0, 4])  # 100 kHz by hand
        self.assertNotEqual(before[15], manual)
        self.put_back(15, manual)
        self.assertEqual(self.nodes()[15], manual)
        cdma = struct.pack(">d", 1.23e6) + bytes([1, CDMA_ONE])
        self.put_back(27, cdma)
        after = self.nodes()
        self.assertEqual(after[27], cdma)
        self.assertEqual(after[15], manual)
        block_id, _ = self.result_record()
        self.assertEqual(block_id, transfers.POWER_ID)


if __name__ == "__main__":
    base.PROGRAM = sys.argv.pop(1)
    unittest.main()
