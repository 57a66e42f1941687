#!/usr/bin/env bash
# Builds the fuzz targets (preset `fuzz`) and runs each one for SECONDS,
# at most `nproc` at a time, each on a scratch copy of its seed corpus so the
# repository's corpus stays small. Prints executions and crashes per target;
# crash, leak and timeout inputs are copied to fuzz/artifacts/. Exits
# non-zero when any target crashed.
#   fuzz/run.sh 60
#   ARGVANE_FUZZ_JOBS=4 fuzz/run.sh 120    # at most four targets at a time
# ARGVANE_FUZZ_BUILD_DIR overrides the build directory (default build/fuzz).
set -euo pipefail

if [ $# -ne 1 ] || ! [[ $1 =~ ^[0-9]+$ ]] || [ "$1" -eq 0 ]; then
  echo "usage: $0 SECONDS" >&2
  exit 2
fi
seconds=$1
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build_dir=${ARGVANE_FUZZ_BUILD_DIR:-$root/build/fuzz}
slots=${ARGVANE_FUZZ_JOBS:-$(nproc)}
if ! [[ $slots =~ ^[0-9]+$ ]] || [ "$slots" -eq 0 ]; then
  echo "ARGVANE_FUZZ_JOBS must be a positive number" >&2
  exit 2
fi
build_jobs=$((slots < 4 ? slots : 4))

cmake --preset fuzz -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j "$build_jobs"

targets=()
for source in fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p fuzz/artifacts

run_target() {
  local target=$1
  mkdir -p "$scratch/corpus/$target" "$scratch/artifacts/$target"
  if [ -d "fuzz/corpus/$target" ]; then
    cp -R "fuzz/corpus/$target/." "$scratch/corpus/$target/"
  fi
  # The targets built on the scene language get its words.
  local dictionary=()
  if grep -q '"fuzz_scene.hpp"' "fuzz/$target.cpp"; then
    dictionary=(-dict=fuzz/scene.dict)
  fi
  # -timeout reports an input that runs longer than 10 s as a hang.
  "$build_dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$scratch/artifacts/$target/" ${dictionary[@]+"${dictionary[@]}"} \
    "$scratch/corpus/$target" >"$scratch/$target.log" 2>&1 || true
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do
    wait -n || true
  done
  echo "running $target for ${seconds}s"
  run_target "$target" &
done
wait

failed=0
printf '%-20s %14s %8s\n' target executions crashes
for target in "${targets[@]}"; do
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$target.log" | tail -1)
  crashes=0
  for artifact in "$scratch/artifacts/$target"/*; do
    [ -e "$artifact" ] || continue
    crashes=$((crashes + 1))
    cp "$artifact" "fuzz/artifacts/$target-$(basename "$artifact")"
  done
  # A run that ends without statistics died some other way: count it too.
  if [ -z "$executions" ]; then
    executions='?'
    [ "$crashes" -gt 0 ] || crashes=1
  fi
  printf '%-20s %14s %8s\n' "$target" "$executions" "$crashes"
  if [ "$crashes" -gt 0 ]; then
    failed=1
    echo "--- $target: end of its log" >&2
    tail -n 40 "$scratch/$target.log" >&2
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "crash inputs are in fuzz/artifacts/" >&2
fi
exit "$failed"
