// The floor of the comparison: the typical and the many-tokens cases written
// by hand on glibc's getopt_long, the least a program can do to get the same
// variables (no declarations, no help, no stored map, no errors beyond a
// failed number). With "-" at the start of the short options, getopt_long
// hands every positional token over in order, as option 1, and never
// reorders argv.
#include <benchmark/benchmark.h>
#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "../workloads.hpp"

namespace {

using comparison::string_list;

constexpr const char* library = "getopt";

// getopt_long's tables for the typical program. Option number K (switches,
// then numbers, texts and lists, in the order of workloads.hpp) is returned
// as first_long_code + K for its long name and as its letter for its short
// name; short_number maps the letter back to K.
constexpr int first_long_code = 256;

struct typical_tables {
  std::vector<option> long_options;
  std::string short_options = "-";
  int short_number[256];

  typical_tables() {
    std::fill(std::begin(short_number), std::end(short_number), -1);
    add(comparison::typical_switches.data(), comparison::typical_switches.size(), no_argument);
    add(comparison::typical_numbers.data(), comparison::typical_numbers.size(), required_argument);
    add(comparison::typical_texts.data(), comparison::typical_texts.size(), required_argument);
    add(comparison::typical_lists.data(), comparison::typical_lists.size(), required_argument);
    long_options.push_back({nullptr, 0, nullptr, 0});
  }

  void add(const comparison::declared_name* names, std::size_t count, int argument) {
    for (std::size_t index = 0; index < count; ++index) {
      const int number = static_cast<int>(long_options.size());
      long_options.push_back({names[index].long_name, argument, nullptr, first_long_code + number});
      const char letter = names[index].short_name[0];
      if (letter == '\0') continue;
      short_options += letter;
      if (argument == required_argument) short_options += ':';
      short_number[static_cast<unsigned char>(letter)] = number;
    }
  }
};

const typical_tables& tables() {
  static const typical_tables built;
  return built;
}

bool read_int(const char* text, int& number) {
  const char* end = text + std::strlen(text);
  const std::from_chars_result read = std::from_chars(text, end, number);
  return *text != '\0' && read.ec == std::errc() && read.ptr == end;
}

// Parses the typical command line into `settings`; false for a token the
// program refuses.
bool parse_typical(comparison::typical_settings& settings) {
  const comparison::argument_vector& command_line = comparison::typical_command_line();
  const typical_tables& table = tables();
  char* const* argv = const_cast<char* const*>(command_line.argv());
  constexpr int numbers = 10, texts = 20, lists = 25, all = 30;
  optind = 0;  // a fresh scan
  opterr = 0;
  for (;;) {
    const int code = getopt_long(command_line.argc(), argv, table.short_options.c_str(),
                                 table.long_options.data(), nullptr);
    if (code == -1) return true;
    int number = -1;
    if (code == 1) {
      number = all - 1;  // a file name: the last list
    } else if (code >= first_long_code) {
      number = code - first_long_code;
    } else if (code > 0 && code < 256) {
      number = table.short_number[code];
    }
    if (number < 0) return false;
    const auto index = static_cast<std::size_t>(number);
    if (number < numbers) {
      settings.switches[index] = true;
    } else if (number < texts) {
      if (!read_int(optarg, settings.numbers[index - numbers])) return false;
    } else if (number < lists) {
      settings.texts[index - texts] = optarg;
    } else {
      settings.lists[index - lists].emplace_back(optarg);
    }
  }
}

void typical_parse_store(benchmark::State& state) {
  comparison::typical_settings settings;
  if (!parse_typical(settings) || !comparison::is_typical_result(settings)) {
    return state.SkipWithError("wrong values");
  }
  for (auto _ : state) {
    settings = comparison::typical_settings();
    if (!parse_typical(settings)) return state.SkipWithError("refused");
    benchmark::DoNotOptimize(settings.lists[4].data());
  }
  if (!comparison::is_typical_result(settings)) state.SkipWithError("wrong values");
}

void file_list_program(const comparison::argument_vector& command_line,
                       comparison::file_list_settings& settings) {
  static const option long_options[] = {{"verbose", no_argument, nullptr, 'v'},
                                        {nullptr, 0, nullptr, 0}};
  char* const* argv = const_cast<char* const*>(command_line.argv());
  optind = 0;
  opterr = 0;
  settings.files.reserve(static_cast<std::size_t>(command_line.argc()));
  for (;;) {
    const int code = getopt_long(command_line.argc(), argv, "-v", long_options, nullptr);
    if (code == -1) return;
    if (code == 'v') {
      settings.verbose = true;
    } else if (code == 1) {
      settings.files.emplace_back(optarg);
    } else {
      return;  // refused: the result check reports it
    }
  }
}

void many_tokens(benchmark::State& state, long token_count) {
  const comparison::argument_vector command_line(
      comparison::file_list_tokens(static_cast<std::size_t>(token_count)));
  comparison::file_list_settings settings;
  file_list_program(command_line, settings);
  if (!comparison::is_file_list_result(settings, command_line)) {
    return state.SkipWithError("wrong values");
  }
  for (auto _ : state) {
    state.PauseTiming();  // the program's variables are not the library's work
    settings = comparison::file_list_settings();
    state.ResumeTiming();
    file_list_program(command_line, settings);
    benchmark::DoNotOptimize(settings.files.data());
  }
  if (!comparison::is_file_list_result(settings, command_line)) state.SkipWithError("wrong values");
  state.SetItemsProcessed(state.iterations() * token_count);
}

const bool registered =
    comparison::register_cases({library, nullptr, typical_parse_store, many_tokens, nullptr,
                                nullptr, nullptr, nullptr, file_list_program});

}  // namespace
