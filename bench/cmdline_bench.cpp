// Long command lines: one switch and an unlimited positional list of N file
// names, parsed, and parsed then stored. The engine consumes tokens through a
// cursor, so both should grow linearly with N.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "workloads.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace {

namespace po = zorvat::argvane;

using comparison::file_list_tokens;

// Builds the options once per benchmark, then times how argvane handles growing lists of file
// names, first parsing alone and then parsing with storing. The options have no program variables
// behind them and notify is not called, so the results stay in the parsed records or the map. The
// difference between the two benchmarks is the cost of store().
struct file_list_setup {
  po::options_description options;
  po::positional_options_description positional;

  file_list_setup() {
    options.add_options()  //
        ("verbose,v", "say more")("files", po::value<std::vector<std::string>>()->set_many_tokens(),
                                  "input files");
    positional.add("files", -1);
  }
};

void parse_file_list(benchmark::State& state) {
  const file_list_setup setup;
  const std::vector<std::string> tokens =
      file_list_tokens(static_cast<std::size_t>(state.range(0)));
  // The setup and the tokens are made before the loop, so only building the parser and running it
  // are timed.
  for (auto _ : state) {
    po::parsed_options parsed =
        po::command_line_parser(tokens).options(setup.options).positional(setup.positional).run();
    benchmark::DoNotOptimize(parsed.records.data());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void parse_and_store_file_list(benchmark::State& state) {
  const file_list_setup setup;
  const std::vector<std::string> tokens =
      file_list_tokens(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // The map is created and destroyed inside the loop, so both are part of the time.
    po::variables_map map;
    po::store(
        po::command_line_parser(tokens).options(setup.options).positional(setup.positional).run(),
        map);
    benchmark::DoNotOptimize(&map);
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The sizes run 1000, 10,000, 100,000 and 1,000,000. The complexity fit uses the N that each run
// reports through SetComplexityN.
BENCHMARK(parse_file_list)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(parse_and_store_file_list)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
