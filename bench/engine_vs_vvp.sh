#!/usr/bin/env bash
# Times the engine (drelcmd) against Icarus Verilog (vvp) on one design,
# whole process against whole process: the two run in turn, A B A B ..., and
# the medians of their CPU times (user + system) and the ratio are printed.
# Both must print the same lines, or the figures mean nothing.
#
#   bench/engine_vs_vvp.sh DESIGN.v [RUNS]
#
# DRELCMD names the engine (default: build/release/bin/drelcmd beside this
# script). Without iverilog or vvp the comparison is skipped.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 DESIGN.v [RUNS]" >&2
  exit 2
fi
design=$1
runs=${2:-5}
case $runs in
  '' | *[!0-9]*) echo "$0: RUNS must be a number" >&2; exit 2 ;;
esac
[ "$runs" -ge 1 ] || { echo "$0: RUNS must be at least 1" >&2; exit 2; }
[ -r "$design" ] || { echo "$0: cannot read $design" >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
drelcmd=${DRELCMD:-$here/../build/release/bin/drelcmd}
[ -x "$drelcmd" ] || { echo "$0: no engine at $drelcmd (build the release preset or set DRELCMD)" >&2; exit 2; }
for tool in iverilog vvp; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed, so there is nothing to compare $design with"
    exit 0
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
iverilog -g1995 -o "$work/design.vvp" "$design"

# Runs a command once; prints its CPU seconds (user + system), keeps what it
# printed in the given file.
cpu_seconds() {
  local out=$1
  shift
  local user sys
  TIMEFORMAT='%U %S'
  { time "$@" >"$out" 2>&1; } 2>"$work/time"
  read -r user sys <"$work/time"
  awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f\n", u + s }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One run of each first, not counted: caches and the page cache warm up.
cpu_seconds "$work/ours.txt" "$drelcmd" -l nolog "$design" >/dev/null
cpu_seconds "$work/vvp.txt" vvp -n "$work/design.vvp" >/dev/null
# The engine frames what the design prints: its lines come after the list
# of top modules and before the count of errors.
# $finish adds a line of the engine's own.
design_lines() {
  awk '/^[0-9]+ Errors, [0-9]+ Warnings/ { on = 0 } /^Exiting drelcmd at simulation time/ { next }
       on { print } /^Highest level modules:/ { on = 1 }' "$1"
}
if ! diff <(design_lines "$work/ours.txt") <(grep -v -e '^VCD info' "$work/vvp.txt") >"$work/diff"; then
  echo "warning: drelcmd and vvp print different lines for $design:" >&2
  head -20 "$work/diff" >&2
fi

: >"$work/a"
: >"$work/b"
: >"$work/r"
for ((i = 0; i < runs; i++)); do
  a=$(cpu_seconds "$work/ours.txt" "$drelcmd" -l nolog "$design")
  b=$(cpu_seconds "$work/vvp.txt" vvp -n "$work/design.vvp")
  echo "$a" >>"$work/a"
  echo "$b" >>"$work/b"
  awk -v a="$a" -v b="$b" 'BEGIN { if (b > 0) printf "%.3f\n", a / b }' >>"$work/r"
done

printf '%s, %d runs each, load %s\n' "$design" "$runs" "$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
printf 'drelcmd  median %s s CPU\n' "$(median <"$work/a")"
printf 'vvp      median %s s CPU\n' "$(median <"$work/b")"
printf 'ratio    median %s (drelcmd / vvp, run by run)\n' "$(median <"$work/r")"
