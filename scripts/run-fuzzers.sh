#!/usr/bin/env bash
# Runs every fuzzer in <build>/fuzz briefly, seeded with the real files it has a corpus for.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-20}
shopt -s nullglob
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$build/fuzz/corpus-$name"
  mkdir -p "$corpus"
  seeds=()
  [ -f "fuzz/$name.seeds" ] && while read -r d; do [ -d "$d" ] && seeds+=("$d"); done < "fuzz/$name.seeds"
  echo "-- $name for ${seconds}s"
  "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" "${seeds[@]}" 2>&1 | tail -n 3
done
