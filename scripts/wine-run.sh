#!/usr/bin/env bash
# Runs a Windows test program for ctest: wine-run.sh [xvfb-run -a] wine PROGRAM ARGS...
# Now and then wine fails to start a program at all: it exits non-zero before the program
# has written a byte (ctest then shows a failure without any output). Such a run is made
# once more, and says so; a program that started, whatever it then did, is never run again.
set -u
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
    "$@" >"$out" 2>"$err"
    status=$?
    if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ]; then break; fi
    [ "$attempt" -eq 1 ] &&
        echo "wine-run: wine did not start ${*: -1} (exit $status, no output); running it once more" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
