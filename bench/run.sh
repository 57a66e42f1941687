#!/usr/bin/env bash
# Builds the benchmarks (Release, the `bench` preset), runs every comparison
# case of argvane, CLI11, cxxopts and the getopt_long floor in one benchmark
# run, measures the peak memory of the 1,000,000-token case in a fresh process
# per library, runs compile_time.sh, and prints the machine, the date and one
# table: per case and library the median and the range (min-max) over the
# repetitions, the ratios argvane/peer and the goal of each case.
#
#   bench/run.sh [build directory]        (default: build/bench)
#
# Everything measured runs on one CPU (taskset): BENCH_CPU=n chooses it,
# otherwise the CPU that was least busy during one second before the run.
# Environment: REPETITIONS (default 5) repetitions of each timed case and of
# each peak memory measure; COMPILE_REPETITIONS (default 5) compiles of each
# program; JSON_OUT keeps the raw benchmark output in that file. A case whose
# result is wrong fails the run (exit status 1) and shows no figure.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build/bench}
repetitions=${REPETITIONS:-5}
libraries=(argvane cli11 cxxopts getopt)

(cd "$root" && cmake --preset bench -B "$build_dir" >/dev/null)
cmake --build "$build_dir" -j 4 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
json=${JSON_OUT:-$work/cases.json}

# The CPU with the fewest busy ticks over one second (/proc/stat).
least_busy_cpu() {
  python3 - <<'EOF'
import time

def busy_ticks():
    ticks = {}
    for line in open("/proc/stat"):
        fields = line.split()
        if fields[0].startswith("cpu") and fields[0] != "cpu":
            values = [int(v) for v in fields[1:]]
            ticks[int(fields[0][3:])] = sum(values) - values[3] - values[4]  # minus idle, iowait
    return ticks

before = busy_ticks()
time.sleep(1)
after = busy_ticks()
print(min(after, key=lambda cpu: (after[cpu] - before[cpu], -cpu)))
EOF
}

cpu=${BENCH_CPU:-$(least_busy_cpu)}
probe() { taskset -c "$cpu" "$build_dir/bench/argvane_bench" --memory_probe; }
load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)
probe_before=$(probe)
started=$(date -u '+%Y-%m-%d %H:%M UTC')

taskset -c "$cpu" "$build_dir/bench/argvane_bench" \
  --benchmark_filter='/(argvane|cli11|cxxopts|getopt)$' \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json \
  >"$work/cases.log" 2>&1 || {
  cat "$work/cases.log" >&2
  exit 1
}

# Peak memory: one fresh process per measure, the libraries taking turns.
: >"$work/memory.txt"
for ((run = 0; run < repetitions; ++run)); do
  for library in "${libraries[@]}"; do
    taskset -c "$cpu" "$build_dir/bench/argvane_bench" --peak_memory="$library" \
      >>"$work/memory.txt" 2>>"$work/memory.log" ||
      echo "peak_memory_error $library" >>"$work/memory.txt"
  done
done
cat "$work/memory.log" >&2

BENCH_CPU=$cpu "$root/bench/compile_time.sh" --raw "$build_dir" >"$work/compile.tsv"
load_after=$(cut -d ' ' -f 1-3 /proc/loadavg)
probe_after=$(probe)

package_version() {
  dpkg-query -W -f '${Version}' "$1" 2>/dev/null | sed 's/[+-].*//' || echo unknown
}
echo "Run on $started; commit $(git -C "$root" rev-parse --short HEAD)$(
  git -C "$root" diff --quiet HEAD -- 2>/dev/null || echo ' (with changes)')"
echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) CPUs," \
  "$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo), $(uname -sr)"
echo "Compiler: $("${CXX:-g++}" --version | head -n 1); Release; CLI11 $(package_version \
  libcli11-dev), cxxopts $(package_version libcxxopts-dev), Google Benchmark $(package_version \
  libbenchmark-dev), glibc $(ldd --version | head -n 1 | awk '{ print $NF }')"
echo "Pinned to CPU $cpu; load average (1, 5, 15 min) $load_before before, $load_after after;" \
  "64 MiB of new pages took $probe_before ms before, $probe_after ms after"
echo "Figures: median (min-max) of $repetitions repetitions; compile times of" \
  "${COMPILE_REPETITIONS:-5}, taken in turns"
echo
python3 - "$json" "$work/memory.txt" "$work/compile.tsv" <<'EOF'
import json
import statistics
import sys

cases_file, memory_file, compile_file = sys.argv[1:4]
libraries = ["argvane", "cli11", "cxxopts", "getopt"]
peers = ["cli11", "cxxopts"]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
failures = []


class figure:
    """The values of one measure: median, min, max."""

    def __init__(self, values):
        self.values = sorted(values)
        self.median = statistics.median(self.values)
        self.low, self.high = self.values[0], self.values[-1]


samples = {}  # (case, library) -> [seconds per iteration]
failed = set()  # (case, library) of the cases that gave a wrong result
for entry in json.load(open(cases_file))["benchmarks"]:
    if entry.get("run_type") != "iteration":
        continue
    case, library = entry["run_name"].rsplit("/", 1)
    if entry.get("error_occurred"):
        failed.add((case, library))
        failure = f"{entry['run_name']}: {entry.get('error_message', 'error')}"
        if failure not in failures:
            failures.append(failure)
        continue
    samples.setdefault((case, library), []).append(
        entry["real_time"] * scale[entry["time_unit"]])

memory = {}
memory_failed = set()
for line in open(memory_file):
    fields = line.split()
    if fields[0] == "peak_memory_error":
        if fields[1] not in memory_failed:
            failures.append(f"peak memory of {fields[1]} failed")
        memory_failed.add(fields[1])
    else:
        memory.setdefault(fields[1], []).append(float(fields[2]))

measures = {}  # (measure, program) -> [values]
for line in open(compile_file):
    measure, program, value = line.rstrip("\n").split("\t")
    measures.setdefault((measure, program), []).append(float(value))


def figures_of(source, key_of):
    found = {}
    for library in libraries:
        values = source.get(key_of(library))
        if values:
            found[library] = figure(values)
    return found


def time_unit(value):
    for unit, factor in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if value >= factor:
            return factor, " " + unit
    return 1e-9, " ns"


def three_digits(value):
    """Three significant digits, never in exponent form."""
    if value >= 100:
        return f"{value:.0f}"
    return f"{value:.1f}" if value >= 10 else f"{value:.2f}"


# How each kind of figure is written: its unit for a given median, and the
# number format.
show_time = (time_unit, three_digits)
show_mib = (lambda value: (1048576, " MiB"), "{:.0f}".format)
show_kib = (lambda value: (1024, " KiB"), "{:.0f}".format)
show_seconds = (lambda value: (1, " s"), "{:.2f}".format)
show_ratio = (lambda value: (1, "x"), "{:.2f}".format)


def cell(found, show):
    """The median in its unit, then the range in the same unit."""
    if found is None:
        return "-"
    unit_of, number = show
    factor, unit = unit_of(found.median)
    text = number(found.median / factor) + unit
    if found.low != found.high:
        text += f" ({number(found.low / factor)}–{number(found.high / factor)})"
    return text


def ratio_text(value):
    return f"{value:.2f}x"


def best_peer(figures):
    known = [figures[p].median for p in peers if p in figures]
    return min(known) if known else None


def goal_against_best(limit, word):
    def check(figures):
        best = best_peer(figures)
        return None if best is None else figures["argvane"].median <= limit * best
    return f"<= {limit}x {word} peer", check


def goal_against(peer, limit, text=None):
    def check(figures):
        return None if peer not in figures else figures["argvane"].median <= limit * figures[peer].median
    return text or f"<= {limit}x {peer}", check


rows = []  # (label, figures, show, goal or None, with ratios)
shown_as_error = set()  # (row label, library) whose cell says ERROR


def add_case(label, case, goal=None):
    figures = {l: f for l, f in figures_of(samples, lambda l: (case, l)).items()
               if (case, l) not in failed}
    rows.append((label, figures, show_time, goal, True))
    for library in libraries:
        if (case, library) in failed:
            shown_as_error.add((label, library))


add_case("typical: declare + parse + store + notify", "typical_declare_parse",
         goal_against_best(0.25, "faster"))
add_case("typical: parse + store + notify, declared once", "typical_parse_store",
         goal_against_best(0.4, "faster"))
for size in (1000, 10000, 100000, 1000000):
    add_case(f"many tokens N={size:,}: parse + store + notify", f"many_tokens/{size}",
             goal_against_best(0.5, "faster") if size == 1000000 else None)

growth = {}
for library in libraries:
    small = samples.get((f"many_tokens/100000", library))
    large = samples.get((f"many_tokens/1000000", library))
    if small and large:
        ratio_figure = figure([statistics.median(large) / statistics.median(small)])
        ratio_figure.low = min(large) / max(small)
        ratio_figure.high = max(large) / min(small)
        growth[library] = ratio_figure
rows.append(("many tokens growth 100,000 -> 1,000,000", growth, show_ratio,
             ("<= 11x", lambda f: f["argvane"].median <= 11), False))
memory_label = "peak memory growth, N=1,000,000"
rows.append((memory_label, {l: f for l, f in figures_of(memory, lambda l: l).items()
                            if l not in memory_failed}, show_mib,
             goal_against_best(0.8, "smallest"), True))
shown_as_error.update((memory_label, l) for l in memory_failed)
for size in (10, 100, 1000):
    add_case(f"many options M={size:,}", f"many_options/{size}",
             goal_against("cxxopts", 0.7) if size == 1000 else None)
add_case("config file, 100,000 lines", "config_file", goal_against("cli11", 0.25))
add_case("TOML file, 100,000 keys", "toml_file", goal_against("cli11", 1))
add_case("help text, 100 options", "help_text")


def program_figures(measure, argvane_program="argvane"):
    return figures_of(measures, lambda l: (measure, argvane_program if l == "argvane" else l))


rows.append(("compile 20-option program", program_figures("compile_seconds"), show_seconds,
             goal_against_best(0.15, "faster"), True))
rows.append(("  same, area headers only", program_figures("compile_seconds", "argvane_area"),
             show_seconds, goal_against_best(0.15, "faster"), True))
rows.append(("stripped program, default link flags", program_figures("stripped_bytes"),
             show_kib, goal_against_best(0.7, "smaller"), True))
rows.append(("stripped program, -ffunction-sections + --gc-sections",
             program_figures("stripped_bytes_gc_sections"), show_kib, None, True))

header = ["case", "argvane", "CLI11", "cxxopts", "getopt (floor)", "argvane/CLI11",
          "argvane/cxxopts", "goal", "met"]
table = [header]
met_count = goal_count = 0
for label, figures, show, goal, with_ratios in rows:
    cells = [label] + ["ERROR" if (label, l) in shown_as_error else cell(figures.get(l), show)
                       for l in libraries]
    for peer in peers:
        if with_ratios and "argvane" in figures and peer in figures:
            cells.append(ratio_text(figures["argvane"].median / figures[peer].median))
        else:
            cells.append("-")
    if goal is None:
        cells += ["", ""]
    else:
        verdict = goal[1](figures) if "argvane" in figures else None
        goal_count += 1
        met_count += verdict is True
        cells += [goal[0], {True: "yes", False: "NO", None: "-"}[verdict]]
    table.append(cells)

widths = [max(len(row[i]) for row in table) for i in range(len(header))]
left = {0, 7}
for index, row in enumerate(table):
    print("| " + " | ".join(c.ljust(widths[i]) if i in left else c.rjust(widths[i])
                            for i, c in enumerate(row)) + " |")
    if index == 0:
        print("|" + "|".join("-" * (w + 2) if i in left or i == 8 else "-" * (w + 1) + ":"
                             for i, w in enumerate(widths)) + "|")
print()
print(f"{met_count} of {goal_count} goals met.")
if failures:
    print()
    for failure in failures:
        print(f"ERROR: {failure}")
    sys.exit(1)
EOF
