#!/usr/bin/env bash
# Builds the libFuzzer target of every reader of outside input with clang (AddressSanitizer
# and UndefinedBehaviorSanitizer, asserts on) in build-fuzz/ and seeds each from the tests'
# fixtures (the findings kept among them too) and examples/demo.
#   scripts/fuzz.sh [seconds per target, default 60] [workers, default 1]
# searches by random mutation: every target runs for the given seconds, so many targets at
# once as `workers` says, on a corpus that grows from run to run. Run it by hand.
#   scripts/fuzz.sh --replay [workers, default 1]
# runs every target once on each of its seeds, without mutation and without the corpus of
# earlier searches, so that the verdict depends on the sources alone: the test run
# (scripts/test.sh) uses it.
# Logs, corpora and crashing inputs stay in build-fuzz/. A target that does not build or
# crashes on an input makes it fail.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
replay=false
if [ "${1:-}" = "--replay" ]; then
  replay=true
  shift
  seconds=0
else
  seconds="${1:-60}"
  shift || true
fi
workers="${1:-1}"
out="$root/build-fuzz"
# A replay starts from the seeds alone, in a folder of its own.
corpus="$out/corpus"
if $replay; then
  corpus="$out/replay"
  rm -rf "$corpus"
fi

# clang with its libFuzzer and sanitizer run times (the latter only a recommendation of clang).
"$root/scripts/install-packages.sh" clang libclang-rt-14-dev
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTESSARY_FUZZ=ON -DTESSARY_GUI=OFF
targets=(polygon_text_fuzz deck_statements_fuzz cut_file_fuzz zmesh_file_fuzz gds_reader_fuzz
         oltrane_control_fuzz oltrane_polygon_fuzz skellan_deck_fuzz macro_file_fuzz)
cmake --build "$out" --target "${targets[@]}" gds_make_seeds -j "${JOBS:-3}"

# Seeds: every fixture and demo file of the target's format.
seed() {
  local target="$1"
  shift
  mkdir -p "$corpus/$target"
  local file
  for file in "$@"; do
    [ -f "$file" ] && cp "$file" "$corpus/$target/seed-$(basename "$file")"
  done
  return 0
}
cd "$root"
polygon_texts=(examples/demo/*.txt tests/*/fixtures/*.txt tests/*/fixtures/*/*_polygon.txt)
cut_files=(examples/demo/*.cut tests/*/fixtures/*.cut tests/*/fixtures/*/*.cut)
decks=(tests/skellan/fixtures/*/*)
seed polygon_text_fuzz "${polygon_texts[@]}"
seed oltrane_polygon_fuzz "${polygon_texts[@]}"
seed cut_file_fuzz "${cut_files[@]}"
seed oltrane_control_fuzz "${cut_files[@]}"
seed deck_statements_fuzz "${cut_files[@]}" "${decks[@]}"
seed skellan_deck_fuzz "${decks[@]}"
seed zmesh_file_fuzz tests/*/fixtures/*/zmesh.zst
seed gds_reader_fuzz examples/demo/*.gds
seed macro_file_fuzz "${decks[@]}"
"$out/fuzz/gds_make_seeds" "$corpus/gds_reader_fuzz"

# The targets write their side files under their own temporary folders, here.
export TMPDIR="$out/scratch"
mkdir -p "$TMPDIR" "$out/logs" "$out/findings"
run() {
  local target="$1"
  local options=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$out/findings/$target-")
  if $replay; then
    # Files given by name run once each, as they are.
    "$out/fuzz/$target" "${options[@]}" "$corpus/$target"/* >"$out/logs/$target.log" 2>&1
  else
    "$out/fuzz/$target" "${options[@]}" -max_total_time="$seconds" -max_len=8192 \
      "$corpus/$target" >"$out/logs/$target.log" 2>&1
  fi
}
failed=()
pids=()
names=()
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= workers)); do
    wait -n || true
  done
  run "$target" &
  pids+=($!)
  names+=("$target")
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${names[$i]}")
done
rm -rf "$TMPDIR"

for target in "${targets[@]}"; do
  if $replay; then
    echo "$target: $(find "$corpus/$target" -type f | wc -l) inputs replayed"
  else
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$target.log" | grep -o '[0-9]*$' || echo "?")
    echo "$target: ${runs:-?} executions"
  fi
done
if ((${#failed[@]})); then
  for target in "${failed[@]}"; do
    echo "== $target"
    tail -n 40 "$out/logs/$target.log"
  done
  echo "Findings (logs in $out/logs, inputs in $out/findings): ${failed[*]}"
  exit 1
fi
