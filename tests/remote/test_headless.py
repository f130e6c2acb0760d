"""Black-box tests of kvx3sim-headless itself: runs, captures, options."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import kvx_remote

PROGRAM = None


def process_cpu_s(pid):
    """CPU time (user and system) a process has used so far, in seconds."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class HeadlessProgram(unittest.TestCase):
    def run_capture(self, folder):
        path = os.path.join(folder, "out.png")
        with kvx_remote.Headless(PROGRAM, "--virtual-clock", "--power-on", "--run-for=5",
                                 "--capture=" + path) as program:
            code, err = program.wait(120)
        self.assertEqual(code, 0, err)
        with open(path, "rb") as capture:
            return capture.read()

    def test_a_run_on_the_virtual_clock_captures_the_same_png_twice(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        first = self.run_capture(folder)
        check = subprocess.run(["pngcheck", os.path.join(folder, "out.png")],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertEqual(self.run_capture(folder), first)

    def test_a_normal_run_prints_nothing_on_standard_error(self):
        # The switch-on beeps. A sound configuration without devices makes
        # every machine one without sound, where opening a device would
        # print the sound library's complaints: the program opens none.
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        config = os.path.join(folder, "no_devices.conf")
        open(config, "w").close()
        env = dict(os.environ, ALSA_CONFIG_PATH=config)
        with kvx_remote.Headless(PROGRAM, "--virtual-clock", "--power-on", "--run-for=5",
                                 env=env) as program:
            code, err = program.wait(120)
        self.assertEqual(code, 0, err)
        self.assertEqual(err, "")

    def test_a_bad_option_prints_the_usage_and_exits_with_2(self):
        for option in ["--no-such-option", "--run-for=soon", "--remote="]:
            result = subprocess.run([PROGRAM, option], capture_output=True, text=True, timeout=60)
            self.assertEqual(result.returncode, 2, option)
            self.assertIn("usage:", result.stderr)

    def test_help_prints_the_usage_on_standard_output_and_exits_with_0(self):
        for arguments in [["--help"], ["-h"], ["--virtual-clock", "--help"]]:
            result = subprocess.run([PROGRAM] + arguments, capture_output=True, text=True,
                                    timeout=60)
            self.assertEqual(result.returncode, 0, arguments)
            self.assertIn("usage:", result.stdout)
            for option in ["--virtual-clock", "--run-for=SECONDS", "--itt", "--help"]:
                self.assertIn(option, result.stdout)
            self.assertEqual(result.stderr, "")

    def test_on_the_real_clock_the_line_answers_and_a_signal_ends_the_program(self):
        # Only the real clock gives the line's pump a thread of its own (the
        # ThreadSanitizer build watches it). Every wait ends with its answer.
        with kvx_remote.Headless(PROGRAM, "--remote=pty") as program:
            client = kvx_remote.RemoteClient(program.read_remote_line())
            try:
                client.sync(tries=60)
                self.assertEqual(client.command(b"IS"), b"0\r")
                self.assertTrue(client.receive_until(b"\r").strip().isdigit())
            finally:
                client.close()
            program.terminate()
            code, err = program.wait()
        self.assertEqual(code, 0, err)

    def test_on_the_real_clock_input_beyond_the_receive_ring_waits_without_a_busy_pump(self):
        # A PC that sends far ahead: what the port's 4096-byte receive ring
        # cannot take yet stays on the device until the firmware reads. The
        # program meanwhile costs a few per cent of a core, not a whole one
        # (a pump that looked at that input at every turn spun), and the
        # line still answers once the firmware has worked through it.
        with kvx_remote.Headless(PROGRAM, "--remote=pty") as program:
            client = kvx_remote.RemoteClient(program.read_remote_line())
            try:
                client.sync(tries=60)
                client.send(b"IS\r" * 3000)
                before = process_cpu_s(program.process.pid)
                start = time.monotonic()
                time.sleep(2.0)
                share = (process_cpu_s(program.process.pid) - before) / (time.monotonic() - start)
                self.assertLess(share, 0.5)
            finally:
                client.close()
            program.terminate()
            code, err = program.wait()
        self.assertEqual(code, 0, err)

    def test_a_remote_device_that_does_not_open_exits_with_2(self):
        env = dict(os.environ, KVX3SIM_REMOTE="/nonexistent/tty")
        result = subprocess.run([PROGRAM, "--virtual-clock"], capture_output=True, text=True,
                                timeout=60, env=env)
        self.assertEqual(result.returncode, 2)
        self.assertIn("/nonexistent/tty", result.stderr)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
