#!/usr/bin/env bash
# Runs one command-file case of the test tool through kvx3sim-headless:
#   run_command_file.sh HEADLESS CASE_DIR EXPECTED_EXIT [HEADLESS OPTIONS...]
# The case's files are copied into a fresh data root, the program runs there
# with standard input at its end, and the output file "result.txt" must
# equal the case's "expected.txt" and the exit code the expected one. A case
# may hold "expect_file" naming a file (under the root) that must exist.
# Every file of the root gets one fixed time stamp first.
set -u
headless=$1
case_dir=$2
expected_exit=$3
shift 3

root=$(mktemp -d "${TMPDIR:-/tmp}/kvx3itt-XXXXXX")
trap 'rm -rf "$root"' EXIT
cp -R "$case_dir"/. "$root"/
rm -f "$root/expected.txt" "$root/expect_file" "$root/expect_output" "$root/render_ps"
# A case that holds "print_fonts" runs with the print test's generated
# fonts as its flash folder (KVX_PRINT_FONTS_DIR).
if [ -f "$case_dir/print_fonts" ]; then
  rm -f "$root/print_fonts"
  mkdir -p "$root/FLASH"
  cp -R "${KVX_PRINT_FONTS_DIR:?the print fonts folder}"/. "$root/FLASH"/
fi
# One fixed time stamp for every file, so that listed file times do not
# depend on the checkout.
find "$root" -exec touch -h -d '2024-01-02 03:04:05' {} +

cd "$root"
KVX3SIM_ROOT="$root" "$headless" "$@" </dev/null >"$root/stdout.txt" 2>"$root/stderr.txt"
status=$?

failed=0
if [ "$status" -ne "$expected_exit" ]; then
  echo "exit code $status, expected $expected_exit"
  failed=1
fi
if ! diff -u "$case_dir/expected.txt" "$root/result.txt"; then
  echo "result.txt differs from $case_dir/expected.txt"
  failed=1
fi
if [ -f "$case_dir/expect_file" ]; then
  wanted=$(cat "$case_dir/expect_file")
  if [ ! -f "$root/$wanted" ]; then
    echo "missing $wanted"
    failed=1
  fi
fi
# A case may hold "render_ps" naming a PostScript file (under the root)
# that Ghostscript must render without error.
if [ -f "$case_dir/render_ps" ]; then
  printed="$root/$(cat "$case_dir/render_ps")"
  if [ ! -f "$printed" ]; then
    echo "missing $printed"
    failed=1
  elif ! gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage "$printed" </dev/null >"$root/gs.txt" 2>&1; then
    echo "Ghostscript cannot render $printed:"; cat "$root/gs.txt"
    failed=1
  fi
fi
# A case may hold "expect_output": lines that must each appear in the
# program's standard output or standard error.
if [ -f "$case_dir/expect_output" ]; then
  while IFS= read -r line; do
    if ! grep -qF -- "$line" "$root/stdout.txt" "$root/stderr.txt"; then
      echo "the program's output lacks: $line"
      failed=1
    fi
  done <"$case_dir/expect_output"
fi
if [ "$failed" -ne 0 ]; then
  echo "--- standard output"; cat "$root/stdout.txt"
  echo "--- standard error"; cat "$root/stderr.txt"
fi
exit $failed
