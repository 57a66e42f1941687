// store() of one parse result against M declared options (string values
// with a default each), M = 1,000 to 100,000: K = M records, one token each
// and every option once, in shuffled order, and K = 1,000 records with the
// other options defaulted. The parse result is built before timing; the store
// into a fresh map is timed (the map's destruction is not) and its result
// checked. The cost should grow about linearly with K + M.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace {

namespace po = zorvat::argvane;

// "option_000042": every name of the same length.
std::string option_name(std::size_t index) {
  std::string digits = std::to_string(index);
  return "option_" + std::string(6 - std::min<std::size_t>(6, digits.size()), '0') + digits;
}

// The token of option `index`, and the default of every option.
std::string given_value(std::size_t index) { return "value " + std::to_string(index); }
constexpr const char* default_value = "default";

// M declared options and a parse result naming the first K of them once
// each, in an order shuffled with a fixed seed.
struct store_setup {
  po::options_description declared;
  po::parsed_options parsed;
  std::size_t option_count;
  std::size_t record_count;

  store_setup(std::size_t options, std::size_t records)
      : parsed(&declared), option_count(options), record_count(records) {
    po::options_description_easy_init add = declared.add_options();
    for (std::size_t index = 0; index < option_count; ++index) {
      add(option_name(index).c_str(), po::value<std::string>()->set_default(default_value),
          "a setting");
    }
    std::vector<std::size_t> order(record_count);
    for (std::size_t index = 0; index < record_count; ++index) order[index] = index;
    std::shuffle(order.begin(), order.end(), std::mt19937(2027));
    for (const std::size_t index : order) {
      po::option& record = parsed.records.emplace_back();
      record.option_key = option_name(index);
      record.value_tokens.push_back(given_value(index));
    }
  }

  // Whether option `index` holds what the parse result gives it, or its
  // default.
  bool holds_its_value(const po::variables_map& values, std::size_t index) const {
    const po::variable_value& stored = values[option_name(index)];
    if (stored.is_empty()) return false;
    const bool given = index < record_count;
    return stored.is_defaulted() != given &&
           stored.as<std::string>() == (given ? given_value(index) : default_value);
  }

  bool is_stored_result(const po::variables_map& values) const {
    if (values.size() != option_count) return false;
    for (std::size_t index = 0; index < option_count; ++index) {
      if (!holds_its_value(values, index)) return false;
    }
    return true;
  }
};

void run_store(benchmark::State& state, const store_setup& setup) {
  {
    po::variables_map checked;
    po::store(setup.parsed, checked);
    if (!setup.is_stored_result(checked)) return state.SkipWithError("wrong values");
  }
  std::size_t probe = 0;
  for (auto _ : state) {
    auto values = std::make_unique<po::variables_map>();
    po::store(setup.parsed, *values);
    state.PauseTiming();
    probe = (probe + 7919) % setup.option_count;
    const bool right =
        values->size() == setup.option_count && setup.holds_its_value(*values, probe);
    values.reset();
    state.ResumeTiming();
    if (!right) {
      state.SkipWithError("wrong values");
      break;
    }
  }
  state.SetComplexityN(static_cast<std::int64_t>(setup.option_count));
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(setup.record_count + setup.option_count));
}

void store_every_option(benchmark::State& state) {
  const std::size_t options = static_cast<std::size_t>(state.range(0));
  run_store(state, store_setup(options, options));
}
BENCHMARK(store_every_option)
    ->RangeMultiplier(10)
    ->Range(1'000, 100'000)
    ->Unit(benchmark::kMillisecond);

void store_thousand_options(benchmark::State& state) {
  run_store(state, store_setup(static_cast<std::size_t>(state.range(0)), 1'000));
}
BENCHMARK(store_thousand_options)
    ->RangeMultiplier(10)
    ->Range(1'000, 100'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
