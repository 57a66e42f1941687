// The comparison cases for CLI11, doing the work of bench/argvane_cases.cpp
// in CLI11's own terms. CLI11 binds every option to the program's variable,
// so its parse() is parse, store and notify in one step. Sections of a
// configuration file are subcommands in CLI11; reading a file is
// App::parse_from_stream.
#include <benchmark/benchmark.h>

#include <CLI/CLI.hpp>
#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../workloads.hpp"

namespace {

using comparison::string_list;

constexpr const char* library = "cli11";

// "-s,--long" or "--long".
std::string declared_name_text(const comparison::declared_name& name) {
  std::string text = std::string("--") + name.long_name;
  if (name.short_name[0] != '\0') text = std::string("-") + name.short_name + "," + text;
  return text;
}

// The ints are 0 unless given: CLI11 leaves the variable of an option that is
// not given as it was, so a default_val(0) would only repeat the variable's
// value (and cost a conversion per parse). The lists take one token per
// occurrence and gather every occurrence, like a composing argvane list. The
// last one also takes the positional tokens, which needs CLI11's default of
// several tokens per occurrence (the command line never names it, so that
// makes no difference here).
void declare_typical(CLI::App& app, comparison::typical_settings& settings) {
  for (std::size_t index = 0; index < comparison::typical_switches.size(); ++index) {
    app.add_flag(declared_name_text(comparison::typical_switches[index]), settings.switches[index],
                 "a switch");
  }
  for (std::size_t index = 0; index < comparison::typical_numbers.size(); ++index) {
    app.add_option(declared_name_text(comparison::typical_numbers[index]), settings.numbers[index],
                   "a number");
  }
  for (std::size_t index = 0; index < comparison::typical_texts.size(); ++index) {
    app.add_option(declared_name_text(comparison::typical_texts[index]), settings.texts[index],
                   "a text");
  }
  for (std::size_t index = 0; index + 1 < comparison::typical_lists.size(); ++index) {
    app.add_option(declared_name_text(comparison::typical_lists[index]), settings.lists[index],
                   "a list")
        ->allow_extra_args(false);
  }
  app.add_option("--input-file,input-file", settings.lists[4], "a list");
}

void declare_and_parse(comparison::typical_settings& settings) {
  const comparison::argument_vector& command_line = comparison::typical_command_line();
  CLI::App app("Options", "program");
  declare_typical(app, settings);
  app.parse(command_line.argc(), command_line.argv());
}

void typical_declare_parse(benchmark::State& state) {
  comparison::typical_settings checked;
  declare_and_parse(checked);
  if (!comparison::is_typical_result(checked)) return state.SkipWithError("wrong values");
  comparison::typical_settings settings;
  for (auto _ : state) {
    settings = comparison::typical_settings();
    declare_and_parse(settings);
    benchmark::DoNotOptimize(settings.lists[4].data());
  }
  if (!comparison::is_typical_result(settings)) state.SkipWithError("wrong values");
}

// The App is declared once; parse() of an App that has parsed before first
// clears every option's results (App::clear), which is CLI11's way to reuse
// a declaration. The values still go to the bound variables.
void typical_parse_store(benchmark::State& state) {
  const comparison::argument_vector& command_line = comparison::typical_command_line();
  comparison::typical_settings settings;
  CLI::App app("Options", "program");
  declare_typical(app, settings);
  app.parse(command_line.argc(), command_line.argv());
  if (!comparison::is_typical_result(settings)) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    settings = comparison::typical_settings();
    app.parse(command_line.argc(), command_line.argv());
    benchmark::DoNotOptimize(settings.lists[4].data());
  }
  if (!comparison::is_typical_result(settings)) state.SkipWithError("wrong values");
}

void declare_file_list(CLI::App& app, comparison::file_list_settings& settings) {
  app.add_flag("-v,--verbose", settings.verbose, "say more");
  app.add_option("files", settings.files, "input files");
}

void file_list_program(const comparison::argument_vector& command_line,
                       comparison::file_list_settings& settings) {
  CLI::App app("Files", "program");
  declare_file_list(app, settings);
  app.parse(command_line.argc(), command_line.argv());
}

void many_tokens(benchmark::State& state, long token_count) {
  const comparison::argument_vector command_line(
      comparison::file_list_tokens(static_cast<std::size_t>(token_count)));
  comparison::file_list_settings settings;
  CLI::App app("Files", "program");
  declare_file_list(app, settings);
  app.parse(command_line.argc(), command_line.argv());
  if (!comparison::is_file_list_result(settings, command_line)) {
    return state.SkipWithError("wrong values");
  }
  for (auto _ : state) {
    state.PauseTiming();  // the program's variables are not the library's work
    settings = comparison::file_list_settings();
    state.ResumeTiming();
    app.parse(command_line.argc(), command_line.argv());
    benchmark::DoNotOptimize(settings.files.data());
  }
  if (!comparison::is_file_list_result(settings, command_line)) state.SkipWithError("wrong values");
  state.SetItemsProcessed(state.iterations() * token_count);
}

void many_options(benchmark::State& state, long declared_count) {
  const auto option_count = static_cast<std::size_t>(declared_count);
  std::vector<string_list> lists(option_count);
  CLI::App app("Options", "program");
  for (std::size_t index = 0; index < option_count; ++index) {
    app.add_option("--" + comparison::many_options_name(index), lists[index], "a list")
        ->allow_extra_args(false);
  }
  const comparison::argument_vector command_line(comparison::many_options_tokens(option_count));
  const std::vector<string_list> expected = comparison::many_options_result(option_count);
  app.parse(command_line.argc(), command_line.argv());
  if (lists != expected) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    state.PauseTiming();
    comparison::start_afresh(lists);
    state.ResumeTiming();
    app.parse(command_line.argc(), command_line.argv());
    benchmark::DoNotOptimize(lists.data());
  }
  if (lists != expected) state.SkipWithError("wrong values");
  state.SetItemsProcessed(state.iterations() *
                          static_cast<long>(comparison::many_options_token_count));
}

// CLI11 takes the first value a configuration gives an option and ignores
// the later lines for it; it still reads and classifies every line.
void config_file(benchmark::State& state) {
  std::vector<string_list> lists(comparison::config_option_count);
  CLI::App app("Settings", "program");
  for (int section = 0; section < comparison::config_section_count; ++section) {
    CLI::App* subcommand =
        app.add_subcommand(comparison::config_section_name(section), "a section");
    subcommand->configurable();
    for (int key = 0; key < comparison::config_keys_per_section; ++key) {
      subcommand->add_option(
          "--" + comparison::config_key_name(key),
          lists[static_cast<std::size_t>(section * comparison::config_keys_per_section + key)],
          "a setting");
    }
  }
  const std::string& text = comparison::config_text();
  const std::vector<string_list> expected = comparison::config_result(true);
  const auto parse = [&] {
    app.clear();
    std::istringstream stream(text);
    app.parse_from_stream(stream);
  };
  parse();
  if (lists != expected) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    state.PauseTiming();
    comparison::start_afresh(lists);
    state.ResumeTiming();
    parse();
    benchmark::DoNotOptimize(lists.data());
  }
  if (lists != expected) state.SkipWithError("wrong values");
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}

// Tables of a TOML file are configurable subcommands, as sections are;
// CLI::ConfigTOML reads the file. Each of the 100,000 keys is an option of
// its own, bound to its variable.
void declare_toml(CLI::App& app, comparison::toml_settings& settings) {
  app.config_formatter(std::make_shared<CLI::ConfigTOML>());
  for (int table = 0; table < comparison::toml_table_count; ++table) {
    CLI::App* subcommand = app.add_subcommand(comparison::toml_table_name(table), "a table");
    subcommand->configurable();
    for (int key = 0; key < comparison::toml_keys_per_table; ++key) {
      const int number = table * comparison::toml_keys_per_table + key;
      const std::string name = "--" + comparison::toml_key_name(key);
      const auto index = static_cast<std::size_t>(number / 4);
      switch (number % 4) {
        case 0:
          subcommand->add_option(name, settings.texts[index], "a text");
          break;
        case 1:
          subcommand->add_option(name, settings.numbers[index], "a number");
          break;
        case 2:
          subcommand->add_option(name, settings.ratios[index], "a ratio");
          break;
        default:
          subcommand->add_option(name, settings.switches[index].value, "a switch");
      }
    }
  }
}

void toml_file(benchmark::State& state) {
  comparison::toml_settings settings;
  CLI::App app("Settings", "program");
  declare_toml(app, settings);
  const std::string& text = comparison::toml_text();
  const auto parse = [&] {
    app.clear();
    std::istringstream stream(text);
    app.parse_from_stream(stream);
  };
  parse();
  if (!comparison::is_toml_result(settings)) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    state.PauseTiming();
    comparison::start_afresh(settings);
    state.ResumeTiming();
    parse();
    benchmark::DoNotOptimize(settings.texts.data());
  }
  if (!comparison::is_toml_result(settings)) state.SkipWithError("wrong values");
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}

void help_text(benchmark::State& state) {
  std::vector<int> numbers(comparison::help_option_count);
  CLI::App app("Allowed options", "program");
  for (int index = 0; index < comparison::help_option_count; ++index) {
    app.add_option("--" + comparison::help_option_name(index),
                   numbers[static_cast<std::size_t>(index)], comparison::help_paragraph);
  }
  if (!comparison::is_help_text(app.help())) return state.SkipWithError("wrong help text");
  std::string text;
  for (auto _ : state) {
    text = app.help();
    benchmark::DoNotOptimize(text.data());
  }
  if (!comparison::is_help_text(text)) state.SkipWithError("wrong help text");
}

const bool registered = comparison::register_cases(
    {library, typical_declare_parse, typical_parse_store, many_tokens, many_options, config_file,
     toml_file, help_text, file_list_program});

}  // namespace
