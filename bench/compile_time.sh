#!/usr/bin/env bash
# Compile time and program size of the same 20-option program written with
# argvane, CLI11, cxxopts and, as the floor, glibc's getopt_long
# (bench/compile/). Each program is compiled with `g++ -std=c++17 -O2 -c`,
# five times, the programs taking turns (A B C A B C ...), so that a change in
# the machine's load falls on all of them alike. Then each is linked (argvane
# statically against libargvane.a of the build directory) and stripped, once
# with the default link flags and once with every unit of the program in its
# own sections and `-Wl,--gc-sections`. The argvane program is also compiled
# with the area headers it needs in place of the umbrella header. Every
# linked program must print the expected summary line and list every option
# on --help.
#
#   bench/compile_time.sh [--raw] [build directory]
#
# The build directory holds a Release build of argvane (default: build/bench,
# the `bench` preset); its static library is built when missing. --raw prints
# tab-separated lines (measure, program, value), one per compile and one per
# size, for bench/run.sh; otherwise the median and the range of the compile
# times and the sizes are printed. BENCH_CPU=n runs every compile on CPU n
# (taskset), as bench/run.sh does.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
raw=0
if [[ ${1:-} == --raw ]]; then
  raw=1
  shift
fi
build_dir=${1:-$root/build/bench}
compiler=${CXX:-g++}
repetitions=${COMPILE_REPETITIONS:-5}
programs=(argvane argvane_area cli11 cxxopts getopt)
pin=()
[[ -n ${BENCH_CPU:-} ]] && pin=(taskset -c "$BENCH_CPU")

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
  "${pin[@]}" "$compiler" -std=c++17 -O2 "$@" -I"$root/include" -I"$build_dir/include" \
    -c "$(source_of "$program")" -o "$object"
}

compile_seconds() {  # program
  local start end
  start=$(date +%s.%N)
  compile "$1" "$work/$1.o"
  end=$(date +%s.%N)
  awk -v from="$start" -v to="$end" 'BEGIN { printf "%.3f", to - from }'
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

# Every program must do the same work: one run's summary line, and every
# option in its help text.
check_program() {  # program, linked program
  local summary help name
  summary=$("$2" -v -j 4 -I include --output=a.out one.txt two.txt)
  local expected="jobs 4, port 8080, output 'a.out', 2 inputs, 1 include directories, verbose"
  if [[ $summary != "$expected" ]]; then
    echo "compile_time.sh: $1 printed '$summary'" >&2
    exit 1
  fi
  help=$("$2" --help)
  for name in help verbose quiet force recursive dry-run jobs level depth width retries timeout \
    port output format user include define library; do
    if [[ $help != *"--$name"* ]]; then
      echo "compile_time.sh: the help text of $1 does not list --$name" >&2
      exit 1
    fi
  done
  # CLI11 lists the file names as a positional, without dashes.
  if [[ $help != *input-file* ]]; then
    echo "compile_time.sh: the help text of $1 does not list input-file" >&2
    exit 1
  fi
}

results=()
for ((run = 0; run < repetitions; ++run)); do
  for program in "${programs[@]}"; do
    results+=("compile_seconds	$program	$(compile_seconds "$program")")
  done
done
for program in "${programs[@]}"; do
  plain=$(link_size "$program" "$work/$program.o" "$work/$program")
  check_program "$program" "$work/$program"
  compile "$program" "$work/$program.sections.o" -ffunction-sections -fdata-sections
  sections=$(link_size "$program" "$work/$program.sections.o" "$work/$program.gc" \
    -Wl,--gc-sections)
  check_program "$program" "$work/$program.gc"
  results+=("stripped_bytes	$program	$plain" "stripped_bytes_gc_sections	$program	$sections")
done

if ((raw)); then
  printf '%s\n' "${results[@]}"
  exit 0
fi
printf '%s\n' "${results[@]}" | python3 -c '
import statistics, sys
values = {}
for line in sys.stdin:
    measure, program, value = line.rstrip("\n").split("\t")
    values.setdefault((measure, program), []).append(float(value))
programs = sys.argv[1:]
print("measure".ljust(28) + "".join(p.rjust(22) for p in programs))
for measure in ("compile_seconds", "stripped_bytes", "stripped_bytes_gc_sections"):
    cells = []
    for program in programs:
        found = values.get((measure, program), [])
        if measure == "compile_seconds":
            cells.append(f"{statistics.median(found):.2f} ({min(found):.2f}-{max(found):.2f})")
        else:
            cells.append(f"{found[0]:.0f}")
    print(f"{measure:28}" + "".join(f"{c:>22}" for c in cells))
' "${programs[@]}"
