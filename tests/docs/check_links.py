#!/usr/bin/env python3
"""Checks that every relative link of README.md and docs/*.md resolves: the
file (or folder) it names exists, and a "#fragment" names a heading of the
target, as GitHub makes the anchors. Web links are not followed.

    check_links.py SOURCE_DIR
"""

import pathlib
import re
import sys

LINK = re.compile(r"(?<!!)\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")


def prose_lines(text):
    """The lines outside fenced code blocks."""
    inside = False
    for line in text.splitlines():
        if FENCE.match(line):
            inside = not inside
            continue
        if not inside:
            yield line


def anchor(heading):
    """GitHub's anchor of a heading: lower case, punctuation dropped,
    blanks made hyphens."""
    text = re.sub(r"[`*_]", "", heading).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors_of(path):
    found = set()
    counts = {}
    for line in prose_lines(path.read_text(encoding="utf-8")):
        match = HEADING.match(line)
        if not match:
            continue
        name = anchor(match.group(1))
        n = counts.get(name, 0)
        counts[name] = n + 1
        found.add(name if n == 0 else "%s-%d" % (name, n))
    return found


def check(source):
    pages = [source / "README.md"] + sorted((source / "docs").glob("*.md"))
    failures = []
    for page in pages:
        for number, line in enumerate(page.read_text(encoding="utf-8").splitlines(), 1):
            if line.startswith("    "):  # an indented code block
                continue
            for target in LINK.findall(line):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):  # a web or mail link
                    continue
                file_part, _, fragment = target.partition("#")
                resolved = (page.parent / file_part).resolve() if file_part else page
                where = "%s:%d: %s" % (page.relative_to(source), number, target)
                if not resolved.exists():
                    failures.append(where + ": no such file")
                elif fragment and resolved.suffix == ".md" and fragment not in anchors_of(resolved):
                    failures.append(where + ": no such heading")
    return failures


def main():
    source = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    failures = check(source)
    for failure in failures:
        print(failure)
    print("%d broken links" % len(failures) if failures else "every link resolves")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
