// A large configuration file: 100,000 lines in blocks of one "[section]"
// header and 19 "key = value" lines, against 100 declared options (99 exact
// names in 9 sections and the wildcard "plugin.*"). Measured parsing alone
// and parsing followed by store(); the byte rate is that of the text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "zorvat/argvane.hpp"

namespace zorvat::argvane {
namespace {

constexpr int section_count = 9;
constexpr int keys_per_section = 11;
constexpr int line_count = 100'000;
constexpr int lines_per_block = 20;

using string_list = std::vector<std::string>;

// Every option composes, so the repeated lines of the file all reach store().
options_description declared_options() {
  options_description declared;
  options_description_easy_init add = declared.add_options();
  for (int section = 0; section < section_count; ++section) {
    for (int key = 0; key < keys_per_section; ++key) {
      const std::string name = "section" + std::to_string(section) + ".key" + std::to_string(key);
      add(name.c_str(), value<string_list>()->set_composing(), "a setting");
    }
  }
  add("plugin.*", value<string_list>()->set_composing(), "plugin settings");
  return declared;
}

// Sections cycle through the nine declared ones and "plugin"; plugin blocks
// use 50 different names under the wildcard.
std::string configuration_text() {
  std::string text;
  for (int line = 0; line < line_count; ++line) {
    const int block = line / lines_per_block;
    const int section = block % (section_count + 1);
    const int within = line % lines_per_block;
    if (within == 0) {
      text +=
          section == section_count ? "[plugin]\n" : "[section" + std::to_string(section) + "]\n";
    } else if (section == section_count) {
      text += "name" + std::to_string((block + within) % 50) + " = /usr/lib/plugin/" +
              std::to_string(line) + "\n";
    } else {
      text += "key" + std::to_string(within % keys_per_section) + " = value number " +
              std::to_string(line) + "  # note\n";
    }
  }
  return text;
}

void config_parse(benchmark::State& state) {
  const options_description declared = declared_options();
  const std::string text = configuration_text();
  for (auto _ : state) {
    std::istringstream stream(text);
    parsed_options parsed = parse_config_file(stream, declared);
    benchmark::DoNotOptimize(parsed.records.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(config_parse)->Unit(benchmark::kMillisecond);

void config_parse_and_store(benchmark::State& state) {
  const options_description declared = declared_options();
  const std::string text = configuration_text();
  for (auto _ : state) {
    std::istringstream stream(text);
    variables_map values;
    store(parse_config_file(stream, declared), values);
    benchmark::DoNotOptimize(values.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(config_parse_and_store)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorvat::argvane
