#!/bin/sh
# Builds the table fuzz target with clang, writes the seed corpus, replays
# the regression files and the corpus, then fuzzes for FUZZ_SECONDS
# (default 60). Exits non-zero on any finding.
#   FUZZ_SECONDS  fuzzing time in seconds (default 60)
#   FUZZ_JOBS     parallel fuzzing processes (default 1)
#   BUILD_DIR     build folder (default build-fuzz in the repository)
#   FUZZ_CXX      clang++ to use (default clang++, else clang++-14)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-1}
cxx=${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || echo clang++)}

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELTROVAN_FUZZ=ON -DZELTROVAN_SANITIZE=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target table_fuzz make_corpus -j"$(nproc)"

target=$build/fuzz/table_fuzz
seeds=$build/fuzz/seeds
corpus=$build/fuzz/corpus
artifacts=$build/fuzz/findings
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$artifacts"
"$build/fuzz/make_corpus" "$seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "== replaying regression files"
if ls "$here/regressions/"* >/dev/null 2>&1; then
  "$target" -runs=1 "$here/regressions/"*
fi
echo "== replaying the seed corpus"
"$target" -runs=0 "$seeds"

echo "== fuzzing for $seconds s"
if [ "$jobs" -gt 1 ]; then
  "$target" -max_total_time="$seconds" -fork="$jobs" -ignore_crashes=0 -dict="$here/table.dict" \
    -max_len=8192 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "$corpus" "$seeds"
else
  "$target" -max_total_time="$seconds" -dict="$here/table.dict" -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" "$seeds"
fi
if ls "$artifacts/"* >/dev/null 2>&1; then
  echo "findings in $artifacts" >&2
  exit 1
fi
echo "== no finding"
