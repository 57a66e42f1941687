#!/usr/bin/env bash
# Compile time and program size of the same 20-option program written with
# argvane, CLI11 and cxxopts (bench/compile/). Each program is compiled with
# `g++ -std=c++17 -O2 -c` five times and the median wall time is reported;
# then it is linked (argvane statically against its Release library) and the
# stripped size is reported, once with a plain link and once with every unit
# in its own sections and `-Wl,--gc-sections`. The argvane program is also
# compiled with the area headers it needs in place of the umbrella header.
#
#   bench/compile_time.sh [--raw] [build directory]
#
# The build directory holds a Release build of argvane (default: build/bench,
# the `bench` preset); its static library is built when missing. --raw prints
# tab-separated lines (measure, program, value) for bench/run.sh.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
raw=0
if [[ ${1:-} == --raw ]]; then
  raw=1
  shift
fi
build_dir=${1:-$root/build/bench}
compiler=${CXX:-g++}
repetitions=5

if [[ ! -f $build_dir/libargvane.a ]]; then
  if [[ ! -f $build_dir/CMakeCache.txt ]]; then
    (cd "$root" && cmake --preset bench -B "$build_dir" >/dev/null)
  fi
  cmake --build "$build_dir" --target argvane -j 4 >/dev/null
fi
library=$build_dir/libargvane.a

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The argvane program with only the area headers it uses.
sed 's|#include "zorvat/argvane.hpp"|#include "zorvat/argvane/errors.hpp"\
#include "zorvat/argvane/options_description.hpp"\
#include "zorvat/argvane/parsers.hpp"\
#include "zorvat/argvane/positional_options.hpp"\
#include "zorvat/argvane/value_semantic.hpp"\
#include "zorvat/argvane/variables_map.hpp"|' \
  "$root/bench/compile/argvane_program.cpp" >"$work/argvane_area_program.cpp"

source_of() {
  case $1 in
    argvane_area) echo "$work/argvane_area_program.cpp" ;;
    *) echo "$root/bench/compile/$1_program.cpp" ;;
  esac
}

compile() {  # program, output object, extra flags...
  local program=$1 object=$2
  shift 2
  "$compiler" -std=c++17 -O2 "$@" -I"$root/include" -I"$build_dir/include" -c "$(source_of "$program")" -o "$object"
}

median_compile_seconds() {
  local program=$1 times=() start end
  for ((run = 0; run < repetitions; ++run)); do
    start=$(date +%s.%N)
    compile "$program" "$work/$program.o"
    end=$(date +%s.%N)
    times+=("$(awk -v from="$start" -v to="$end" 'BEGIN { printf "%.3f", to - from }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((repetitions + 1) / 2))p"
}

link_size() {  # program, object, output, extra link flags...
  local program=$1 object=$2 output=$3
  shift 3
  local libraries=()
  [[ $program == argvane* ]] && libraries=("$library")
  "$compiler" -O2 "$@" "$object" "${libraries[@]}" -o "$output"
  strip "$output"
  stat -c %s "$output"
}

results=()
for program in argvane argvane_area cli11 cxxopts; do
  seconds=$(median_compile_seconds "$program")
  plain=$(link_size "$program" "$work/$program.o" "$work/$program")
  compile "$program" "$work/$program.sections.o" -ffunction-sections -fdata-sections
  sections=$(link_size "$program" "$work/$program.sections.o" "$work/$program.gc" \
    -Wl,--gc-sections)
  # Every program must do the same work: compare one run's summary line.
  summary=$("$work/$program" -v -j 4 -I include --output=a.out one.txt two.txt)
  expected="jobs 4, port 8080, output 'a.out', 2 inputs, 1 include directories, verbose"
  if [[ $summary != "$expected" ]]; then
    echo "compile_time.sh: $program printed '$summary'" >&2
    exit 1
  fi
  results+=("compile_seconds	$program	$seconds" "stripped_bytes	$program	$plain"
    "stripped_bytes_gc_sections	$program	$sections")
done

if ((raw)); then
  printf '%s\n' "${results[@]}"
  exit 0
fi
printf '%-28s %12s %12s %12s %12s\n' measure argvane argvane_area cli11 cxxopts
for measure in compile_seconds stripped_bytes stripped_bytes_gc_sections; do
  row=("$measure")
  for program in argvane argvane_area cli11 cxxopts; do
    row+=("$(printf '%s\n' "${results[@]}" | awk -F'\t' -v m="$measure" -v p="$program" \
      '$1 == m && $2 == p { print $3 }')")
  done
  printf '%-28s %12s %12s %12s %12s\n' "${row[@]}"
done
