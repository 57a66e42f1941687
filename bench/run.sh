#!/usr/bin/env bash
# Builds the benchmarks (Release, the `bench` preset), runs every comparison
# case of argvane, CLI11 and cxxopts in one benchmark run, runs
# compile_time.sh, and prints one table: the figure per case and library, the
# ratios argvane/peer and the goal of each case.
#
#   bench/run.sh [build directory]        (default: build/bench)
#
# Environment: REPETITIONS (default 5) repetitions per case, of which the
# median is shown; JSON_OUT keeps the raw benchmark output in that file.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build/bench}
repetitions=${REPETITIONS:-5}

(cd "$root" && cmake --preset bench -B "$build_dir" >/dev/null)
cmake --build "$build_dir" -j 4 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
json=${JSON_OUT:-$work/cases.json}

"$build_dir/bench/argvane_bench" --benchmark_filter='/(argvane|cli11|cxxopts)$' \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$json" \
  --benchmark_out_format=json >/dev/null
"$root/bench/compile_time.sh" --raw "$build_dir" >"$work/compile.tsv"

echo "$(date -u +%Y-%m-%d), $(nproc) cores, $("${CXX:-g++}" --version | head -n 1)," \
  "median of $repetitions repetitions"
python3 - "$json" "$work/compile.tsv" <<'EOF'
import json
import sys

cases_file, compile_file = sys.argv[1], sys.argv[2]
libraries = ["argvane", "cli11", "cxxopts"]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

report = json.load(open(cases_file))
seconds = {}  # (case, library) -> median seconds per iteration
for entry in report["benchmarks"]:
    if entry.get("aggregate_name") != "median":
        continue
    case, library = entry["run_name"].rsplit("/", 1)
    seconds[(case, library)] = entry["real_time"] * scale[entry["time_unit"]]

measures = {}  # (measure, program) -> value
for line in open(compile_file):
    measure, program, value = line.rstrip("\n").split("\t")
    measures[(measure, program)] = float(value)

def show_time(value):
    if value is None:
        return "-"
    for unit, factor in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if value >= factor:
            return f"{value / factor:.3g} {unit}"
    return f"{value / 1e-9:.3g} ns"

def show_ratio(value):
    return "-" if value is None else f"{value:.2f}x"

def ratio(mine, theirs):
    return None if mine is None or theirs is None else mine / theirs

def faster(figures):
    peers = [figures[l] for l in ("cli11", "cxxopts") if figures.get(l) is not None]
    return min(peers) if peers else None

# One goal check per row: a text and a function of the row's figures.
def at_most_faster_peer(limit, peer_word="faster"):
    return (f"<= {limit}x {peer_word} peer",
            lambda f: None if faster(f) is None else f["argvane"] <= limit * faster(f))

def at_most_each(limits):
    text = ", ".join(f"<= {v}x {k}" for k, v in limits.items())
    def check(f):
        known = [f["argvane"] <= v * f[k] for k, v in limits.items() if f.get(k) is not None]
        return all(known) if known else None
    return text, check

def growth(f_small, f_large):
    return {l: ratio(f_large.get(l), f_small.get(l)) for l in libraries}

rows = []  # (label, figures, shown as, goal)
def add_case(label, case, goal=None):
    figures = {l: seconds.get((case, l)) for l in libraries}
    rows.append((label, figures, show_time, goal))

add_case("typical: declare+parse+store+notify", "typical_declare_parse", at_most_faster_peer(0.25))
add_case("typical: parse+store, declared once", "typical_parse_store", at_most_faster_peer(0.5))
for size in (1000, 10000, 100000, 1000000):
    add_case(f"many tokens N={size:,}", f"many_tokens/{size}",
             at_most_faster_peer(0.5) if size == 1000000 else None)
tokens_growth = growth({l: seconds.get(("many_tokens/100000", l)) for l in libraries},
                       {l: seconds.get(("many_tokens/1000000", l)) for l in libraries})
rows.append(("many tokens growth 100,000 -> 1,000,000", tokens_growth, show_ratio,
             ("<= 11x", lambda f: None if f["argvane"] is None else f["argvane"] <= 11)))
for size in (10, 100, 1000):
    add_case(f"many options M={size:,}", f"many_options/{size}",
             at_most_each({"cli11": 1.0, "cxxopts": 3.0}) if size == 1000 else None)
add_case("config file, 100,000 lines", "config_file", at_most_each({"cli11": 0.25}))
add_case("help text, 100 options", "help_text")

def program_figures(measure):
    return {l: measures.get((measure, l)) for l in libraries}
rows.append(("compile 20-option program (s)", program_figures("compile_seconds"),
             lambda v: "-" if v is None else f"{v:.2f}", at_most_faster_peer(0.15)))
rows.append(("  same, area headers only (s)",
             {"argvane": measures.get(("compile_seconds", "argvane_area")),
              "cli11": measures.get(("compile_seconds", "cli11")),
              "cxxopts": measures.get(("compile_seconds", "cxxopts"))},
             lambda v: "-" if v is None else f"{v:.2f}", at_most_faster_peer(0.15)))
show_bytes = lambda v: "-" if v is None else f"{v / 1024:.0f} KiB"
rows.append(("stripped program, plain link", program_figures("stripped_bytes"), show_bytes,
             at_most_faster_peer(0.7, "smaller")))
rows.append(("stripped program, --gc-sections", program_figures("stripped_bytes_gc_sections"),
             show_bytes, at_most_faster_peer(0.7, "smaller")))

header = ["case", "argvane", "CLI11", "cxxopts", "argvane/CLI11", "argvane/cxxopts", "goal",
          "met"]
table = [header]
for label, figures, show, goal in rows:
    is_growth = show is show_ratio
    cells = [label] + [show(figures.get(l)) for l in libraries]
    if is_growth:
        cells += ["-", "-"]
    else:
        cells += [show_ratio(ratio(figures.get("argvane"), figures.get(p)))
                  for p in ("cli11", "cxxopts")]
    if goal is None:
        cells += ["", ""]
    else:
        verdict = goal[1](figures) if figures.get("argvane") is not None else None
        cells += [goal[0], {True: "yes", False: "NO", None: "-"}[verdict]]
    table.append(cells)

widths = [max(len(row[i]) for row in table) for i in range(len(header))]
for index, row in enumerate(table):
    print("| " + " | ".join(cell.ljust(widths[i]) if i == 0 or i == 6 else cell.rjust(widths[i])
                            for i, cell in enumerate(row)) + " |")
    if index == 0:
        print("|" + "|".join(("-" * (w + 1) + ":") if 0 < i < 6 else ("-" * (w + 2))
                             for i, w in enumerate(widths)) + "|")
EOF
