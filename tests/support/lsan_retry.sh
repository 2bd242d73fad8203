#!/bin/sh
# Runs one test shard.  LeakSanitizer's stop-the-world tracer now and then
# crashes by itself at exit ("Tracer caught signal 11", most often on a loaded
# machine while a thread of Qt's pool is ending); the cases have all passed by
# then and no leak was looked at.  Such a run, and only such a run, is tried
# once more; a leak report, a failing case or any other crash fails as it is.
out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT
"$@" >"$out" 2>&1
rc=$?
cat "$out"
if [ "$rc" -ne 0 ] &&
   grep -q 'LeakSanitizer has encountered a fatal error' "$out" &&
   grep -q '^\[  PASSED  \]' "$out" &&
   ! grep -q '^\[  FAILED  \]' "$out" &&
   ! grep -q 'ERROR: LeakSanitizer: detected memory leaks' "$out"; then
  echo "lsan_retry: the leak checker's tracer crashed after every case passed; running the shard again"
  "$@"
  rc=$?
fi
exit "$rc"
