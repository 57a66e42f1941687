// The comparison cases for argvane; bench/peers/ holds the same cases for
// CLI11 and cxxopts. Each case does the work a program does: declare, parse
// the command line (or a configuration stream), store, and notify, which
// writes the program's variables.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <sstream>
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
using string_list = std::vector<std::string>;

constexpr const char* library = "argvane";

// "long,s" or "long".
std::string declared_name_text(const comparison::declared_name& name) {
  std::string text = name.long_name;
  if (name.short_name[0] != '\0') text += std::string(",") + name.short_name;
  return text;
}

void declare_typical(po::options_description& declared, comparison::typical_settings& settings) {
  po::options_description_easy_init add = declared.add_options();
  for (std::size_t index = 0; index < comparison::typical_switches.size(); ++index) {
    add(declared_name_text(comparison::typical_switches[index]).c_str(),
        po::bool_switch(&settings.switches[index]), "a switch");
  }
  for (std::size_t index = 0; index < comparison::typical_numbers.size(); ++index) {
    add(declared_name_text(comparison::typical_numbers[index]).c_str(),
        po::value<int>(&settings.numbers[index])->set_default(0), "a number");
  }
  for (std::size_t index = 0; index < comparison::typical_texts.size(); ++index) {
    add(declared_name_text(comparison::typical_texts[index]).c_str(),
        po::value<std::string>(&settings.texts[index]), "a text");
  }
  for (std::size_t index = 0; index < comparison::typical_lists.size(); ++index) {
    add(declared_name_text(comparison::typical_lists[index]).c_str(),
        po::value<string_list>(&settings.lists[index])->set_composing(), "a list");
  }
}

po::parsed_options parse_typical(const po::options_description& declared,
                                 const po::positional_options_description& positional) {
  const comparison::argument_vector& command_line = comparison::typical_command_line();
  return po::command_line_parser(command_line.argc(), command_line.argv())
      .options(declared)
      .positional(positional)
      .run();
}

// One whole program start: declare, parse, store, notify.
void declare_parse_store_notify(comparison::typical_settings& settings) {
  po::options_description declared("Options");
  declare_typical(declared, settings);
  po::positional_options_description positional;
  positional.add("input-file", -1);
  po::variables_map map;
  po::store(parse_typical(declared, positional), map);
  po::notify(map);
}

void typical_declare_parse(benchmark::State& state) {
  comparison::typical_settings checked;
  declare_parse_store_notify(checked);
  if (!comparison::is_typical_result(checked)) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    comparison::typical_settings settings;
    declare_parse_store_notify(settings);
    benchmark::DoNotOptimize(settings.lists[4].data());
  }
}

void typical_parse_store(benchmark::State& state) {
  comparison::typical_settings settings;
  po::options_description declared("Options");
  declare_typical(declared, settings);
  po::positional_options_description positional;
  positional.add("input-file", -1);
  po::variables_map checked;
  po::store(parse_typical(declared, positional), checked);
  po::notify(checked);
  if (!comparison::is_typical_result(settings)) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    po::variables_map map;
    po::store(parse_typical(declared, positional), map);
    benchmark::DoNotOptimize(map.size());
  }
}

void many_tokens(benchmark::State& state, long token_count) {
  po::options_description declared;
  declared.add_options()("verbose,v", "say more")("files", po::value<string_list>(), "input files");
  po::positional_options_description positional;
  positional.add("files", -1);
  const comparison::argument_vector command_line(
      comparison::file_list_tokens(static_cast<std::size_t>(token_count)));
  for (auto _ : state) {
    po::variables_map map;
    po::store(po::command_line_parser(command_line.argc(), command_line.argv())
                  .options(declared)
                  .positional(positional)
                  .run(),
              map);
    if (map["files"].as<string_list>().size() != static_cast<std::size_t>(token_count)) {
      return state.SkipWithError("wrong values");
    }
  }
  state.SetItemsProcessed(state.iterations() * token_count);
}

void many_options(benchmark::State& state, long declared_count) {
  const auto option_count = static_cast<std::size_t>(declared_count);
  po::options_description declared;
  po::options_description_easy_init add = declared.add_options();
  for (std::size_t index = 0; index < option_count; ++index) {
    add(comparison::many_options_name(index).c_str(), po::value<string_list>()->set_composing(),
        "a list");
  }
  const comparison::argument_vector command_line(comparison::many_options_tokens(option_count));
  po::variables_map checked;
  po::store(po::parse_command_line(command_line.argc(), command_line.argv(), declared), checked);
  std::size_t value_count = 0;
  for (const auto& [name, stored] : checked) value_count += stored.as<string_list>().size();
  if (value_count != comparison::many_options_token_count) {
    return state.SkipWithError("wrong values");
  }
  for (auto _ : state) {
    po::variables_map map;
    po::store(po::parse_command_line(command_line.argc(), command_line.argv(), declared), map);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<long>(comparison::many_options_token_count));
}

void config_file(benchmark::State& state) {
  po::options_description declared;
  po::options_description_easy_init add = declared.add_options();
  for (int section = 0; section < comparison::config_section_count; ++section) {
    for (int key = 0; key < comparison::config_keys_per_section; ++key) {
      const std::string name =
          comparison::config_section_name(section) + "." + comparison::config_key_name(key);
      add(name.c_str(), po::value<string_list>()->set_composing(), "a setting");
    }
  }
  const std::string& text = comparison::config_text();
  for (auto _ : state) {
    std::istringstream stream(text);
    po::variables_map map;
    po::store(po::parse_config_file(stream, declared), map);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}

void help_text(benchmark::State& state) {
  po::options_description declared("Allowed options");
  po::options_description_easy_init add = declared.add_options();
  for (int index = 0; index < comparison::help_option_count; ++index) {
    add(comparison::help_option_name(index).c_str(), po::value<int>(), comparison::help_paragraph);
  }
  for (auto _ : state) {
    std::ostringstream out;
    out << declared;
    benchmark::DoNotOptimize(out.str().size());
  }
}

const bool registered =
    comparison::register_cases({library, typical_declare_parse, typical_parse_store, many_tokens,
                                many_options, config_file, help_text});

}  // namespace
