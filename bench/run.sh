#!/usr/bin/env bash
# Times zeltrovan against the reference program floor.c on generated tables.
#
#   bench/run.sh            tables of 10,000, 100,000 and 1,000,000 records
#   bench/run.sh --smoke    builds, generates, compares the table bytes,
#                           runs each command once and checks the bytes sent
#                           to the terminal; no timing table
#
# Environment:
#   BENCH_SIZES   record counts, e.g. "10000 100000"   (default 10000 100000 1000000)
#   BENCH_RUNS    timed runs per command and round     (default 5 / 3 / 2 by size)
#   BENCH_ROUNDS  hyperfine rounds per size            (default 10 / 10 / 5 by size)
#   BENCH_PTY     ptyrun (default) or script
#   BENCH_BUILD   build folder                          (default build-bench)
#   BENCH_WORK    scratch folder for tables and output  (default a new folder in /tmp)
#
# Every command runs on a pseudo-terminal whose output is thrown away. ptyrun
# answers the cursor position question as a terminal would and counts the
# bytes the terminal receives; "script -qfec" does neither, so there zeltrovan
# waits 200 ms for that answer at every start and no bytes are counted.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SMOKE=0
if [[ ${1:-} == --smoke ]]; then SMOKE=1; fi
SIZES=${BENCH_SIZES:-"10000 100000 1000000"}
BUILD=${BENCH_BUILD:-$ROOT/build-bench}
PTY=${BENCH_PTY:-ptyrun}
if [[ -n ${BENCH_WORK:-} ]]; then
  WORK=$BENCH_WORK
else
  WORK=$(mktemp -d /tmp/zeltrovan-bench.XXXXXX)
  [[ $SMOKE == 0 ]] || trap 'rm -rf "$WORK"' EXIT
fi
FOLDER='E:\Neu\Fotos'
mkdir -p "$WORK"

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing" >&2; exit 2; }
  done
}
need cmake cc python3 cmp
[[ $SMOKE == 1 ]] || need hyperfine
[[ $PTY != script ]] || need script
if [[ $SMOKE == 0 && ! -x /usr/bin/time ]]; then
  echo "run.sh: /usr/bin/time is missing (package time)" >&2
  exit 2
fi

echo "== build (Release, $BUILD)"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target zeltrovan >/dev/null
ZELTROVAN="$BUILD/src/zeltrovan"
cc -O2 -o "$WORK/floor" "$ROOT/bench/floor.c"
cc -O2 -o "$WORK/ptyrun" "$ROOT/bench/ptyrun.c" -lutil
FLOOR="$WORK/floor"

# With two CPUs or more, the terminal's reader and the command each run on a
# CPU of their own, the same two for every command: where the scheduler puts
# them together, a run of the same command takes up to a quarter longer.
READER_CPU= COMMAND_CPU=
if command -v taskset >/dev/null; then
  # The last two of the CPUs this script may use, which need not be numbered from 0.
  read -r READER_CPU COMMAND_CPU < <(python3 -c 'import os; c = sorted(os.sched_getaffinity(0)); print(*c[-2:] if len(c) >= 2 else "")')
fi

# The command line that runs "$@" on a pseudo-terminal; with BYTES set,
# ptyrun writes the count of bytes the terminal received into that file.
on_terminal() {
  local quoted reader=
  if [[ -n $COMMAND_CPU ]]; then
    quoted="taskset -c $COMMAND_CPU $(printf '%q ' "$@")"
    reader="taskset -c $READER_CPU "
  else
    quoted=$(printf '%q ' "$@")
  fi
  if [[ $PTY == script ]]; then
    printf '%sscript -qfec %q /dev/null </dev/null' "$reader" "$quoted"
  elif [[ -n ${BYTES:-} ]]; then
    printf '%s%q --bytes %q %s' "$reader" "$WORK/ptyrun" "$BYTES" "$quoted"
  else
    printf '%s%q %s' "$reader" "$WORK/ptyrun" "$quoted"
  fi
}

# Names of the three commands, their programs, and the copies they rewrite.
NAMES=(zeltrovan floor+console floor)
TABLES=("$WORK/TOOL.DBF" "$WORK/FLOORC.DBF" "$WORK/FLOOR.DBF")
command_for() {
  case $1 in
    0) on_terminal "$ZELTROVAN" "${TABLES[0]}" PFAD "$FOLDER" ;;
    1) on_terminal "$FLOOR" --console "${TABLES[1]}" PFAD "$FOLDER" ;;
    2) on_terminal "$FLOOR" "${TABLES[2]}" PFAD "$FOLDER" ;;
  esac
}

# Peak resident memory in KiB of one run of command i.
peak_kib() {
  local i=$1 src=$2 out="$WORK/time.$1"
  cp "$src" "${TABLES[$i]}"
  local timed
  case $i in
    0) timed=(/usr/bin/time -o "$out" -f %M "$ZELTROVAN" "${TABLES[0]}" PFAD "$FOLDER") ;;
    1) timed=(/usr/bin/time -o "$out" -f %M "$FLOOR" --console "${TABLES[1]}" PFAD "$FOLDER") ;;
    2) timed=(/usr/bin/time -o "$out" -f %M "$FLOOR" "${TABLES[2]}" PFAD "$FOLDER") ;;
  esac
  eval "$(on_terminal "${timed[@]}")" >/dev/null
  tail -n 1 "$out"
}

# Bytes the terminal received from one run of command i (0 or 1) on a copy
# of table src; "-" under script.
terminal_bytes() {
  local i=$1 src=$2
  cp "$src" "${TABLES[$i]}"
  if [[ $PTY == script ]]; then
    echo -
    return
  fi
  BYTES="$WORK/bytes.$i" eval "$(BYTES="$WORK/bytes.$i" command_for "$i")" >/dev/null
  cat "$WORK/bytes.$i"
}

RESULTS="$WORK/results.txt"
BYTE_RESULTS="$WORK/bytes.txt"
: >"$RESULTS"
: >"$BYTE_RESULTS"
status=0
for n in $SIZES; do
  src="$WORK/table-$n.dbf"
  short="$WORK/table-$n-short.dbf"
  echo "== $n records"
  [[ -s $src ]] || python3 "$ROOT/bench/make_table.py" "$src" "$n" --seed 1
  # Paths of at most 32 bytes: no console line reaches the 80th column.
  [[ -s $short ]] || python3 "$ROOT/bench/make_table.py" "$short" "$n" --seed 1 --path-bytes 32

  # The tool and the reference must leave the same bytes.
  for i in 0 1 2; do
    cp "$src" "${TABLES[$i]}"
    if ! eval "$(command_for $i)" >/dev/null; then
      echo "run.sh: ${NAMES[$i]} failed on $n records" >&2
      status=1
    fi
  done
  if cmp -s "${TABLES[0]}" "${TABLES[1]}" && cmp -s "${TABLES[0]}" "${TABLES[2]}"; then
    echo "tables match"
  else
    echo "run.sh: the rewritten tables differ at $n records" >&2
    cmp "${TABLES[0]}" "${TABLES[1]}" | head -n 1 >&2 || true
    status=1
    continue
  fi
  if cmp -s "$src" "${TABLES[0]}"; then
    echo "run.sh: nothing was rewritten at $n records" >&2
    status=1
  fi

  # Bytes to the terminal, on the mixed table and on the one whose lines never
  # wrap; on the latter the tool may send at most 2 % more than the reference.
  bytes="$n $(terminal_bytes 0 "$src") $(terminal_bytes 1 "$src") $(terminal_bytes 0 "$short") $(terminal_bytes 1 "$short")"
  echo "$bytes" >>"$BYTE_RESULTS"
  read -r _ _ _ tool_short floor_short <<<"$bytes"
  if [[ $tool_short != - ]]; then
    if ((tool_short * 100 > floor_short * 102)); then
      echo "run.sh: without wraps the tool sent $tool_short bytes to the terminal, the reference $floor_short" >&2
      status=1
    else
      echo "terminal bytes without wraps: $tool_short (reference $floor_short)"
    fi
  fi
  [[ $SMOKE == 0 ]] || continue

  # Short rounds, so that a change in the machine's load between the
  # commands of one round stays small; the ratio is taken in every round.
  if ((n <= 100000)); then runs=$((n <= 10000 ? 5 : 3)) rounds=10
  else runs=2 rounds=5
  fi
  runs=${BENCH_RUNS:-$runs}
  rounds=${BENCH_ROUNDS:-$rounds}
  # A fresh copy before every run, written out before the run starts: the
  # copy's pages would otherwise go to disk during the run, and the run's
  # final flush would wait for them.
  args=()
  for i in 0 1 2; do
    args+=(--prepare "cp $(printf %q "$src") $(printf %q "${TABLES[$i]}") && sync")
  done
  forward=() backward=()
  for i in 0 1 2; do forward+=(--command-name "${NAMES[$i]}" "$(command_for $i)"); done
  for i in 2 1 0; do backward+=(--command-name "${NAMES[$i]}" "$(command_for $i)"); done
  # hyperfine runs one command after the other; every other round runs them
  # the other way round, so that neither is always the first after a change.
  rm -f "$WORK/hyperfine-$n-"*.json
  for ((round = 1; round <= rounds; ++round)); do
    echo "-- round $round of $rounds"
    if ((round % 2)); then order=("${forward[@]}"); else order=("${backward[@]}"); fi
    hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$WORK/hyperfine-$n-$round.json" \
      "${args[@]}" "${order[@]}"
  done
  echo "$n $(peak_kib 0 "$src") $(peak_kib 1 "$src") $(peak_kib 2 "$src")" >>"$RESULTS"
done

if [[ $SMOKE == 1 ]]; then
  [[ $status == 0 ]] && echo "smoke: OK" || echo "smoke: FAILED" >&2
  exit "$status"
fi

python3 - "$WORK" "$RESULTS" "$BYTE_RESULTS" <<'EOF'
import glob, json, statistics, sys
work, results, byte_results = sys.argv[1], sys.argv[2], sys.argv[3]
print()
print("| records | zeltrovan | floor+console | floor | tool / floor+console | its rounds | tool / floor "
      "| peak RSS tool | peak RSS floor+console |")
print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
for line in open(results):
    n, rss_tool, rss_floorc, _ = line.split()
    # Times: the median of every timed run of all rounds. The ratio to
    # floor+console: the median of the rounds' ratios, each taken from the
    # medians of one round, and the lowest and highest of them.
    times = {}
    round_ratios = []
    for path in sorted(glob.glob(f"{work}/hyperfine-{n}-*.json")):
        medians = {}
        for r in json.load(open(path))["results"]:
            times.setdefault(r["command"], []).extend(r["times"])
            medians[r["command"]] = statistics.median(r["times"])
        round_ratios.append(medians["zeltrovan"] / medians["floor+console"])
    tool, floorc, floor = (statistics.median(times[k]) for k in ("zeltrovan", "floor+console", "floor"))
    print(f"| {int(n):,} | {tool * 1000:.1f} ms | {floorc * 1000:.1f} ms | {floor * 1000:.1f} ms "
          f"| {statistics.median(round_ratios):.2f}x | {min(round_ratios):.2f}x to {max(round_ratios):.2f}x "
          f"| {tool / floor:.2f}x | {int(rss_tool) / 1024:.1f} MiB | {int(rss_floorc) / 1024:.1f} MiB |")

def ratio(tool, floor):
    return "-" if tool == "-" else f"{int(tool) / int(floor):.3f}x"

def count(value):
    return value if value == "-" else f"{int(value):,}"

print()
print("Bytes the terminal received (the pseudo-terminal adds a CR before each line feed):")
print()
print("| records | zeltrovan | floor+console | ratio | zeltrovan, no wraps | floor+console, no wraps | ratio |")
print("|---:|---:|---:|---:|---:|---:|---:|")
for line in open(byte_results):
    n, tool, floorc, tool_short, floorc_short = line.split()
    print(f"| {int(n):,} | {count(tool)} | {count(floorc)} | {ratio(tool, floorc)} "
          f"| {count(tool_short)} | {count(floorc_short)} | {ratio(tool_short, floorc_short)} |")
EOF
exit "$status"
