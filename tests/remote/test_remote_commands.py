"""Black-box tests of the instrument's remote commands: kvx3sim-headless on
the virtual clock, a PC client on its pty. Each command's lines go out in
one go, and a command that may be refused is followed by one more line (a
refusal flushes the line after its header), so no answer waits for the
firmware's read time-out."""

import os
import re
import sys
import time
import unittest

import kvx_remote

PROGRAM = None

IS_SERVICE = 0x0001
IS_STANDBY = 0x0002
IS_REMOTE = 0x0010
IS_SWITCHED_ON = 0x2000

DATA_OUT_OF_RANGE = 0x0004


class Instrument(unittest.TestCase):
    OPTIONS = ("--virtual-clock", "--power-on", "--remote=pty")
    FLASH_FILES = None

    def setUp(self):
        self.program = kvx_remote.Headless(PROGRAM, *self.OPTIONS, flash_files=self.FLASH_FILES)
        self.addCleanup(self.program.close)
        self.client = kvx_remote.RemoteClient(self.program.read_remote_line())
        self.addCleanup(self.client.close)
        self.client.sync()
        if "--power-on" in self.OPTIONS:
            # The line answers while the switch-on is still under way.
            self.wait_for_status(IS_SWITCHED_ON)

    def lines(self, data, count):
        """Sends `data` and returns the next `count` answer lines."""
        self.client.send(data)
        return [self.client.receive_until() for _ in range(count)]

    def ask(self, header):
        """A command without parameters that is accepted: its answer line."""
        acknowledge, answer = self.lines(header + b"\r", 2)
        self.assertEqual(acknowledge, b"0\r", header)
        return answer

    def status(self):
        return int(self.ask(b"IS"))

    def status_word(self):
        return int(self.ask(b"ST"))

    def wait_for_status(self, bits, present=True, tries=50):
        """The state task acts after the command that asked for a change:
        asks again until it has (each IS is a full exchange)."""
        for _ in range(tries):
            word = self.status()
            if bool(word & bits) == present:
                return word
        self.fail("status bits %#x never %s" % (bits, "set" if present else "clear"))

    def enter_service(self, word=b"servicework"):
        self.assertEqual(self.lines(b"EM\r" + word + b"\r", 2), [b"0\r", b"0\r"])
        self.wait_for_status(IS_SERVICE)

    def refused(self, header):
        """The header and one more line: "1" when the state refuses it."""
        return self.lines(header + b"\rX\r", 1)[0] == b"1\r"

    def crs_until_synced(self, own):
        """Sends a CR every 100 ms until the line's own answers (the pattern
        `own`) are followed by the empty command's "0"; the CRs it took."""
        pattern = re.compile(own + rb"(0\r)+")
        received = b""
        for crs in range(1, 41):
            self.client.send(b"\r")
            deadline = time.monotonic() + 0.1
            while (left := deadline - time.monotonic()) > 0:
                if self.client.nothing_within(left):
                    break
                received += self.client.port.read(self.client.port.in_waiting or 1)
            if pattern.fullmatch(received):
                return crs
        self.fail("no empty-command answer after %d CRs: %r" % (crs, received))

    def drain(self):
        """Reads what comes late, until the line is quiet for 0.3 s."""
        while not self.client.nothing_within(0.3):
            self.client.port.read(self.client.port.in_waiting or 1)


class SwitchedOn(Instrument):
    def test_identity_and_protocol_version(self):
        ident = self.ask(b"ID").decode()
        self.assertRegex(ident, r"^Morva&Teklund,[^,]+,[^,]+,X0\.051,2002-06-03 10:28:43,WORLD"
                                r"(,TrackingGenerator,DTF)?\r$")
        # CV answers without an acknowledge first.
        self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])

    def test_status_before_and_after_the_service_word(self):
        word = self.status()
        self.assertTrue(word & IS_SWITCHED_ON)
        self.assertFalse(word & (IS_SERVICE | IS_STANDBY | IS_REMOTE))
        self.enter_service()
        word = self.status()
        self.assertTrue(word & IS_SERVICE and word & IS_SWITCHED_ON)
        # In service VE is allowed: it takes its number and refuses it.
        self.assertEqual(self.lines(b"VE\r7\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.status_word(), DATA_OUT_OF_RANGE)

    def test_a_wrong_access_word_is_refused(self):
        for word in [b"ServiceWork", b"servicewor", b"servicework1", b"muchtoolongword"]:
            self.assertEqual(self.lines(b"EM\r" + word + b"\r", 2), [b"0\r", b"2\r"], word)
        self.assertFalse(self.status() & IS_SERVICE)
        # The remote service word answers "0" and changes no state.
        self.assertEqual(self.lines(b"EM\rtarvik\r", 2), [b"0\r", b"0\r"])
        self.assertFalse(self.status() & IS_SERVICE)

    def test_status_word_reports_the_command_before(self):
        self.assertTrue(self.refused(b"ZZ"))
        self.assertEqual(self.status_word(), 1)
        self.assertEqual(self.status_word(), 0)

    def test_date_round_trip_and_an_impossible_date(self):
        self.assertEqual(self.lines(b"WD\r2010,6,15\r", 2), [b"0\r", b"0\r"])
        self.assertEqual(self.ask(b"RD"), b"2010,6,15\r")
        self.assertEqual(self.lines(b"WD\r2003,2,30\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.ask(b"RD"), b"2010,6,15\r")
        for line in [b"1994,1,1", b"2132,1,1", b"2010,13,1", b"2010,0,1", b"2010,1,32",
                     b"2003,2,30", b"2010,2,31", b"2010,4,31", b"2100,2,29"]:
            self.assertEqual(self.lines(b"WD\r" + line + b"\r", 2), [b"0\r", b"2\r"], line)
            self.assertEqual(self.status_word(), DATA_OUT_OF_RANGE)
        self.assertEqual(self.ask(b"RD"), b"2010,6,15\r")

    def test_time_round_trip_and_a_time_out_of_range(self):
        self.assertEqual(self.lines(b"WT\r12,34,56\r", 2), [b"0\r", b"0\r"])
        hour, minute, second = map(int, self.ask(b"RT").decode().split(","))
        self.assertEqual((hour, minute), (12, 34))
        self.assertIn(second, range(56, 60))
        self.assertEqual(self.lines(b"WT\r25,0,0\r", 2), [b"0\r", b"2\r"])
        self.assertEqual(self.status_word(), DATA_OUT_OF_RANGE)
        hour, minute, _ = map(int, self.ask(b"RT").decode().split(","))
        self.assertEqual((hour, minute), (12, 34))
        # A malformed line: "1" and the parameter-count bit.
        self.assertEqual(self.lines(b"WT\r12;0,0\r", 2), [b"0\r", b"1\r"])
        self.assertEqual(self.status_word() & 0x20, 0x20)

    def test_baud_rate_change_with_and_without_confirmation(self):
        self.assertEqual(self.lines(b"PC\r57600\r57600\r", 3), [b"0\r", b"0\r", b"0\r"])
        # The system setup programs the port once more with the rate it
        # stored, discarding input of that moment: the client syncs.
        self.client.sync()
        # Without the right confirmation nothing more is answered, and the
        # line keeps working once the port is back at the old rate (input
        # that arrives while the rate changes is discarded, as on a real
        # line: the client syncs).
        self.client.send(b"PC\r38400\r1200\r")
        self.assertEqual(self.client.receive(4), b"0\r0\r")
        self.assertTrue(self.client.nothing_within(0.5))
        self.client.sync()
        self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])
        # A rate outside the list.
        self.assertEqual(self.lines(b"PC\r12345\r", 2), [b"0\r", b"1\r"])
        self.assertEqual(self.status_word(), DATA_OUT_OF_RANGE)

    def test_remote_and_local_are_acknowledged_without_a_remote_state(self):
        # The simulator has no remote/local task.
        self.assertEqual(self.lines(b"GR\r30\r", 2), [b"0\r", b"0\r"])
        self.assertFalse(self.status() & IS_REMOTE)
        self.assertEqual(self.lines(b"GL\rCV\r", 2), [b"0\r", b"1993.0\r"])
        self.assertFalse(self.status() & IS_REMOTE)

    def test_preset_and_clear_memory_answer_without_a_first_acknowledge(self):
        self.assertEqual(self.lines(b"DS\rCV\r", 2), [b"0\r", b"1993.0\r"])
        self.assertEqual(self.lines(b"CM\rCV\r", 2), [b"0\r", b"1993.0\r"])
        self.assertTrue(self.status() & IS_SWITCHED_ON)

    def test_assertion_messages_none_stored(self):
        # "0" and nothing more: the next answer is the next command's.
        self.assertEqual(self.lines(b"RE\rCV\r", 2), [b"0\r", b"1993.0\r"])

    def test_commands_refused_in_the_wrong_state(self):
        self.assertTrue(self.refused(b"VE"))
        # CL outside the service state: "1" at once, its line not flushed.
        self.assertEqual(self.lines(b"CL\r", 1), [b"1\r"])
        self.assertEqual(self.status_word(), 0)  # a refusal sets no bit
        self.enter_service()
        self.assertTrue(self.refused(b"GL"))
        self.assertEqual(self.lines(b"CL\r9\r", 2), [b"0\r", b"2\r"])


class RefusedLineFlush(Instrument):
    """A refused line whose "#0" starts no sequence a command could take
    does not hold the line: the sync recipe (one CR every 100 ms) is
    answered "0" within its first ten CRs (1 s)."""

    def test_the_sync_recipe_answers_at_its_first_crs(self):
        cases = [
            # "#0" as text: its "length" takes the line's CR; ID then runs.
            (b"ZZ\r#0AB\rID\r", rb"1\r0\rMorva[^\r]*\r"),
            (b"ZZ\r#0\x7f\xff\xff\r", rb"1\r"),
            (b"WT\r#0\xff\xff\xff\r", rb"0\r1\r"),
            (b"ID\r#0\xff\xff\xff\r", rb"0\rMorva[^\r]*\r1\r"),
            # "#0" as text where PS reads its nodes.
            (b"PS\r#0ABC", rb"0\r2\r"),
        ]
        for line, own in cases:
            with self.subTest(line=line):
                self.client.send(line)
                self.assertLessEqual(self.crs_until_synced(own), 10)
                self.drain()
                self.assertTrue(self.status() & IS_SWITCHED_ON)

    def test_a_stray_hash_zero_before_a_cr_leaves_the_next_line_whole(self):
        # What a "#0" right before a CR reads as its block header after the
        # CR is the next line's: every byte of it runs.
        date = b"0\r" + self.ask(b"RD")
        ident = b"0\r" + self.ask(b"ID")
        cases = [
            (b"#0\rRD\r", b"1\r" + date),
            (b"#0\rID\r", b"1\r" + ident),
            (b"ZZ\r#0\rRD\r", b"1\r" + date),
            (b"#0 \rRD\r", b"1\r" + date),
            (b"#0X\rRD\r", b"1\r" + date),
            (b"#0\r\r\r\rRD\r", b"1\r0\r0\r0\r" + date),
            # Where PS reads its nodes, a length no command takes (0x4243)
            # is text too.
            (b"PS\r#0ABC\rID\r", b"0\r2\r" + ident),
        ]
        for line, answer in cases:
            with self.subTest(line=line):
                self.client.send(line)
                self.assertEqual(self.client.receive(len(answer), bound_s=5.0), answer)
                self.assertTrue(self.client.nothing_within(0.3))

    def test_a_block_glued_to_its_header_runs_nothing(self):
        # The block's data hold a line that would read the date.
        glued = b"#0" + kvx_remote.block(1, b"a\rRD\r") + b"\r"
        for header in [b"ZZ", b"CI"]:
            with self.subTest(header=header):
                self.client.send(header + glued)
                self.assertEqual(self.client.receive_until(), b"1\r")
                self.assertTrue(self.client.nothing_within(0.5))

    def test_a_line_that_stops_inside_a_block_waits_for_its_rest(self):
        # The rest comes after a pause: the block ends at its length, and
        # the command line inside it runs nothing.
        rest = b"\rID\r" + bytes(2500 - 3 - 4)
        line = b"ZZ\r#0" + kvx_remote.block(10, b"abc" + rest)
        self.client.send(line[:9])
        self.assertTrue(self.client.nothing_within(0.3))
        self.client.send(line[9:] + b"\r")
        self.assertEqual(self.client.receive_until(), b"1\r")
        self.assertTrue(self.client.nothing_within(0.5))
        # Cut short, then silence: answered at the read's time-out (10 s
        # without a byte), then in step. Wall time, with room for a loaded
        # machine.
        start = time.monotonic()
        self.client.send(b"CI#0\x01\x00\x10abcde")
        self.assertEqual(self.client.receive_until(bound_s=20.0), b"1\r")
        self.assertGreater(time.monotonic() - start, 9.5)
        self.assertTrue(self.client.nothing_within(0.5))
        self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])


class PrintFromThePanel(Instrument):
    def test_a_command_sent_while_the_printer_holds_the_line_waits_for_it(self):
        # STATUS, then its PRINTER soft key: the print job takes the shared
        # line at once.
        for key in [b"11", b"28"]:
            self.assertEqual(self.lines(b"EX\r1990," + key + b"\r", 2), [b"0\r", b"0\r"])
        self.client.send(b"IS\r")
        self.assertEqual(self.client.receive_until(), b"0\r")
        int(self.client.receive_until())
        # Answered once the printer gave the line back: the page is written.
        self.assertTrue(os.path.exists(os.path.join(self.program.root.name, "c", "tmp", "print.prt")))
        self.assertEqual(self.lines(b"CV\r", 1), [b"1993.0\r"])


class InStandby(Instrument):
    OPTIONS = ("--virtual-clock", "--remote=pty")

    def test_query_refused_then_switched_on(self):
        self.assertTrue(self.status() & IS_STANDBY)
        self.assertTrue(self.refused(b"QS"))
        self.assertEqual(self.lines(b"SO\r", 1), [b"0\r"])
        word = self.wait_for_status(IS_SWITCHED_ON)
        self.assertFalse(word & IS_STANDBY)


class AnotherServiceWord(Instrument):
    FLASH_FILES = {"factory.ini": b"service_word = fieldwork\n"}

    def test_the_factory_word_replaces_the_default(self):
        self.assertEqual(self.lines(b"EM\rservicework\r", 2), [b"0\r", b"2\r"])
        self.assertFalse(self.status() & IS_SERVICE)
        self.enter_service(b"fieldwork")


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
