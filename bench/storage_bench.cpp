// The road of a typical program start: 30 declared options (10 switches,
// 10 ints, 5 strings, 5 string lists), a 25-token command line mixing long,
// short, grouped short and attached forms with 5 positional file names, then
// store() and notify(). The lists are composing and take one token per
// occurrence; the file names go to one of them through a positional name.
// Measured with and without declaring the options.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "zorvat/argvane.hpp"

namespace zorvat::argvane {
namespace {

using string_list = std::vector<std::string>;

// The program's variables that notify() writes.
struct program_settings {
  // Without the empty braces the bool and int elements would start uninitialised; the strings and
  // vectors are empty by themselves.
  std::array<bool, 10> switches{};
  std::array<int, 10> numbers{};
  std::array<std::string, 5> texts;
  std::array<string_list, 5> lists;
};

// Slot `index` of a name table goes with slot `index` of the matching array in `settings`, so the
// order of the names decides which variable an option writes. The options receive the addresses of
// those elements: `settings` must stay in place and outlive every notify() that uses `declared`.
void declare_options(options_description& declared, program_settings& settings) {
  // An entry is the long name and, after the comma, the one-letter short name. The token "-qfr"
  // therefore turns on slots 1, 2 and 3.
  const std::array<const char*, 10> switch_names = {
      "verbose,v", "quiet,q", "force,f", "recursive,r", "dry-run,n",
      "all,a",     "color,c", "debug,d", "keep,k",      "list-only,l"};
  const std::array<const char*, 10> number_names = {"jobs,j", "level",   "depth",   "width",
                                                    "height", "retries", "timeout", "port,p",
                                                    "limit",  "seed"};
  const std::array<const char*, 5> text_names = {"output,o", "format", "config", "user,u", "mode"};
  const std::array<const char*, 5> list_names = {"include,I", "define,D", "library,L", "exclude",
                                                 "input-file"};
  options_description_easy_init add = declared.add_options();
  for (std::size_t index = 0; index < switch_names.size(); ++index) {
    add(switch_names[index], bool_switch(&settings.switches[index]), "a switch");
  }
  for (std::size_t index = 0; index < number_names.size(); ++index) {
    // The default covers the numbers no token names (width, height, retries, limit and seed), so
    // store() has work for all ten.
    add(number_names[index], value<int>(&settings.numbers[index])->set_default(0), "a number");
  }
  for (std::size_t index = 0; index < text_names.size(); ++index) {
    add(text_names[index], value<std::string>(&settings.texts[index]), "a text");
  }
  for (std::size_t index = 0; index < list_names.size(); ++index) {
    add(list_names[index], value<string_list>(&settings.lists[index])->set_composing(), "a list");
  }
}

const string_list& command_line() {
  // "--color" stands right before "one.txt": a switch takes no value, so that token and the four
  // after it stay positional.
  static const string_list tokens = {"--verbose",
                                     "-qfr",
                                     "-n",
                                     "--all",
                                     "-j",
                                     "8",
                                     "--level=3",
                                     "--depth",
                                     "5",
                                     "-p8080",
                                     "--output=a.out",
                                     "-u",
                                     "alice",
                                     "--format=json",
                                     "-I",
                                     "include",
                                     "-DNAME=1",
                                     "--exclude=tmp",
                                     "--timeout=30",
                                     "--color",
                                     "one.txt",
                                     "two.txt",
                                     "three.txt",
                                     "four.txt",
                                     "five.txt"};
  return tokens;
}

void parse_store_notify(const options_description& declared,
                        const positional_options_description& positional) {
  // Each call fills a map of its own, so nothing stored by one call reaches the next. The map is
  // destroyed on return, which is part of the measured time.
  variables_map map;
  // The parse result goes into the map before notify() runs, because notify() hands on what the
  // map holds.
  store(command_line_parser(command_line()).options(declared).positional(positional).run(), map);
  notify(map);
  benchmark::DoNotOptimize(map.size());
}

void declare_parse_store_notify(benchmark::State& state) {
  for (auto _ : state) {
    // Made before `declared` and so destroyed after it: the addresses kept by the options stay
    // valid for as long as the options exist.
    program_settings settings;
    options_description declared("Options");
    declare_options(declared, settings);
    positional_options_description positional;
    // The -1 sets no limit on the count, so all five file names go to "input-file". The name has
    // to match the last entry of the list names.
    positional.add("input-file", -1);
    parse_store_notify(declared, positional);
  }
}
BENCHMARK(declare_parse_store_notify);

// The declarations and the variables are made before the loop, so the timed part is parsing,
// storing and notifying alone. The difference from the benchmark above is the cost of building and
// destroying them.
void parse_store_notify_declared_once(benchmark::State& state) {
  program_settings settings;
  options_description declared("Options");
  declare_options(declared, settings);
  positional_options_description positional;
  positional.add("input-file", -1);
  for (auto _ : state) {
    parse_store_notify(declared, positional);
  }
}
BENCHMARK(parse_store_notify_declared_once);

}  // namespace
}  // namespace zorvat::argvane
