"""Black-box tests of the remote-control framing and command loop: the test
build of kvx3sim-headless on the virtual clock, a client on its pty; the
cases of a pause inside a block on the real clock too."""

import sys
import time
import unittest

import kvx_remote

PROGRAM = None

# A block whose data hold a command line; the point inside it where the
# client pauses.
COMMAND_IN_DATA = kvx_remote.block(1, b"ab\rNA\rcd")
PAUSED = [
    # (header, line before the pause, after it, the line's one answer)
    (b"ES", b"#0" + COMMAND_IN_DATA[:5], COMMAND_IN_DATA[5:] + b"\r", b"0\r2\r"),
    (b"ES", b"#0" + COMMAND_IN_DATA[:-1], COMMAND_IN_DATA[-1:] + b"\r", b"0\r2\r"),
    (b"ES", b"#0" + kvx_remote.block(2, b"x", last=False)[:2],
     kvx_remote.block(2, b"x", last=False)[2:] + COMMAND_IN_DATA + b"\r", b"0\r2\r"),
    (b"ZZ", b"#0" + COMMAND_IN_DATA[:5], COMMAND_IN_DATA[5:] + b"\r", b"1\r"),
]


class Client(unittest.TestCase):
    OPTIONS = ("--virtual-clock", "--remote=pty")

    def setUp(self):
        self.program = kvx_remote.Headless(PROGRAM, *self.OPTIONS)
        self.addCleanup(self.program.close)
        path = self.program.read_remote_line()
        self.client = kvx_remote.RemoteClient(path)
        self.addCleanup(self.client.close)
        self.client.sync()

    def check_a_pause_inside_a_block_ends_nothing(self):
        # The line's one answer, and its block's data ran nothing: the next
        # command is answered in step.
        for header, before, after, answer in PAUSED:
            with self.subTest(header=header, before=before):
                self.client.send(header + b"\r" + before)
                time.sleep(0.3)
                self.client.send(after)
                self.assertEqual(self.client.receive(len(answer)), answer)
                self.assertTrue(self.client.nothing_within(0.3))
                self.assertEqual(self.client.command(b"NA"), b"0\r")


class PausesOnTheRealClock(Client):
    OPTIONS = ("--remote=pty",)

    def test_a_pause_inside_a_block_ends_nothing(self):
        self.check_a_pause_inside_a_block_ends_nothing()


class FramingOverThePty(Client):
    def test_a_pause_inside_a_block_ends_nothing(self):
        self.check_a_pause_inside_a_block_ends_nothing()

    def test_a_length_no_command_takes_is_text_where_blocks_are_read(self):
        # Answered at once with the format bit, and the next line (ST,
        # which reports the bit) runs whole.
        cases = [
            (b"EB\r#0ABC\rST\r", b"0\r1\r2\r"),
            (b"ES\r#0ABC\rST\r", b"0\r2\r2\r"),
            (b"ES\r#0ABC and on\rST\r", b"0\r2\r2\r"),
            (b"ES\r#0A\rST\r", b"0\r2\r2\r"),
            (b"ES\r#0" + kvx_remote.block(1, b"x", last=False) + b"ABC\rST\r", b"0\r2\r2\r"),
        ]
        for line, answer in cases:
            with self.subTest(line=line):
                start = time.monotonic()
                self.client.send(line)
                self.assertEqual(self.client.receive(len(answer)), answer)
                self.assertLess(time.monotonic() - start, 2.0)
                self.assertTrue(self.client.nothing_within(0.3))
                self.assertEqual(self.client.command(b"NA"), b"0\r")

    def test_empty_command_and_unknown_header(self):
        self.assertEqual(self.client.command(b""), b"0\r")
        # An unknown header is answered after the line that follows it.
        self.client.send(b"ZZ\r")
        self.assertTrue(self.client.nothing_within(0.3))
        self.client.send(b"some parameters\r")
        self.assertEqual(self.client.receive_until(), b"1\r")
        self.assertEqual(self.client.command(b"ST"), b"1\r")
        self.assertEqual(self.client.command(b"ST"), b"0\r")

    def test_blocks_are_echoed_and_a_bad_checksum_is_reported(self):
        self.assertEqual(self.client.command(b"EB"), b"0\r")
        # The parameter line goes only after the "0".
        sequence = b"#0" + kvx_remote.block(1, [0, 13, 27, 255], last=False) + \
            kvx_remote.block(2, list(range(200)))
        self.client.send(sequence + b"\r")
        self.assertEqual(self.client.receive(len(sequence) + 1), sequence + b"\r")
        self.assertEqual(self.client.command(b"ST"), b"0\r")

        self.assertEqual(self.client.command(b"EB"), b"0\r")
        bad = bytearray(b"#0" + kvx_remote.block(5, [1, 2, 3]))
        bad[-1] ^= 0xFF
        self.client.send(bytes(bad) + b"\r")
        self.assertEqual(self.client.receive_until(), b"1\r")
        self.assertEqual(self.client.command(b"ST"), b"16384\r")

    def test_numbers_are_echoed_locale_free(self):
        self.assertEqual(self.client.command(b"EN"), b"0\r")
        self.client.send(b"+1.5e-3 \r")
        self.assertEqual(self.client.receive_until(), b"1.5000000000000000e-03\r")

    def test_escape_inside_a_header_is_ignored(self):
        self.assertEqual(self.client.command(b"S\x1bT"), b"0\r")

    def test_a_client_that_closes_and_reopens_finds_the_line_working(self):
        self.client.close()
        self.client = kvx_remote.RemoteClient(self.program.remote_path)
        # A new client syncs as every client does: the line may still be
        # discarding what the last one left.
        self.client.sync()
        self.assertEqual(self.client.command(b""), b"0\r")
        self.assertEqual(self.client.command(b"NA"), b"0\r")

    def test_an_assertion_ends_the_program_with_1_and_its_message(self):
        self.client.send(b"AS\r")
        code, err = self.program.wait()
        self.assertEqual(code, 1)
        self.assertIn("remote test assertion", err)

    def test_a_halted_firmware_ends_the_program_with_1_and_its_message(self):
        # With the exit-on-assertion flag cleared the firmware halts and the
        # program runs on; its end, at a stop signal, still reports the halt.
        # Only the exit path, which runs at the signal, says "has halted":
        # a program that had ended at the assertion itself would not.
        self.assertEqual(self.client.command(b"NX"), b"0\r")
        self.client.send(b"AS\r")
        # The halted command answers nothing; the pause only lets the
        # assertion come before the signal.
        self.assertTrue(self.client.nothing_within(1.0))
        self.program.terminate()
        code, err = self.program.wait()
        self.assertEqual(code, 1, err)
        self.assertIn("the firmware has halted: ASSERT: (framing_table_main.cpp", err)
        self.assertIn("remote test assertion", err)

    def test_sigterm_ends_the_program_with_0(self):
        self.program.terminate()
        code, _ = self.program.wait()
        self.assertEqual(code, 0)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
