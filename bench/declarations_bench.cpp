// Declarations at scale: collections of groups nested N deep (built, looked
// up, printed and destroyed, which must grow linearly with N), and exact
// lookups in collections of M options, which must cost the same for every M,
// also after an option of another collection was renamed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace {

using zorvat::argvane::options_description;
using zorvat::argvane::untyped_value;

std::string level_option_name(long level) { return "option-" + std::to_string(level); }

// Level 0 holds one option; every further level holds one option and a copy
// of the level below as a group, as a generated description builds it (each
// level a collection of its own).
std::unique_ptr<options_description> nested_levels(long depth) {
  auto nested = std::make_unique<options_description>("level 0");
  nested->add_options()(level_option_name(0).c_str(), new untyped_value(), "the innermost one");
  for (long level = 1; level < depth; ++level) {
    auto outer = std::make_unique<options_description>("level " + std::to_string(level));
    outer->add_options()(level_option_name(level).c_str(), new untyped_value(), "one level");
    outer->add(*nested);
    nested = std::move(outer);
  }
  return nested;
}

// Build, the first lookup of the innermost option (exact, as store makes
// it, and with prefix matching, as the command line makes it), the help
// text, and the destruction.
void nested_groups(benchmark::State& state) {
  const long depth = state.range(0);
  const std::string innermost = level_option_name(0);
  std::size_t printed = 0;
  for (auto _ : state) {
    std::unique_ptr<options_description> nested = nested_levels(depth);
    benchmark::DoNotOptimize(nested->find_nothrow(innermost, false));
    benchmark::DoNotOptimize(nested->find_nothrow(innermost, true));
    std::ostringstream out;
    out << *nested;
    printed = out.str().size();
    nested.reset();
  }
  if (printed == 0) state.SkipWithError("nothing printed");
  state.SetComplexityN(depth);
}
BENCHMARK(nested_groups)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// M options "lookup-0000000" ... and the same names in a shuffled order.
struct many_declared {
  options_description declared;
  std::vector<std::string> names;

  explicit many_declared(long count) {
    for (long index = 0; index < count; ++index) {
      names.push_back("lookup-" + std::to_string(10000000 + index).substr(1));
      declared.add_options()(names.back().c_str(), new untyped_value(), "");
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(7u));
  }
};

// The first lookup, which makes the index, is not timed.
void time_exact_lookups(benchmark::State& state, const many_declared& many) {
  benchmark::DoNotOptimize(many.declared.find_nothrow(many.names.front(), false));
  for (auto _ : state) {
    for (const std::string& name : many.names) {
      benchmark::DoNotOptimize(many.declared.find_nothrow(name, false));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(many.names.size()));
}

void exact_lookups(benchmark::State& state) {
  const many_declared many(state.range(0));
  time_exact_lookups(state, many);
}
BENCHMARK(exact_lookups)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Renaming an option of another collection must not slow these lookups.
void exact_lookups_after_a_rename_elsewhere(benchmark::State& state) {
  const many_declared many(state.range(0));
  options_description elsewhere;
  elsewhere.add_options()("before", "");
  elsewhere.options()[0]->set_name("after");
  time_exact_lookups(state, many);
}
BENCHMARK(exact_lookups_after_a_rename_elsewhere)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
