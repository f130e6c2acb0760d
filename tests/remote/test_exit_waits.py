"""Black-box tests of the exit while the firmware waits: kvx3sim-headless
on the real clock, as a user runs it, a PC client on its pty, and SIGTERM
while a remote command is in the middle of its work. The exit must write
the dataset and cable files and end with 0, whatever the sweep engine, the
remote loop or a viewer waits for at that moment."""

import os
import struct
import sys
import time
import unittest

import kvx_remote

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "kvx3sim-headless"

# How long the instrument runs before the command: switched on, its first
# sweeps done.
SETTLE_S = 3.0


class ExitDuringAWait(unittest.TestCase):
    def run_and_stop(self, before_stop, settle_s=SETTLE_S):
        """Starts the program switched on, syncs, lets it settle, runs
        `before_stop(client)` and sends SIGTERM at once; the exit code and
        the standard error text, and whether the files were written."""
        with kvx_remote.Headless(PROGRAM, "--power-on", "--remote=pty") as program:
            client = kvx_remote.RemoteClient(program.read_remote_line())
            try:
                client.sync(tries=30)
                time.sleep(settle_s)
                before_stop(client)
                program.terminate()
                code, err = program.wait(bound_s=20)
            finally:
                client.close()
            flash = os.path.join(program.root.name, "FLASH")
            written = [name for name in ("cable.bin", "dset.bin")
                       if os.path.exists(os.path.join(flash, name))]
            return code, err, written

    def check_clean_exit(self, before_stop, settle_s=SETTLE_S):
        code, err, written = self.run_and_stop(before_stop, settle_s)
        self.assertNotIn("ASSERT", err)
        self.assertEqual(code, 0, err)
        self.assertEqual(written, ["cable.bin", "dset.bin"])

    def test_exit_while_a_trace_transfer_waits_for_its_sweep(self):
        # QW 'A' holds the sweep until the next complete one; the viewers
        # hand the trace over waiting for a frame.
        for _ in range(2):
            self.check_clean_exit(lambda client: client.send(b"QW\r'A'\r"))

    def test_exit_after_three_trace_requests(self):
        self.check_clean_exit(lambda client: client.send(b"QW\r'A'\rQW\r'A'\rQW\r'A'\r"))

    def test_exit_while_the_setup_is_sent(self):
        self.check_clean_exit(lambda client: client.send(b"QS\r"))

    def test_exit_while_a_slow_sweep_runs_and_a_trace_waits_for_it(self):
        def slow_then_trace(client):
            client.send(b"QS\r")
            self.assertEqual(client.receive_until(), b"0\r")
            self.assertEqual(client.receive(2), b"#0")
            nodes = {}
            while True:
                head = client.receive(3)
                body = client.receive(head[1] * 256 + head[2] + 1)
                nodes[head[0] & 0x7F] = body[:-1]
                if head[0] & 0x80:
                    break
            self.assertEqual(client.receive(1), b"\r")
            # Sweep time 5 s, set by hand.
            slow = nodes[13][:2] + b"\x00" + struct.pack(">d", 5.0)
            data = bytes([0x80 | 13, 0, len(slow)]) + slow + bytes([sum(slow) & 0xFF])
            client.send(b"PS\r#0" + data + b"\r")
            self.assertEqual(client.receive_until(), b"0\r")
            self.assertEqual(client.receive_until(), b"0\r")
            time.sleep(0.5)
            client.send(b"QW\r'A'\r")
        self.check_clean_exit(slow_then_trace)


if __name__ == "__main__":
    unittest.main()
