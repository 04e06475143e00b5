#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, with clang, into build-fuzz/) and runs each
# for a fixed time. Seeds: the shipped files of the target's format and a
# deep-nesting case made here. A crash, a leak, undefined behaviour, a slow
# unit (over 10 s), memory over 2 GB or a broken check of the target fails the
# run; the input that did it is left as build-fuzz/crash-* (or leak-*,
# timeout-*, oom-*), and `build-fuzz/<target>_fuzz <that file>` repeats it.
#
# Usage: scripts/fuzz.sh [--time SECONDS] [TARGET...]
#   --time   seconds of fuzzing per target (default 20)
#   TARGET   level_loader, content_json, art_text, sound_text, recording,
#            input_script, save_file (default: all of them)
# KESTRIN_JOBS caps the parallel jobs of the build and how many targets run
# at once.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
targets=()
while (($#)); do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
all=(level_loader content_json art_text sound_text recording input_script save_file)
((${#targets[@]})) || targets=("${all[@]}")

# Where each target's shipped seeds are (files or folders).
declare -A shipped=(
  [level_loader]="content/levels"
  [content_json]="content/templates content/scenes content/physics.json"
  [art_text]="content/art"
  [sound_text]="content/sound"
  [recording]="tests/recordings fuzz/seeds/recording"
  [input_script]="tests/fixtures/front_end_run.txt"
  [save_file]="fuzz/seeds/save_file"
)

jobs=${KESTRIN_JOBS:-$(nproc 2>/dev/null || echo 2)}
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -DKESTRIN_FUZZ=ON -DKESTRIN_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
names=()
for t in "${targets[@]}"; do
  [[ -n "${shipped[$t]+x}" ]] || { echo "fuzz.sh: no target $t" >&2; exit 2; }
  names+=("${t}_fuzz")
done
cmake --build "$dir" -j "$jobs" --target "${names[@]}"

# The deep-nesting case: 50,000 brackets deep, as a template's field value
# for the JSON readers, as a line for the text readers.
deep() {
  local open close
  open=$(head -c 50000 /dev/zero | tr '\0' '[')
  close=$(head -c 50000 /dev/zero | tr '\0' ']')
  if [[ "$1" == content_json ]]; then
    printf '{"name": "Deep", "components": {"ObjectIdentifier": {"enemy_type": %s%s}}}\n' "$open" "$close"
  else
    printf '%s%s\n' "$open" "$close"
  fi
}

export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run() {
  local t=$1 seeds=$dir/seeds/$1 corpus=$dir/corpus/$1
  rm -rf "$seeds"
  mkdir -p "$seeds" "$corpus"
  for s in ${shipped[$t]}; do
    if [[ -d "$s" ]]; then find "$s" -type f -exec cp --backup=numbered -t "$seeds" {} +; else cp "$s" "$seeds"; fi
  done
  deep "$t" > "$seeds/deep_nesting"
  local dict=()
  [[ -f fuzz/$t.dict ]] && dict=(-dict="$PWD/fuzz/$t.dict")
  # Every seed whole first (the fuzzing below cuts inputs to -max_len), then
  # the fixed time of fuzzing; new inputs go to the corpus folder, kept
  # between runs.
  (cd "$dir" && "./${t}_fuzz" -timeout=10 -rss_limit_mb=2048 "seeds/$t"/* >/dev/null 2>"fuzz-$t.log" &&
    "./${t}_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "${dict[@]}" "corpus/$t" "seeds/$t" >>"fuzz-$t.log" 2>&1)
}

failed=()
pids=()
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do sleep 1; done
  run "$t" & pids+=("$!:$t")
done
for p in "${pids[@]}"; do
  if ! wait "${p%%:*}"; then failed+=("${p#*:}"); fi
done
for t in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/fuzz-$t.log" | grep -o '[0-9]*$' || true)
  echo "fuzz: ${t}_fuzz ${seconds} s, ${runs:-0} inputs"
done
if ((${#failed[@]})); then
  for t in "${failed[@]}"; do
    echo "fuzz: ${t}_fuzz FAILED (build-fuzz/fuzz-$t.log):" >&2
    grep -E "ERROR|SUMMARY|Test unit written|deadly signal|==[0-9]+==" "$dir/fuzz-$t.log" | head -20 >&2
  done
  exit 1
fi
