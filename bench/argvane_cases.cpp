// The comparison cases for argvane; bench/peers/ holds the same cases for
// CLI11, cxxopts and the getopt_long floor. Each case does the work a program
// does: declare, parse the command line (or a configuration stream), store,
// and notify, which writes the program's variables. The parse result is
// passed to store() as a temporary, as programs do.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "workloads.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/toml.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace {

namespace po = zorvat::argvane;
using comparison::string_list;

// Runs argvane through the shared comparison workloads and hands its case functions to the
// registry at start-up. Each timed case does its work once and compares the outcome with the
// expected one, then repeats the work in the loop and compares again, so wrong values end as an
// error and not as a time. Options that write a variable hold its address, so the variables
// outlive the declarations and must stay in place between runs. Every parse fills a map of its
// own, and notify() has to run before that map goes out of scope.
constexpr const char* library = "argvane";

// "long,s" or "long".
std::string declared_name_text(const comparison::declared_name& name) {
  std::string text = name.long_name;
  // An empty short name adds no comma: "output" with "o" gives "output,o", and with "" it stays
  // "output".
  if (name.short_name[0] != '\0') text += std::string(",") + name.short_name;
  return text;
}

// The ints have the default 0 (shown in the help text, and in the map for an
// option not given); CLI11 and cxxopts get the same from the variable's
// initial value, which they leave alone when the option is not given.
void declare_typical(po::options_description& declared, comparison::typical_settings& settings) {
  po::options_description_easy_init add = declared.add_options();
  // Name and variable are paired by index here and in the loops below, so each array in settings
  // needs at least as many elements as its table of names.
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

// Parse, store, notify.
void parse_typical(const po::options_description& declared,
                   const po::positional_options_description& positional) {
  const comparison::argument_vector& command_line = comparison::typical_command_line();
  // A new map for each call keeps the values of one iteration out of the next. It is destroyed on
  // return, so its clean-up is part of the time measured by the callers.
  po::variables_map map;
  po::store(po::command_line_parser(command_line.argc(), command_line.argv())
                .options(declared)
                .positional(positional)
                .run(),
            map);
  po::notify(map);
}

// One whole program start: declare, parse, store, notify.
void declare_parse_store_notify(comparison::typical_settings& settings) {
  po::options_description declared("Options");
  // The options now point into settings, which belongs to the caller. The declarations themselves
  // end with this function, so a timed call pays for building and for destroying them.
  declare_typical(declared, settings);
  po::positional_options_description positional;
  positional.add("input-file", -1);
  parse_typical(declared, positional);
}

// Times a whole program start, declarations included; typical_parse_store does the same work with
// the declarations made once. The first run fills a separate object, so the check before the loop
// leaves the measured settings untouched.
void typical_declare_parse(benchmark::State& state) {
  comparison::typical_settings checked;
  declare_parse_store_notify(checked);
  // SkipWithError returns void, so this one statement reports the error and leaves before the
  // timed loop.
  if (!comparison::is_typical_result(checked)) return state.SkipWithError("wrong values");
  comparison::typical_settings settings;
  for (auto _ : state) {
    // The reset is timed here, as there is no pause around it. It clears what the last iteration
    // wrote, so the final check sees the values of one run only.
    settings = comparison::typical_settings();
    declare_parse_store_notify(settings);
    // Makes the results observable, so the optimizer cannot drop the work that produced them. The
    // index needs at least five lists.
    benchmark::DoNotOptimize(settings.lists[4].data());
  }
  if (!comparison::is_typical_result(settings)) state.SkipWithError("wrong values");
}

// Times parse, store and notify alone: the options and the positional names are declared once,
// above the loop, and every iteration reuses them.
void typical_parse_store(benchmark::State& state) {
  comparison::typical_settings settings;
  po::options_description declared("Options");
  declare_typical(declared, settings);
  po::positional_options_description positional;
  positional.add("input-file", -1);
  parse_typical(declared, positional);
  if (!comparison::is_typical_result(settings)) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    // The options keep the addresses taken in declare_typical, so this gives the same object new
    // contents; the reset must leave the elements of its arrays where they are.
    settings = comparison::typical_settings();
    parse_typical(declared, positional);
    benchmark::DoNotOptimize(settings.lists[4].data());
  }
  if (!comparison::is_typical_result(settings)) state.SkipWithError("wrong values");
}

// The switch has a value type (bool), as the peers' flags do.
void declare_file_list(po::options_description& declared,
                       po::positional_options_description& positional,
                       comparison::file_list_settings& settings) {
  declared.add_options()                                                  //
      ("verbose,v", po::bool_switch(&settings.verbose), "say more")       //
      ("files", po::value<string_list>(&settings.files), "input files");  //
  positional.add("files", -1);
}

void parse_file_list(const po::options_description& declared,
                     const po::positional_options_description& positional,
                     const comparison::argument_vector& command_line) {
  po::variables_map map;
  po::store(po::command_line_parser(command_line.argc(), command_line.argv())
                .options(declared)
                .positional(positional)
                .run(),
            map);
  po::notify(map);
}

// One complete run with no timer. The peak memory measure calls it once between its two readings,
// so the declarations, the map and the stored files all count towards the peak, while the command
// line is built by the caller beforehand.
void file_list_program(const comparison::argument_vector& command_line,
                       comparison::file_list_settings& settings) {
  po::options_description declared;
  po::positional_options_description positional;
  declare_file_list(declared, positional, settings);
  parse_file_list(declared, positional, command_line);
}

void many_tokens(benchmark::State& state, long token_count) {
  // Built once outside the loop, so making the tokens is not timed. The checks also need it, since
  // the expected files are derived from it.
  const comparison::argument_vector command_line(
      comparison::file_list_tokens(static_cast<std::size_t>(token_count)));
  comparison::file_list_settings settings;
  po::options_description declared;
  po::positional_options_description positional;
  declare_file_list(declared, positional, settings);
  parse_file_list(declared, positional, command_line);
  if (!comparison::is_file_list_result(settings, command_line)) {
    return state.SkipWithError("wrong values");
  }
  for (auto _ : state) {
    state.PauseTiming();  // the program's variables are not the library's work
    // Assigning also frees the strings of the iteration before, which the pause keeps out of the
    // time. The address of settings.files stays the same, so the declared option still points at
    // it.
    settings = comparison::file_list_settings();
    state.ResumeTiming();
    parse_file_list(declared, positional, command_line);
    benchmark::DoNotOptimize(settings.files.data());
  }
  if (!comparison::is_file_list_result(settings, command_line)) state.SkipWithError("wrong values");
  // Gives a rate in tokens: 50 iterations over 1,000 tokens count as 50,000 items.
  state.SetItemsProcessed(state.iterations() * token_count);
}

void many_options(benchmark::State& state, long declared_count) {
  const auto option_count = static_cast<std::size_t>(declared_count);
  // Sized in full before the options are declared, because each one keeps the address of its
  // element; growing the vector later could move the elements and leave those pointers dangling.
  std::vector<string_list> lists(option_count);
  po::options_description declared;
  po::options_description_easy_init add = declared.add_options();
  for (std::size_t index = 0; index < option_count; ++index) {
    add(comparison::many_options_name(index).c_str(),
        po::value<string_list>(&lists[index])->set_composing(), "a list");
  }
  const comparison::argument_vector command_line(comparison::many_options_tokens(option_count));
  const std::vector<string_list> expected = comparison::many_options_result(option_count);
  // The lambda captures by reference and is used both for the check and in the loop, so what is
  // checked is exactly what is timed, including the destruction of the map.
  const auto parse_store_notify = [&] {
    po::variables_map map;
    po::store(po::parse_command_line(command_line.argc(), command_line.argv(), declared), map);
    po::notify(map);
  };
  parse_store_notify();
  if (lists != expected) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    state.PauseTiming();
    comparison::start_afresh(lists);
    state.ResumeTiming();
    parse_store_notify();
    benchmark::DoNotOptimize(lists.data());
  }
  if (lists != expected) state.SkipWithError("wrong values");
  // The item count per iteration is the same for every declared_count, so a falling rate shows
  // what additional declared options cost.
  state.SetItemsProcessed(state.iterations() *
                          static_cast<long>(comparison::many_options_token_count));
}

void config_file(benchmark::State& state) {
  std::vector<string_list> lists(comparison::config_option_count);
  po::options_description declared;
  po::options_description_easy_init add = declared.add_options();
  for (int section = 0; section < comparison::config_section_count; ++section) {
    for (int key = 0; key < comparison::config_keys_per_section; ++key) {
      const std::string name =
          comparison::config_section_name(section) + "." + comparison::config_key_name(key);
      // Row by row numbering: with 10 keys per section, key 3 of section 2 would use list 23. It
      // has to be a reference, since the option stores the address of the element itself.
      string_list& list =
          lists[static_cast<std::size_t>(section * comparison::config_keys_per_section + key)];
      add(name.c_str(), po::value<string_list>(&list)->set_composing(), "a setting");
    }
  }
  const std::string& text = comparison::config_text();
  const std::vector<string_list> expected = comparison::config_result(false);
  const auto parse_store_notify = [&] {
    // A stream that has been read stays at its end, so each run needs a new one. Copying the text
    // into it is therefore part of the time.
    std::istringstream stream(text);
    po::variables_map map;
    po::store(po::parse_config_file(stream, declared), map);
    po::notify(map);
  };
  parse_store_notify();
  if (lists != expected) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    state.PauseTiming();
    comparison::start_afresh(lists);
    state.ResumeTiming();
    parse_store_notify();
    benchmark::DoNotOptimize(lists.data());
  }
  if (lists != expected) state.SkipWithError("wrong values");
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}

// Each of the 100,000 keys is an option of its own, bound to its variable.
void declare_toml(po::options_description& declared, comparison::toml_settings& settings) {
  po::options_description_easy_init add = declared.add_options();
  for (int table = 0; table < comparison::toml_table_count; ++table) {
    for (int key = 0; key < comparison::toml_keys_per_table; ++key) {
      // Numbers the keys consecutively across the tables. The remainder by 4 picks the type and
      // the quotient picks the element, so key number 10 is ratios[2] and key number 7 is
      // switches[1]; each array holds a quarter of the keys.
      const int number = table * comparison::toml_keys_per_table + key;
      const std::string name =
          comparison::toml_table_name(table) + "." + comparison::toml_key_name(key);
      const auto index = static_cast<std::size_t>(number / 4);
      switch (number % 4) {
        case 0:
          add(name.c_str(), po::value<std::string>(&settings.texts[index]), "a text");
          break;
        case 1:
          add(name.c_str(), po::value<int>(&settings.numbers[index]), "a number");
          break;
        case 2:
          add(name.c_str(), po::value<double>(&settings.ratios[index]), "a ratio");
          break;
        default:
          // The bool is a member of the element, which gives po::value a plain bool pointer; a
          // std::vector<bool> could not supply one.
          add(name.c_str(), po::value<bool>(&settings.switches[index].value), "a switch");
      }
    }
  }
}

void toml_file(benchmark::State& state) {
  comparison::toml_settings settings;
  po::options_description declared;
  declare_toml(declared, settings);
  const std::string& text = comparison::toml_text();
  const auto parse_store_notify = [&] {
    std::istringstream stream(text);
    po::variables_map map;
    po::store(po::parse_toml(stream, declared, "settings.toml"), map);
    po::notify(map);
  };
  parse_store_notify();
  if (!comparison::is_toml_result(settings)) return state.SkipWithError("wrong values");
  for (auto _ : state) {
    state.PauseTiming();
    // Must clear the values without moving the elements, because the declarations made above the
    // loop still point at them.
    comparison::start_afresh(settings);
    state.ResumeTiming();
    parse_store_notify();
    benchmark::DoNotOptimize(settings.texts.data());
  }
  if (!comparison::is_toml_result(settings)) state.SkipWithError("wrong values");
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}

void help_text(benchmark::State& state) {
  po::options_description declared("Allowed options");
  po::options_description_easy_init add = declared.add_options();
  for (int index = 0; index < comparison::help_option_count; ++index) {
    // No variable is bound, since nothing is parsed in this case; the options exist only to be
    // printed.
    add(comparison::help_option_name(index).c_str(), po::value<int>(), comparison::help_paragraph);
  }
  // Formats into a new stream each time, so no text piles up between iterations. Creating the
  // stream and copying the string out are timed too.
  const auto help = [&declared] {
    std::ostringstream out;
    out << declared;
    return out.str();
  };
  if (!comparison::is_help_text(help())) return state.SkipWithError("wrong help text");
  std::string text;
  for (auto _ : state) {
    text = help();
    benchmark::DoNotOptimize(text.data());
  }
  if (!comparison::is_help_text(text)) state.SkipWithError("wrong help text");
}

// The initializer runs during static initialization, so the cases are registered before main()
// starts the benchmarks. The entries are matched by position: without TOML support a null pointer
// holds the place of toml_file, so that help_text and file_list_program do not shift.
const bool registered = comparison::register_cases(
    {library, typical_declare_parse, typical_parse_store, many_tokens, many_options, config_file,
     po::toml_supported() ? toml_file : nullptr, help_text, file_list_program});

}  // namespace
