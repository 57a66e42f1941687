#!/usr/bin/env bash
# Measures how much of the library the checked-in fuzz inputs reach: builds
# the replay binaries with clang's source-based coverage
# (-fprofile-instr-generate -fcoverage-mapping), replays every target's
# corpus and regressions, and prints the line coverage of each file of src/
# (lowest first) and, as its last line,
#   fuzz line coverage of src/: NN.N %
# Lines of src/ only (the library is built shared, so that every unit of it
# counts): the public headers and the targets themselves are not counted.
#   fuzz/coverage.sh
# ARGVANE_COVERAGE_BUILD_DIR overrides the build directory (default
# build/fuzz-coverage); ARGVANE_COVERAGE_JOBS the number of build jobs
# (default: nproc, at most 4).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build_dir=${ARGVANE_COVERAGE_BUILD_DIR:-$root/build/fuzz-coverage}
jobs=${ARGVANE_COVERAGE_JOBS:-$(nproc)}
[ "$jobs" -le 4 ] || jobs=4

# The llvm tools of clang's own version, else unversioned ones.
clang_major=$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
find_tool() {
  local name
  for name in "$1-$clang_major" "$1"; do
    if command -v "$name" >/dev/null; then
      echo "$name"
      return
    fi
  done
  echo "fuzz/coverage.sh: $1 not found (needed with clang $clang_major)" >&2
  exit 1
}
profdata=$(find_tool llvm-profdata)
cov=$(find_tool llvm-cov)

flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS=$flags" -DARGVANE_BUILD_TESTS=ON -DARGVANE_BUILD_EXAMPLES=OFF \
  -DARGVANE_TEST_CONSUMERS=OFF -DBUILD_SHARED_LIBS=ON >/dev/null

targets=()
for source in fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]/%/_replay}" >/dev/null

profiles="$build_dir/fuzz-profiles"
rm -rf "$profiles"
mkdir -p "$profiles"
for target in "${targets[@]}"; do
  binary="$build_dir/fuzz/${target}_replay"
  LLVM_PROFILE_FILE="$profiles/$target-%p.profraw" "$binary" \
    "fuzz/corpus/$target" "fuzz/regressions/$target" 2>/dev/null >/dev/null ||
    {
      echo "fuzz/coverage.sh: the replay of $target failed" >&2
      exit 1
    }
done
"$profdata" merge -sparse -o "$profiles/merged.profdata" "$profiles"/*.profraw

# One line per file of src/: its covered and its total lines, from the
# summary llvm-cov exports for the shared library, which holds every unit
# of src/ (a static one would leave out the units no target links).
library=$(find "$build_dir" -maxdepth 1 -name 'libargvane.so.*' -type f | head -1)
"$cov" export -summary-only -instr-profile "$profiles/merged.profdata" "$library" "$root/src" |
  python3 -c '
import json, os, sys
root = sys.argv[1]
files = json.load(sys.stdin)["data"][0]["files"]
covered = total = 0
rows = []
for entry in files:
    lines = entry["summary"]["lines"]
    name = os.path.relpath(entry["filename"], root)
    if not name.startswith("src/"):
        continue
    covered += lines["covered"]
    total += lines["count"]
    rows.append((lines["covered"] / lines["count"] if lines["count"] else 1.0, name, lines))
for share, name, lines in sorted(rows):
    print("%6.1f %%  %5d of %5d  %s" % (100 * share, lines["covered"], lines["count"], name))
print("fuzz line coverage of src/: %.1f %%" % (100.0 * covered / total if total else 0.0))
' "$root"
