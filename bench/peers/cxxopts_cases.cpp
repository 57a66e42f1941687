// The comparison cases for cxxopts, doing the work of bench/argvane_cases.cpp
// in cxxopts' own terms. Every option is bound to the program's variable
// (cxxopts::value<T>(variable)), so Options::parse converts each value
// straight into its variable: parse, store and notify in one step, as with
// CLI11. cxxopts reads no configuration files, so it has no configuration
// case.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cxxopts.hpp>
#include <string>
#include <vector>

#include "../workloads.hpp"

namespace {

using comparison::string_list;

constexpr const char* library = "cxxopts";

// "s,long" or "long".
std::string declared_name_text(const comparison::declared_name& name) {
  // The short name comes first and a comma joins the two, as cxxopts reads them: long "verbose"
  // with short "v" gives "v,verbose". An empty short name leaves the long name alone, with no
  // stray comma.
  std::string text = name.long_name;
  if (name.short_name[0] != '\0') text = std::string(name.short_name) + "," + text;
  return text;
}

// The ints are 0 unless given: a bound variable of an option that is not
// given keeps its value, so a default_value("0") would only repeat it.
void declare_typical(cxxopts::Options& options, comparison::typical_settings& settings) {
  // The adder is kept and called once per option, which lets the declarations come from loops.
  // Each option is bound to an element of settings, so settings must outlive options and stay at
  // its address.
  cxxopts::OptionAdder add = options.add_options();
  for (std::size_t index = 0; index < comparison::typical_switches.size(); ++index) {
    add(declared_name_text(comparison::typical_switches[index]), "a switch",
        cxxopts::value<bool>(settings.switches[index]));
  }
  for (std::size_t index = 0; index < comparison::typical_numbers.size(); ++index) {
    add(declared_name_text(comparison::typical_numbers[index]), "a number",
        cxxopts::value<int>(settings.numbers[index]));
  }
  for (std::size_t index = 0; index < comparison::typical_texts.size(); ++index) {
    add(declared_name_text(comparison::typical_texts[index]), "a text",
        cxxopts::value<std::string>(settings.texts[index]));
  }
  // cxxopts appends to a bound vector, so occurrences of one list option gather in command-line
  // order. It also splits a value at commas, so a list token with a comma would arrive as several
  // elements.
  for (std::size_t index = 0; index < comparison::typical_lists.size(); ++index) {
    add(declared_name_text(comparison::typical_lists[index]), "a list",
        cxxopts::value<string_list>(settings.lists[index]));
  }
  // Tokens without an option name go to this option. It must be declared under the same name,
  // which the last entry of typical_lists supplies, and being a list it takes any number of them.
  options.parse_positional({"input-file"});
}

// By the time parse() returns, the bound variables are filled. The result object is a second
// record of the arguments; building and destroying it is part of the measured work, and
// DoNotOptimize keeps it from being dropped.
void parse_typical(cxxopts::Options& options) {
  const comparison::argument_vector& command_line = comparison::typical_command_line();
  const cxxopts::ParseResult result = options.parse(command_line.argc(), command_line.argv());
  benchmark::DoNotOptimize(result.arguments().data());
}

void declare_and_parse(comparison::typical_settings& settings) {
  cxxopts::Options options("program", "Options");
  declare_typical(options, settings);
  parse_typical(options);
}

// One unmeasured run is checked first, so a wrong setup ends the case before any timing. Declaring
// is inside the loop, so every pass pays for building and destroying the Options object as well.
void typical_declare_parse(benchmark::State& state) {
  comparison::typical_settings checked;
  declare_and_parse(checked);
  if (!comparison::is_typical_result(checked)) return state.SkipWithError("wrong values");
  comparison::typical_settings settings;
  for (auto _ : state) {
    // The reset is needed because lists would otherwise grow with each pass and fail the check
    // below. The timer is not paused, so the reset is counted.
    settings = comparison::typical_settings();
    declare_and_parse(settings);
    benchmark::DoNotOptimize(settings.lists[4].data());
  }
  if (!comparison::is_typical_result(settings)) state.SkipWithError("wrong values");
}

// Options is declared once, bound to the members of this one settings object. The loop assigns
// fresh values into that object instead of making a new one, so the bindings stay valid from pass
// to pass.
void typical_parse_store(benchmark::State& state) {
  comparison::typical_settings settings;
  cxxopts::Options options("program", "Options");
  declare_typical(options, settings);
  parse_typical(options);
  if (!comparison::is_typical_result(settings)) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    settings = comparison::typical_settings();
    parse_typical(options);
    benchmark::DoNotOptimize(settings.lists[4].data());
  }
  if (!comparison::is_typical_result(settings)) state.SkipWithError("wrong values");
}

// "files" is both a declared list and the positional target, so bare file names end up in
// settings.files in the order given. As above, settings must outlive options.
void declare_file_list(cxxopts::Options& options, comparison::file_list_settings& settings) {
  options.add_options()  //
      ("v,verbose", "say more", cxxopts::value<bool>(settings.verbose))(
          "files", "input files", cxxopts::value<string_list>(settings.files));
  options.parse_positional({"files"});
}

void parse_file_list(cxxopts::Options& options, const comparison::argument_vector& command_line) {
  const cxxopts::ParseResult result = options.parse(command_line.argc(), command_line.argv());
  benchmark::DoNotOptimize(result.arguments().data());
}

void file_list_program(const comparison::argument_vector& command_line,
                       comparison::file_list_settings& settings) {
  cxxopts::Options options("program", "Files");
  declare_file_list(options, settings);
  parse_file_list(options, command_line);
}

// The command line is built and one parse is checked before the loop, so neither is timed.
void many_tokens(benchmark::State& state, long token_count) {
  const comparison::argument_vector command_line(
      comparison::file_list_tokens(static_cast<std::size_t>(token_count)));
  comparison::file_list_settings settings;
  cxxopts::Options options("program", "Files");
  declare_file_list(options, settings);
  parse_file_list(options, command_line);
  if (!comparison::is_file_list_result(settings, command_line)) {
    return state.SkipWithError("wrong values");
  }
  for (auto _ : state) {
    state.PauseTiming();  // the program's variables are not the library's work
    settings = comparison::file_list_settings();
    state.ResumeTiming();
    parse_file_list(options, command_line);
    benchmark::DoNotOptimize(settings.files.data());
  }
  // After the loop settings holds the last pass's values, so this shows that reusing the same
  // Options still gives the right result.
  if (!comparison::is_file_list_result(settings, command_line)) state.SkipWithError("wrong values");
  // The rate counts file names only; the leading --verbose token is not among token_count.
  state.SetItemsProcessed(state.iterations() * token_count);
}

void many_options(benchmark::State& state, long declared_count) {
  const auto option_count = static_cast<std::size_t>(declared_count);
  // The vector gets its full size before any option is bound to an element. Growing it later would
  // move the elements and leave the options writing to freed memory.
  std::vector<string_list> lists(option_count);
  cxxopts::Options options("program", "Options");
  cxxopts::OptionAdder add = options.add_options();
  for (std::size_t index = 0; index < option_count; ++index) {
    add(comparison::many_options_name(index), "a list", cxxopts::value<string_list>(lists[index]));
  }
  const comparison::argument_vector command_line(comparison::many_options_tokens(option_count));
  // The expected lists come from the same picks as the tokens, so the comparison covers both which
  // option got a value and the order of values within each list.
  const std::vector<string_list> expected = comparison::many_options_result(option_count);
  const auto parse = [&] {
    const cxxopts::ParseResult result = options.parse(command_line.argc(), command_line.argv());
    benchmark::DoNotOptimize(result.arguments().data());
  };
  parse();
  if (lists != expected) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    state.PauseTiming();
    // This empties the lists without moving them, so the bindings made above still hold. Without
    // it every pass would append to the values of the one before.
    comparison::start_afresh(lists);
    state.ResumeTiming();
    parse();
    benchmark::DoNotOptimize(lists.data());
  }
  if (lists != expected) state.SkipWithError("wrong values");
  state.SetItemsProcessed(state.iterations() *
                          static_cast<long>(comparison::many_options_token_count));
}

void help_text(benchmark::State& state) {
  cxxopts::Options options("program", "Allowed options");
  cxxopts::OptionAdder add = options.add_options();
  for (int index = 0; index < comparison::help_option_count; ++index) {
    // The value is bound to no variable, since this case only prints help and never parses.
    add(comparison::help_option_name(index), comparison::help_paragraph, cxxopts::value<int>());
  }
  if (!comparison::is_help_text(options.help())) return state.SkipWithError("wrong help text");
  std::string text;
  for (auto _ : state) {
    text = options.help();
    benchmark::DoNotOptimize(text.data());
  }
  if (!comparison::is_help_text(text)) state.SkipWithError("wrong help text");
}

// The initializer runs before main and registers the cases as a side effect; the bool exists to
// give it a place to run. The two null entries are the configuration and TOML cases, which
// register_cases skips.
const bool registered =
    comparison::register_cases({library, typical_declare_parse, typical_parse_store, many_tokens,
                                many_options, nullptr, nullptr, help_text, file_list_program});

}  // namespace
