"""Black-box tests of kvx3sim-headless on the virtual clock with a client
that sends ahead, pauses, stops reading and comes back: the instrument's
clock follows the client's pauses (rounded to 0.1 s) and nothing else, the
program does not spin while it waits, two runs of one script answer the same
bytes, and a new client that syncs reads only its own answers.

Figures are read from the instrument itself (RT) or from the process's CPU
ticks in /proc over a fixed wall window; every answer is read by its shape,
never by a quiet line."""

import os
import signal
import subprocess
import sys
import time
import unittest

import kvx_remote

PROGRAM = None
OPTIONS = ("--virtual-clock", "--power-on", "--remote=pty")
LAST = 0x80
TICKS_PER_S = os.sysconf("SC_CLK_TCK")


# ---- reading answers by their shape

def ack(client):
    return client.receive_until()


def sequence(client):
    """A block sequence, "#0" to the block with the last-block bit."""
    raw = client.receive(2)
    if raw != b"#0":
        raise AssertionError("no block sequence: %r" % raw)
    while True:
        head = client.receive(3)
        raw += head + client.receive(head[1] * 256 + head[2] + 1)
        if head[0] & LAST:
            return raw


def lines(count):
    return lambda client: b"".join(client.receive_until() for _ in range(count))


def acks_then_sequence(count):
    def read(client):
        raw = b"".join(ack(client) for _ in range(count))
        return raw + sequence(client) + client.receive(1)
    return read


def dataset(client):
    """QD: two acknowledges, the header up to its nodes, the nodes, and the
    records separated by ',' up to the CR."""
    raw = ack(client) + ack(client)
    while not raw.endswith(b",#0"):
        raw += client.receive(1)
    while True:
        head = client.receive(3)
        raw += head + client.receive(head[1] * 256 + head[2] + 1)
        if head[0] & LAST:
            break
    while True:
        raw += client.receive(1)
        if raw.endswith(b"\r"):
            return raw
        raw += sequence(client)


def screen(client):
    """QP and every block of the image, asked for one at a time."""
    raw = ack(client) + sequence(client) + client.receive(1)
    size = client.receive_until(b",")
    raw += size
    while True:
        client.send(b"0\r")
        raw += ack(client)
        block = client.receive(5)
        raw += block + client.receive(block[3] * 256 + block[4] + 1) + client.receive(1)
        if block[2] & LAST:
            return raw


class SlowReader:
    """A client that takes an answer in pieces of `piece` bytes with `gap_s`
    between them, as one that drains a long answer on a loaded host: each gap
    is shorter than a step of the pacing, all of them together far longer."""

    def __init__(self, client, watch, piece=100, gap_s=0.03):
        self.client = client
        self.watch = watch
        self.piece = piece
        self.gap_s = gap_s
        self.taken = 0

    def receive(self, count):
        data = b""
        while len(data) < count:
            if self.taken and self.taken % self.piece == 0:
                # A gap stays shorter than a step less its lead.
                self.watch.until(time.monotonic() + self.gap_s, room_s=0.04)
            n = min(count - len(data), self.piece - self.taken % self.piece)
            data += self.client.receive(n)
            self.taken += n
        return data

    def receive_until(self, terminator=b"\r"):
        data = b""
        while not data.endswith(terminator):
            data += self.receive(1)
        return data


class BusyHost:
    """Two of the host's CPUs shared by this process, the programs it starts
    meanwhile and eight busy loops: a loaded host for the client and the
    program alike."""

    LOOPS = 8

    def __enter__(self):
        self.saved = os.sched_getaffinity(0)
        os.sched_setaffinity(0, sorted(self.saved)[:2])
        self.loops = [subprocess.Popen(["sh", "-c", "while :; do :; done"])
                      for _ in range(self.LOOPS)]
        return self

    def __exit__(self, *exc):
        for loop in self.loops:
            loop.kill()
            loop.wait()
        os.sched_setaffinity(0, self.saved)


def until(moment):
    left = moment - time.monotonic()
    if left > 0:
        time.sleep(left)


# The pacing's room: a pause counts its whole steps from 20 ms short of a
# step to 80 ms past it, and a client that answers at once may be 80 ms
# late. Each of the client's moments below keeps well inside its room.
STEP_ROOM_S = 0.08
PAUSE_ROOM_S = 0.05
# The program's room is what the step's room leaves it: a program that
# waited for a CPU from the client's bytes to the first byte of their answer
# longer than the room less the client's lateness at those bytes and its own
# wait to read the last answer (the program's pause began before that read)
# may have taken the bytes in only after the next step came due. Its waits
# while it works on an answer cost no firmware time. HOLD_SLACK_S is kept
# for the program's own way from its wake to its look.
HOLD_SLACK_S = 0.01
ROUND_TRIES = 4


def cpu_waits(pid):
    """Per thread of process `pid`, the time it has spent runnable, waiting
    for a CPU, in s (the host holding it off); empty once it has ended."""
    tasks = "/proc/%d/task" % pid
    try:
        names = os.listdir(tasks)
    except FileNotFoundError:
        return {}
    waits = {}
    for name in names:
        try:
            with open("%s/%s/schedstat" % (tasks, name)) as f:
                waits[name] = int(f.read().split()[1]) / 1e9
        except (FileNotFoundError, ProcessLookupError):
            pass  # the thread ended meanwhile
    return waits


class HostWatch:
    """Whether the host kept the round's timing: each of the client's
    moments came within the room the round's promise allows it, and over
    each watched stretch (the client's bytes to the first byte of their
    answer) the program's longest wait for a CPU, the client's lateness
    and its wait to read the last answer left the program its room. A round
    the host did not keep says nothing about the program: it is run again."""

    def __init__(self, pid):
        self.pid = pid
        self.kept = True
        self.latest = 0.0  # the client's largest lateness, s
        self.late = 0.0  # its lateness at its last moment, s
        self.lag = 0.0  # its wait for a CPU to read the last answer, s
        self.longest_lag = 0.0
        self.held = 0.0  # the program's longest wait for a CPU over one stretch, s
        self.waits = {}
        self.own_waits = cpu_waits(os.getpid())
        self.room_s = STEP_ROOM_S
        self.read_at = time.monotonic()

    def note(self, late_s, room_s=PAUSE_ROOM_S):
        self.late = late_s
        self.latest = max(self.latest, late_s)
        self.kept = self.kept and late_s <= room_s

    def read(self):
        """The client has just read an answer: its pauses count from here."""
        self.read_at = time.monotonic()
        own = cpu_waits(os.getpid())
        self.lag = sum(w - self.own_waits.get(name, 0.0) for name, w in own.items())
        self.longest_lag = max(self.longest_lag, self.lag)
        self.own_waits = own

    def begin(self, room_s=STEP_ROOM_S):
        """A watched stretch of the program begins (the client's bytes
        have just gone out); `room_s`: how long the program may take to
        take them in, from the client's last moment."""
        self.waits = cpu_waits(self.pid)
        self.own_waits = cpu_waits(os.getpid())
        self.room_s = room_s

    def end(self):
        """The watched stretch is over: how long a thread of the program
        waited for a CPU over it is noted against its room."""
        waits = cpu_waits(self.pid)
        # A thread started within the stretch waited all of its time there.
        held = max([w - self.waits.get(name, 0.0) for name, w in waits.items()], default=0.0)
        self.held = max(self.held, held)
        self.kept = self.kept and held + self.late + self.lag <= self.room_s - HOLD_SLACK_S

    def answered(self, client):
        """Once the first byte of an answer waits for `client` (unread):
        the stretch from its bytes is over."""
        client.nothing_within(kvx_remote.ANSWER_BOUND_S)
        self.end()

    def missed(self):
        """How the host missed the round: "late L ms, lag G ms, held H ms"."""
        return "late %d ms, lag %d ms, held %d ms" % (
            round(1000 * self.latest), round(1000 * self.longest_lag), round(1000 * self.held))

    def pause(self, pause_s):
        """Waits until `pause_s` after the last read (none: goes on at
        once), and notes how late that came."""
        moment = self.read_at + pause_s
        until(moment)
        self.note(time.monotonic() - moment)

    def until(self, moment, room_s=PAUSE_ROOM_S):
        until(moment)
        self.note(time.monotonic() - moment, room_s)


def kept_rounds(test, run_round):
    """Runs `run_round()` (its runs, each a result and its watch) until the
    host kept every run of it, at most ROUND_TRIES times; the results. Says
    how often it ran again, and skips when the host never kept a round."""
    missed = []
    for _ in range(ROUND_TRIES):
        runs = run_round()
        if all(watch.kept for _, watch in runs):
            if missed:
                print("%s: run again %d times, the host missed: %s" % (
                    test.id().split(".")[-1], len(missed), "; ".join(missed)), file=sys.stderr)
            return [result for result, _ in runs]
        missed.append(" / ".join(watch.missed() for _, watch in runs))
    test.skipTest("the host never kept the round's timing in %d tries: %s" % (
        ROUND_TRIES, "; ".join(missed)))


def seconds_of(rt_answer):
    """The time of day of RT's answer ("0" CR and hh,mm,ss CR), in s."""
    hour, minute, second = (int(v) for v in rt_answer.split(b"\r")[-2].split(b","))
    return hour * 3600 + minute * 60 + second


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def cpu_share(pid, window_s):
    """The process's share of one core over `window_s` of wall time."""
    before = cpu_ticks(pid)
    start = time.monotonic()
    time.sleep(window_s)
    used = cpu_ticks(pid) - before
    return used / TICKS_PER_S / (time.monotonic() - start)


def cpu_bound(release_share):
    """The bound on a CPU share: the target of a release build, five times it
    for an AddressSanitizer build and ten times it for a ThreadSanitizer one,
    whose checks multiply the firmware's own work that runs on while the
    client waits (the sweep) and every host call of the line's pump.
    Spinning is far above all three."""
    with open(PROGRAM, "rb") as f:
        image = f.read()
    if b"__tsan_init" in image:
        return release_share * 10
    return release_share * (5 if b"__asan_init" in image else 1)


class Session:
    """One program and its client, synchronised by one CR and its answer:
    the line's path is printed once the firmware reads the line, so the CR
    is never discarded and the start repeats."""

    def __init__(self):
        self.program = kvx_remote.Headless(PROGRAM, *OPTIONS)
        self.client = kvx_remote.RemoteClient(self.program.read_remote_line())
        self.client.send(b"\r")
        if self.client.receive(2) != b"0\r":
            raise AssertionError("no answer to the first CR")

    def clock(self):
        self.client.send(b"RT\r")
        return seconds_of(lines(2)(self.client))

    def close(self):
        self.client.close()
        self.program.close()


class SentAhead(unittest.TestCase):
    COUNT = 200

    def setUp(self):
        self.session = Session()
        self.addCleanup(self.session.close)

    def round(self, unread_s):
        """COUNT × QS and an RT in one write, nothing read for `unread_s`,
        then every answer: the instrument's clock over the round, the wall
        time from the write to the last answer, the CPU share while nothing
        was read."""
        client = self.session.client
        before = self.session.clock()
        start = time.monotonic()
        client.send(b"QS\r" * self.COUNT + b"RT\r")
        share = None
        if unread_s:
            time.sleep(1.0)
            share = cpu_share(self.session.program.process.pid, unread_s - 2.0)
            time.sleep(max(0.0, unread_s - (time.monotonic() - start)))
        for _ in range(self.COUNT):
            acks_then_sequence(1)(client)
        after = seconds_of(lines(2)(client))
        return after - before, time.monotonic() - start, share

    def test_a_client_that_does_not_read_keeps_the_clock_to_the_wall_and_the_process_idle(self):
        # The commands' own work, answered at once, then the same while the
        # client reads nothing for 10 s: the transmit ring fills and the
        # firmware waits for its client, at the wall clock's pace.
        own, _, _ = self.round(0)
        paced, wall, share = self.round(10.0)
        print("200 QS unread 10 s: clock %+d s over the own work %d s, wall %.1f s, "
              "CPU %.2f %%" % (paced - own, own, wall, 100 * share), file=sys.stderr)
        self.assertLess(share, cpu_bound(0.02))
        # Each RT reads whole seconds: 1 s of slack for the two readings.
        self.assertLessEqual(paced - own, wall + 1 + 1)
        self.assertGreaterEqual(paced - own, 8)


class Halted(unittest.TestCase):
    def test_a_halted_firmware_waits_without_spinning_with_and_after_its_client(self):
        session = Session()
        self.addCleanup(session.close)
        client = session.client
        for line in [b"EX\r2777,0\r", b"EM\rservicework\r", b"EX\r2666\r"]:
            client.send(line)
            self.assertEqual([ack(client), ack(client)], [b"0\r", b"0\r"])
        # Bytes the halted firmware never reads.
        client.send(b"ID\r" * 10)
        pid = session.program.process.pid
        with_client = cpu_share(pid, 4.0)
        client.close()
        closed = cpu_share(pid, 4.0)
        print("halted: CPU %.2f %% with the client, %.2f %% after it closed"
              % (100 * with_client, 100 * closed), file=sys.stderr)
        self.assertLess(with_client, cpu_bound(0.01))
        self.assertLess(closed, cpu_bound(0.01))
        self.assertIsNone(session.program.process.poll())


class ANewClientInStep(unittest.TestCase):
    def leave_answers_unread(self, client):
        """Sends 50 QW ahead, reads 4 KB of their answers and leaves more
        waiting unread on the line."""
        client.send(b"QW\r'A'\r" * 50)
        client.receive(4096)
        deadline = time.monotonic() + kvx_remote.ANSWER_BOUND_S
        while client.port.in_waiting < 4000:
            self.assertLess(time.monotonic(), deadline, "the answers stopped")
            client.nothing_within(0.01)

    def leave_an_answer_unread(self, client):
        """An ID whose whole answer waits unread on the line: the firmware
        has nothing more to send this client."""
        client.send(b"ID\r")
        deadline = time.monotonic() + kvx_remote.ANSWER_BOUND_S
        waiting = -1
        while client.port.in_waiting <= 2 or client.port.in_waiting != waiting:
            self.assertLess(time.monotonic(), deadline, "no answer to ID")
            waiting = client.port.in_waiting
            time.sleep(0.05)

    def leave_a_command_waiting(self, client):
        """A QW whose line never comes: the firmware waits for it."""
        client.send(b"QW\r")
        self.assertEqual(ack(client), b"0\r")

    def test_a_new_client_reads_only_its_own_answers_after_its_sync(self):
        """Whatever the last client left running (answers unread, commands
        still answering, a command waiting for its line), a new client that
        discards its input at its open and syncs reads the answers to its
        own commands and nothing else."""
        cases = [(self.leave_an_answer_unread, 0.0), (self.leave_answers_unread, 0.0),
                 (self.leave_answers_unread, 2.0), (self.leave_a_command_waiting, 2.0)]
        for leave, later_s in cases:
            with self.subTest(leave=leave.__name__, later_s=later_s):
                [(rd, cr, quiet)] = kept_rounds(self, lambda: [self.new_client(leave, later_s)])
                self.assertEqual(rd, b"0\r2001,1,1\r")
                self.assertEqual(cr, b"0\r")
                self.assertTrue(quiet, "a byte after the new client's answers")

    def new_client(self, leave, later_s):
        """What a new client reads after its sync, `later_s` after the last
        one left as `leave` does: RD's answer, a CR's and whether the line
        then kept quiet for 0.3 s; and the host's watch over it. The sync
        takes 0.3 s without a byte for the end of what came before: a
        program that waited for a CPU near a third of that meanwhile is not
        kept."""
        session = Session()
        try:
            leave(session.client)
            session.client.close()
            if later_s:
                time.sleep(later_s)
            client = kvx_remote.RemoteClient(session.program.remote_path)
            try:
                watch = HostWatch(session.program.process.pid)
                watch.begin(room_s=0.1)
                client.sync_after_another()
                client.send(b"RD\r")
                rd = lines(2)(client)
                client.send(b"\r")
                cr = client.receive(2)
                quiet = client.nothing_within(0.3)
                watch.end()
                return (rd, cr, quiet), watch
            finally:
                client.close()
        finally:
            session.close()


class PausesCountFromTheClientsRead(unittest.TestCase):
    """A pause of the client runs from the moment it could act: after it has
    read the answer, not from the program's write of it, nor from the
    moment the program sees the wait. The client reads each of three long
    answers, then sleeps 0.3 s before its next command: the figure is the
    instrument's clock (RT) and the answers' bytes, the same whichever way
    the client reads (a reading of 0.7 s counted as a pause would put the
    clock 2 s further)."""

    PAUSE_S = 0.3

    def run_queries(self, slow):
        session = Session()
        watch = HostWatch(session.program.process.pid)
        try:
            client = session.client
            reader = SlowReader(client, watch) if slow else client
            watch.pause(0.0)
            client.send(b"RT\r")
            watch.begin()
            watch.answered(client)
            answers = [lines(2)(client)]
            watch.read()
            for _ in range(3):
                # 2.5 KB, taken in 0.7 s by the slow reader.
                client.send(b"QW\r'A'\r")
                watch.begin()
                watch.answered(client)
                answers.append(acks_then_sequence(2)(reader))
                watch.read()
                watch.pause(self.PAUSE_S)
            client.send(b"RT\r")
            watch.begin()
            watch.answered(client)
            answers.append(lines(2)(client))
            return answers, watch
        finally:
            session.close()

    def test_a_client_that_drains_long_answers_slowly_costs_no_time(self):
        at_once, slowly = kept_rounds(
            self, lambda: (self.run_queries(slow=False), self.run_queries(slow=True)))
        print("3 long answers and pauses of %.1f s: clock %d s at once, %d s slowly" % (
            self.PAUSE_S, seconds_of(at_once[-1]) - seconds_of(at_once[0]),
            seconds_of(slowly[-1]) - seconds_of(slowly[0])), file=sys.stderr)
        self.assertEqual(at_once[-1], slowly[-1], "the clock after the queries")
        self.assertEqual(at_once, slowly)


class HeldOffProgram(unittest.TestCase):
    """A program held off the CPU over a step's due time and the client's
    bytes after it (stopped by SIGSTOP from 0.25 s to 0.35 s of a pause of
    0.3 s: the third step is due at 0.28 s, the bytes come at 0.30 s)
    counts the pause whole: the instrument's clock reads as in a run that
    nobody stopped."""

    PAUSES = 15

    def clock_over_pauses(self, stop):
        session = Session()
        pid = session.program.process.pid
        watch = HostWatch(pid)
        try:
            client = session.client
            watch.pause(0.0)
            client.send(b"RT\r")
            watch.begin()
            watch.answered(client)
            first = lines(2)(client)
            watch.read()
            for _ in range(self.PAUSES):
                read = watch.read_at
                try:
                    if stop:
                        # Before the third step is due (0.28 s).
                        watch.until(read + 0.25, room_s=0.02)
                        os.kill(pid, signal.SIGSTOP)
                    watch.until(read + 0.30)
                    client.send(b"RT\r")
                    # Stopped, the program has from 0.35 s till 0.38 s.
                    watch.begin(room_s=0.03 if stop else STEP_ROOM_S)
                    if stop:
                        # Before the fourth step is due (0.38 s).
                        watch.until(read + 0.35, room_s=0.02)
                finally:
                    if stop:
                        os.kill(pid, signal.SIGCONT)
                # After the stop the program has till 0.38 s to run the
                # third step and take the RT in: its waits for a CPU
                # from the RT's bytes to its answer count.
                watch.answered(client)
                last = lines(2)(client)
                watch.read()
            return (first, last), watch
        finally:
            session.close()

    def test_a_stop_over_a_due_step_and_the_clients_bytes_loses_no_step(self):
        free, stopped = kept_rounds(
            self, lambda: (self.clock_over_pauses(stop=False), self.clock_over_pauses(stop=True)))
        print("%d pauses of 0.3 s: clock %d s free, %d s stopped" % (
            self.PAUSES, seconds_of(free[1]) - seconds_of(free[0]),
            seconds_of(stopped[1]) - seconds_of(stopped[0])), file=sys.stderr)
        self.assertEqual(free, stopped)


class FirstByte(unittest.TestCase):
    # The program waits this long of wall time from its start for a
    # client's first byte before its clock runs without one.
    FIRST_BYTE_BOUND_S = 10.0

    def first_clock(self, delay_s):
        """The instrument's clock at the first command of a client that
        opens the line and waits `delay_s` before its first byte, and the
        host's watch over it."""
        started = time.monotonic()
        program = kvx_remote.Headless(PROGRAM, *OPTIONS)
        try:
            client = kvx_remote.RemoteClient(program.read_remote_line())
            try:
                time.sleep(delay_s)
                watch = HostWatch(program.process.pid)
                # A start and a wait that together pass the program's bound
                # are a client that never spoke.
                watch.note(time.monotonic() - started - self.FIRST_BYTE_BOUND_S, room_s=0.0)
                client.send(b"\r")
                watch.begin()
                watch.answered(client)
                self.assertEqual(client.receive(2), b"0\r")
                watch.read()
                watch.pause(0.0)
                client.send(b"RT\r")
                watch.begin()
                watch.answered(client)
                answer = lines(2)(client)
                return answer, watch
            finally:
                client.close()
        finally:
            program.close()

    def test_the_wait_before_the_clients_first_byte_takes_no_time(self):
        # When the client opened the line and wrote its first byte is no
        # pause of it: the first command finds the clock where it would at once.
        at_once, later = kept_rounds(self, lambda: (self.first_clock(0.0), self.first_clock(3.0)))
        self.assertEqual(at_once, later)


class RunsRepeat(unittest.TestCase):
    """The same script run twice at one pacing answers the same bytes,
    traces, datasets and the screen included, and saves the same dataset
    file."""

    SCRIPT = [
        (b"RT\r", lines(2)),
        (b"QW\r'A'\r", acks_then_sequence(2)),
        (b"QW\r'A'\r", acks_then_sequence(2)),
        (b"QM\r", acks_then_sequence(1)),
        (b"QS\r", acks_then_sequence(1)),
        (b"QD\r''\r", dataset),
        (b"QP\r", screen),
        (b"QW\r'A'\r", acks_then_sequence(2)),
        (b"RT\r", lines(2)),
    ]

    def run_script(self, pauses):
        session = Session()
        watch = HostWatch(session.program.process.pid)
        try:
            answers = []
            for index, (command, read) in enumerate(self.SCRIPT):
                watch.pause(pauses[index % len(pauses)])
                session.client.send(command)
                watch.begin()
                watch.answered(session.client)
                answers.append(read(session.client))
                watch.read()
            session.client.close()
            session.program.terminate()
            code, err = session.program.wait()
            self.assertEqual(code, 0, err)
            with open(os.path.join(session.program.root.name, "FLASH", "dset.bin"), "rb") as f:
                answers.append(f.read())
            return answers, watch
        finally:
            session.close()

    def test_two_runs_at_one_pacing_answer_the_same_bytes(self):
        for pauses in [(0.0,), (0.3, 1.0)]:
            with self.subTest(pauses=pauses):
                first, second = kept_rounds(
                    self, lambda: (self.run_script(pauses), self.run_script(pauses)))
                for index, (a, b) in enumerate(zip(first, second)):
                    self.assertEqual(a, b, "answer %d" % index)
                if pauses[0]:
                    # The pauses count exactly: 4 of 0.3 s and 4 of 1.0 s lie
                    # between the two RTs, besides the commands' own work.
                    self.assertGreaterEqual(seconds_of(first[-2]) - seconds_of(first[0]), 5)

    def test_a_run_on_a_busy_host_answers_as_one_on_a_quiet_host(self):
        # The client's lateness and the program's being held off the CPU
        # stay within the pacing's room: every answer, the RTs included,
        # is the same.
        pauses = (0.3, 1.0)

        def quiet_and_busy():
            quiet = self.run_script(pauses)
            with BusyHost():
                return quiet, self.run_script(pauses)

        quiet, busy = kept_rounds(self, quiet_and_busy)
        print("RT span %d s quiet, %d s on a busy host" % (
            seconds_of(quiet[-2]) - seconds_of(quiet[0]),
            seconds_of(busy[-2]) - seconds_of(busy[0])), file=sys.stderr)
        for index, (a, b) in enumerate(zip(quiet, busy)):
            self.assertEqual(a, b, "answer %d" % index)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
