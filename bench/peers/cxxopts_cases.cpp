// The comparison cases for cxxopts, doing the work of bench/argvane_cases.cpp
// in cxxopts' own terms. cxxopts::Options::parse returns a ParseResult that
// holds the converted values (parse and store); reading every value back
// into the program's variables stands for notify. cxxopts reads no
// configuration files, so it has no configuration case.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cxxopts.hpp>
#include <string>
#include <vector>

#include "../workloads.hpp"

namespace {

using string_list = std::vector<std::string>;

constexpr const char* library = "cxxopts";

// "s,long" or "long".
std::string declared_name_text(const comparison::declared_name& name) {
  std::string text = name.long_name;
  if (name.short_name[0] != '\0') text = std::string(name.short_name) + "," + text;
  return text;
}

void declare_typical(cxxopts::Options& options) {
  cxxopts::OptionAdder add = options.add_options();
  for (const comparison::declared_name& name : comparison::typical_switches) {
    add(declared_name_text(name), "a switch", cxxopts::value<bool>());
  }
  for (const comparison::declared_name& name : comparison::typical_numbers) {
    add(declared_name_text(name), "a number", cxxopts::value<int>()->default_value("0"));
  }
  for (const comparison::declared_name& name : comparison::typical_texts) {
    add(declared_name_text(name), "a text", cxxopts::value<std::string>());
  }
  for (const comparison::declared_name& name : comparison::typical_lists) {
    add(declared_name_text(name), "a list", cxxopts::value<string_list>());
  }
  options.parse_positional({"input-file"});
}

// Copies every value of `result` into the program's variables; options
// without a value and without a default are left alone.
void read_typical(const cxxopts::ParseResult& result, comparison::typical_settings& settings) {
  for (std::size_t index = 0; index < comparison::typical_switches.size(); ++index) {
    settings.switches[index] = result[comparison::typical_switches[index].long_name].as<bool>();
  }
  for (std::size_t index = 0; index < comparison::typical_numbers.size(); ++index) {
    settings.numbers[index] = result[comparison::typical_numbers[index].long_name].as<int>();
  }
  for (std::size_t index = 0; index < comparison::typical_texts.size(); ++index) {
    const char* name = comparison::typical_texts[index].long_name;
    if (result.count(name) != 0) settings.texts[index] = result[name].as<std::string>();
  }
  for (std::size_t index = 0; index < comparison::typical_lists.size(); ++index) {
    const char* name = comparison::typical_lists[index].long_name;
    if (result.count(name) != 0) settings.lists[index] = result[name].as<string_list>();
  }
}

void declare_parse_read(comparison::typical_settings& settings) {
  const comparison::argument_vector& command_line = comparison::typical_command_line();
  cxxopts::Options options("program", "Options");
  declare_typical(options);
  read_typical(options.parse(command_line.argc(), command_line.argv()), settings);
}

void typical_declare_parse(benchmark::State& state) {
  comparison::typical_settings checked;
  declare_parse_read(checked);
  if (!comparison::is_typical_result(checked)) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    comparison::typical_settings settings;
    declare_parse_read(settings);
    benchmark::DoNotOptimize(settings.lists[4].data());
  }
}

void typical_parse_store(benchmark::State& state) {
  const comparison::argument_vector& command_line = comparison::typical_command_line();
  cxxopts::Options options("program", "Options");
  declare_typical(options);
  comparison::typical_settings checked;
  read_typical(options.parse(command_line.argc(), command_line.argv()), checked);
  if (!comparison::is_typical_result(checked)) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    const cxxopts::ParseResult result = options.parse(command_line.argc(), command_line.argv());
    benchmark::DoNotOptimize(result.arguments().size());
  }
}

void many_tokens(benchmark::State& state, long token_count) {
  cxxopts::Options options("program", "Files");
  options.add_options()("v,verbose", "say more")("files", "input files",
                                                 cxxopts::value<string_list>());
  options.parse_positional({"files"});
  const comparison::argument_vector command_line(
      comparison::file_list_tokens(static_cast<std::size_t>(token_count)));
  for (auto _ : state) {
    const cxxopts::ParseResult result = options.parse(command_line.argc(), command_line.argv());
    if (result["files"].as<string_list>().size() != static_cast<std::size_t>(token_count)) {
      return state.SkipWithError("wrong values");
    }
  }
  state.SetItemsProcessed(state.iterations() * token_count);
}

void many_options(benchmark::State& state, long declared_count) {
  const auto option_count = static_cast<std::size_t>(declared_count);
  cxxopts::Options options("program", "Options");
  cxxopts::OptionAdder add = options.add_options();
  for (std::size_t index = 0; index < option_count; ++index) {
    add(comparison::many_options_name(index), "a list", cxxopts::value<string_list>());
  }
  const comparison::argument_vector command_line(comparison::many_options_tokens(option_count));
  std::size_t value_count = 0;
  const cxxopts::ParseResult checked = options.parse(command_line.argc(), command_line.argv());
  for (std::size_t index = 0; index < option_count; ++index) {
    const std::string name = comparison::many_options_name(index);
    if (checked.count(name) != 0) value_count += checked[name].as<string_list>().size();
  }
  if (value_count != comparison::many_options_token_count) {
    return state.SkipWithError("wrong values");
  }
  for (auto _ : state) {
    const cxxopts::ParseResult result = options.parse(command_line.argc(), command_line.argv());
    benchmark::DoNotOptimize(result.arguments().size());
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<long>(comparison::many_options_token_count));
}

void help_text(benchmark::State& state) {
  cxxopts::Options options("program", "Allowed options");
  cxxopts::OptionAdder add = options.add_options();
  for (int index = 0; index < comparison::help_option_count; ++index) {
    add(comparison::help_option_name(index), comparison::help_paragraph, cxxopts::value<int>());
  }
  for (auto _ : state) {
    const std::string text = options.help();
    benchmark::DoNotOptimize(text.size());
  }
}

const bool registered =
    comparison::register_cases({library, typical_declare_parse, typical_parse_store, many_tokens,
                                many_options, nullptr, help_text});

}  // namespace
