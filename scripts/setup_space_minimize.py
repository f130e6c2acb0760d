#!/usr/bin/env python3
"""Shrinks a setup-space sequence that fails to the fewest steps, nodes and
keys that still fail the same way.

    scripts/setup_space_minimize.py RUNNER SOURCE [OUT]

RUNNER is a build's setup_space_test; SOURCE a sequence file
(tests/system/setup_space/setup_text.h), or a failed stream's log (the
sequence after "the sequence (replay with --replay=FILE):"), or the
arguments that repeat a run up to its failure ("--seed=7 --sequences=33",
domain arguments too): then every sequence of the run up to it, as
`setup_space_test --dump` writes them, since a step may fail only on what
the steps before it left. The failure is the text after "step N: " of the
runner's report; each try replays on a fresh firmware and keeps a cut when
the same text comes back: halves, quarters and so on of the steps first,
then single steps, nodes and keys. Writes the shrunk sequence to OUT
(default: stdout).
"""
import os
import re
import subprocess
import sys
import tempfile

FAILURE = re.compile(r"^setup-space: .*, step \d+: (.*)$", re.M)


def read_sequence(text):
    marker = "the sequence (replay with --replay=FILE):\n"
    if marker in text:
        text = text.split(marker, 1)[1].split("\nsetup-space: ", 1)[0]
    steps = []
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        words = line.split()
        if words[0] in ("ps", "pd"):
            head = words[:4] if words[0] == "pd" else words[:1]
            steps.append({"head": head, "nodes": words[len(head):], "keys": [], "sweep": "500"})
        elif words[0] == "keys":
            steps[-1]["keys"] = words[1:]
        elif words[0] == "sweep":
            steps[-1]["sweep"] = words[1]
    return steps


def write_sequence(steps):
    lines = []
    for step in steps:
        lines.append(" ".join(step["head"] + step["nodes"]))
        if step["keys"]:
            lines.append("keys " + " ".join(step["keys"]))
        lines.append("sweep " + step["sweep"])
    return "\n".join(lines) + "\n"


def failure_of(runner, steps):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "sequence.txt")
        with open(path, "w") as out:
            out.write(write_sequence(steps))
        env = dict(os.environ, KVX3SIM_TEST="1")
        run = subprocess.run([runner, "--replay=" + path], cwd=folder, env=env,
                             capture_output=True, text=True, timeout=600)
    found = FAILURE.search(run.stdout + run.stderr)
    return found.group(1) if found and run.returncode != 0 else None


def cuts(steps):
    """Sequences one cut smaller: runs of steps, halves first, then a node or a key."""
    size = len(steps) // 2
    while size >= 1:
        for start in range(0, len(steps), size):
            if len(steps) > size:
                yield steps[:start] + steps[start + size:]
        size //= 2
    for i, step in enumerate(steps):
        for n in range(len(step["nodes"])):
            if len(step["nodes"]) > 1:
                yield steps[:i] + [dict(step, nodes=step["nodes"][:n] + step["nodes"][n + 1:])] + steps[i + 1:]
        if step["keys"]:
            yield steps[:i] + [dict(step, keys=[])] + steps[i + 1:]
        for k in range(len(step["keys"])):
            yield steps[:i] + [dict(step, keys=step["keys"][:k] + step["keys"][k + 1:])] + steps[i + 1:]


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    runner, source = sys.argv[1], sys.argv[2]
    if source.startswith("--"):
        text = subprocess.run([runner, "--dump"] + source.split(), capture_output=True, text=True,
                              check=True).stdout
    else:
        with open(source) as f:
            text = f.read()
    steps = read_sequence(text)
    expected = failure_of(runner, steps)
    if expected is None:
        sys.exit("setup_space_minimize: the sequence does not fail")
    print("setup_space_minimize: fails with: " + expected, file=sys.stderr)
    shrunk = True
    while shrunk:
        shrunk = False
        for smaller in cuts(steps):
            if failure_of(runner, smaller) == expected:
                steps = smaller
                shrunk = True
                break
    result = write_sequence(steps)
    if len(sys.argv) == 4:
        with open(sys.argv[3], "w") as out:
            out.write(result)
    else:
        sys.stdout.write(result)


if __name__ == "__main__":
    main()
