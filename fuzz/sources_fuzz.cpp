// Fuzzes every source of one flat program stored into one map: the command
// line (command_line_parser with the style, allow_unregistered,
// stop_at_first_positional and response_files as the scene sets them), the
// options' own environment variables (parse_environment(options)), the
// prefix environment (with either policy), a configuration stream and a
// TOML document; then notify() with every constraint setter in the
// declarations, and the help, usage and diagnostics of the program.
// Input layout: a scene (fuzz_scene.hpp); the options and positionals of
// level 0 are the program's. Its settings: set|unregistered,
// set|stop (stop_at_first_positional), set|response (response_files, with
// set|marker=C for another marker), set|ignore (the prefix environment
// with environment_policy::ignore_undeclared), set|toml_unregistered, set|toml_file=NAME.
// Properties:
// - each source stored with store(const&) and with store(&&) ends alike and
//   gives equal maps, source after source;
// - response_files() gives the records of expand_response_files followed by
//   a parse of its tokens; stop_at_first_positional leaves a suffix of the
//   arguments unparsed, and its records begin the records of the full
//   parse, whose next record is then the first positional one;
// - parse_environment(options) gives one record per variable an option
//   names with env(), in the order of the environment, keyed as the option,
//   valued by the variable; the prefix form gives the variables that begin
//   with the prefix, named by the rest in lower case (with the ignore policy
//   only declared names);
// - every TOML record is declared, covered by a wildcard or (when allowed)
//   unregistered, has one token and a line of app.toml; parse_toml_file of a
//   scene's file by its name (set|toml_file=NAME) reads what a stream of
//   its text gives, and a missing file "cannot open config file 'PATH'";
// - after the stores, a counter holds the number of true occurrences in all
//   of them; every value read from tokens keeps to its choices and range;
// - notify() reports only broken constraints and, when every store
//   succeeded, leaves none broken and writes every variable;
// - diagnostic() of every error, suggest_options for unknown names, usage()
//   and the help text, as fuzz_reports.hpp checks them;
// - find() throws unknown_option exactly where find_nothrow() finds nothing,
//   and the option found matches the name; copies of the options (made by
//   construction and by assignment) parse the command line alike; a map
//   chained in front of the filled one gives its entries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "fuzz_reports.hpp"
#include "fuzz_scene.hpp"
#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"

namespace po = zorvat::argvane;
using argvane_fuzz::check;

namespace {

// One parse and how it ended; the error itself checked by diagnostic().
struct read_source {
  bool succeeded = false;
  po::parsed_options parsed;
};

template <class Parse>
read_source read_with(const po::options_description& options, Parse&& parse) {
  read_source result;
  try {
    result.parsed = parse();
    result.succeeded = true;
  } catch (const po::error& failure) {
    argvane_fuzz::check_diagnostic(failure, &options);
  } catch (const std::exception& failure) {
    argvane_fuzz::check_documented(failure, argvane_fuzz::empty_callable::impossible);
  }
  return result;
}

char marker_of(const argvane_fuzz::scene& given) {
  const std::string marker = given.setting("marker", "@");
  return marker.empty() ? '@' : marker[0];
}

po::command_line_parser configured(const argvane_fuzz::scene& given,
                                   const std::vector<std::string>& arguments,
                                   const po::options_description& options,
                                   const po::positional_options_description& positional) {
  po::command_line_parser parser(arguments);
  parser.options(options).positional(positional).style(given.style);
  if (given.has("unregistered")) parser.allow_unregistered();
  return parser;
}

// The command line, with response files and stop_at_first_positional as
// the scene asks, checked against the parse without them.
read_source command_line(const argvane_fuzz::scene& given, const argvane_fuzz::built_program& built,
                         const argvane_fuzz::scratch_folder& folder) {
  const po::options_description& options = built.options_at(0);
  const po::positional_options_description& positional = built.positional_at(0);
  const char marker = marker_of(given);
  const bool expands = given.has("response");
  const std::vector<std::string> arguments =
      expands ? folder.arguments_for(given, marker) : given.arguments;
  std::vector<std::string> tokens = arguments;
  if (expands) {
    const argvane_fuzz::outcome expanded =
        argvane_fuzz::observe([&] { tokens = po::expand_response_files(arguments, marker); });
    if (!expanded.succeeded) tokens.clear();
  }
  const read_source plain =
      read_with(options, [&] { return configured(given, tokens, options, positional).run(); });
  const bool stops = given.has("stop");
  read_source read = read_with(options, [&] {
    po::command_line_parser parser = configured(given, arguments, options, positional);
    if (expands) parser.response_files(marker);
    if (stops) parser.stop_at_first_positional();
    return parser.run();
  });
  if (!read.succeeded || !plain.succeeded) return read;
  const auto& records = read.parsed.records;
  if (!stops) {
    check(argvane_fuzz::same_records(records, plain.parsed.records),
          "response_files() parses what expand_response_files gives");
    return read;
  }
  const auto& rest = read.parsed.unparsed_tokens;
  check(rest.size() <= tokens.size() &&
            std::equal(rest.begin(), rest.end(), tokens.end() - static_cast<long>(rest.size())),
        "the unparsed tokens end the command line");
  const auto& all = plain.parsed.records;
  check(records.size() <= all.size() &&
            argvane_fuzz::same_records(
                records, std::vector<po::option>(all.begin(),
                                                 all.begin() + static_cast<long>(records.size()))),
        "the records up to the first positional begin the full parse");
  if (!rest.empty() && all.size() > records.size()) {
    check(all[records.size()].position == 0, "the full parse goes on with the first positional");
  }
  return read;
}

// What parse_environment(options) must give: a record per variable an
// option names, for each such option in declaration order.
std::vector<std::pair<std::string, std::string>> named_variables(
    const argvane_fuzz::scene& given, const po::options_description& options) {
  std::vector<std::pair<std::string, std::string>> expected;
  for (const std::string& entry : given.environment) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = entry.substr(0, equals);
    for (const auto& option : options.options()) {
      const auto* declared = argvane_fuzz::declaration_of(*option);
      if (declared != nullptr && !name.empty() && declared->environment_variable == name) {
        expected.emplace_back(option->key(option->long_name()), entry.substr(equals + 1));
      }
    }
  }
  return expected;
}

bool is_declared_exactly(const po::options_description& options, const std::string& name) {
  try {
    return options.find_nothrow(name, false) != nullptr;
  } catch (const po::ambiguous_option&) {
    return true;
  }
}

// The name a record of `name` carries: the key of the one option that an
// exact lookup of a long name or alias finds (a wildcard's names stay as
// given); a short name, an unknown and an ambiguous one stay as given.
std::string record_key_of(const po::options_description& options, const std::string& name) {
  if (name.empty() || name[0] == '-') return name;
  try {
    const po::option_description* found = options.find_nothrow(name, false);
    return found == nullptr ? name : found->key(name);
  } catch (const po::ambiguous_option&) {
    return name;
  }
}

std::vector<std::pair<std::string, std::string>> prefixed_variables(
    const argvane_fuzz::scene& given, const po::options_description& options) {
  std::vector<std::pair<std::string, std::string>> expected;
  for (const std::string& entry : given.environment) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = entry.substr(0, equals);
    if (name.compare(0, given.prefix.size(), given.prefix) != 0) continue;
    const std::string key = argvane_fuzz::ascii_lowered(name.substr(given.prefix.size()));
    if (key.empty() || (given.has("ignore") && !is_declared_exactly(options, key))) continue;
    expected.emplace_back(record_key_of(options, key), entry.substr(equals + 1));
  }
  return expected;
}

void check_environment_records(const read_source& read,
                               const std::vector<std::pair<std::string, std::string>>& expected,
                               const char* property) {
  if (!read.succeeded) return;
  const auto& records = read.parsed.records;
  bool same = records.size() == expected.size();
  for (std::size_t index = 0; same && index < records.size(); ++index) {
    same = records[index].option_key == expected[index].first &&
           records[index].value_tokens.size() == 1 &&
           records[index].value_tokens[0] == expected[index].second &&
           records[index].origin.kind() == po::source_kind::environment;
  }
  check(same, property);
}

// parse_toml_file of a scene's file gives what a stream of its text
// gives: the same records, or an error of the same text; a file that does
// not exist fails with "cannot open config file 'PATH'".
void check_toml_file(const argvane_fuzz::scene& given, const po::options_description& options,
                     const argvane_fuzz::scratch_folder& folder) {
  const std::string name = given.setting("toml_file");
  if (name.empty()) return;
  const std::string path = folder.file(argvane_fuzz::scratch_file_name(name));
  std::vector<po::option> from_file;
  const argvane_fuzz::outcome read_file =
      argvane_fuzz::observe([&] { from_file = po::parse_toml_file(path, options).records; });
  // The last file of that name is the one the folder holds.
  const auto held = std::find_if(given.files.rbegin(), given.files.rend(), [&](const auto& file) {
    return file.first == argvane_fuzz::scratch_file_name(name);
  });
  if (held == given.files.rend()) {
    check(!read_file.succeeded && (!po::toml_supported() ||
                                   read_file.message == "cannot open config file '" + path + "'"),
          "parse_toml_file of a missing file cannot open it");
    return;
  }
  std::istringstream text(held->second);
  std::vector<po::option> from_stream;
  const argvane_fuzz::outcome read_stream =
      argvane_fuzz::observe([&] { from_stream = po::parse_toml(text, options, path).records; });
  check(read_file.succeeded == read_stream.succeeded &&
            (read_file.succeeded || read_file.message == read_stream.message) &&
            argvane_fuzz::same_records(from_file, from_stream),
        "parse_toml_file reads what a stream of its text gives");
}

// Whether `name` is declared (as a long name or an alias) or lies beyond a
// wildcard's stem.
bool covered(const po::options_description& options, const std::string& name) {
  if (is_declared_exactly(options, name)) return true;
  return std::any_of(options.options().begin(), options.options().end(), [&](const auto& option) {
    const std::string& declared = option->long_name();
    return declared == name ||
           (argvane_fuzz::is_wildcard_name(declared) && name.size() >= declared.size() &&
            name.compare(0, declared.size() - 1, declared, 0, declared.size() - 1) == 0);
  });
}

void check_toml_records(const read_source& read, const po::options_description& options,
                        bool unregistered) {
  if (!read.succeeded) return;
  for (const po::option& record : read.parsed.records) {
    check(covered(options, record.option_key) || (unregistered && record.is_unregistered),
          "a TOML record is declared, under a wildcard, or unregistered when allowed");
    check(record.value_tokens.size() == 1, "a TOML record has one token");
    check(record.origin.kind() == po::source_kind::config_file &&
              record.origin.source_name() == "app.toml" && record.origin.location() >= 1,
          "a TOML record has a line of its document");
  }
}

// The occurrences a counter was given in the stored records: one per
// command-line occurrence, one per true word elsewhere.
std::size_t counted(const std::vector<read_source>& sources, const std::string& key) {
  std::size_t count = 0;
  for (const read_source& source : sources) {
    for (const po::option& record : source.parsed.records) {
      if (record.option_key != key || record.is_unregistered) continue;
      if (record.value_tokens.empty()) {
        ++count;
        continue;
      }
      bool word = false;
      if (argvane_fuzz::read_as<bool, char>(record.value_tokens[0], word) && word) ++count;
    }
  }
  return count;
}

void check_counters(const po::variables_map& map, const argvane_fuzz::built_program& built,
                    const std::vector<read_source>& sources) {
  const po::options_description& options = built.options_at(0);
  for (const auto& [option, statement] : built.declared) {
    const std::string key = option->key("");
    if (statement->type != argvane_fuzz::value_type::count_switch ||
        argvane_fuzz::options_with_key(options, key) != 1) {
      continue;
    }
    const auto found = map.find(key);
    const unsigned* held =
        found == map.end() ? nullptr : std::any_cast<unsigned>(&found->second.holder());
    if (held == nullptr || found->second.is_defaulted()) continue;
    const std::size_t expected =
        std::min<std::size_t>(counted(sources, key), std::numeric_limits<unsigned>::max());
    check(*held == expected, "a counter holds its true occurrences in every source");
  }
}

// For the name of every argument: find() throws unknown_option exactly
// where find_nothrow() finds nothing (and as it does for an ambiguous
// name), and the option found matches the name (but a negation, which no
// option's own names hold).
void check_lookups(const argvane_fuzz::scene& given, const po::options_description& options) {
  for (const std::string& argument : given.arguments) {
    const std::string name =
        argument.substr(std::min(argument.find_first_not_of('-'), argument.size()));
    const std::string key = name.substr(0, name.find('='));
    for (const bool prefix : {false, true}) {
      const po::option_description* found = nullptr;
      const argvane_fuzz::outcome quiet =
          argvane_fuzz::observe([&] { found = options.find_nothrow(key, prefix); });
      const argvane_fuzz::outcome loud = argvane_fuzz::observe([&] { options.find(key, prefix); });
      if (!quiet.succeeded) {
        check(loud == quiet, "find throws as find_nothrow does for an ambiguous name");
        continue;
      }
      check(loud.succeeded == (found != nullptr),
            "find throws exactly when find_nothrow finds nothing");
      if (!loud.succeeded) {
        check(loud.type == typeid(po::unknown_option).name(), "find throws unknown_option");
      }
      if (found != nullptr && key.compare(0, 3, "no-") != 0) {
        check(found->match(key, prefix), "the option find_nothrow gives matches the name");
      }
    }
  }
}

// Copies of the options, made by construction and by assignment, parse the
// command line as the options do; a copied option keeps its names.
void check_copies(const argvane_fuzz::scene& given, const argvane_fuzz::built_program& built) {
  const po::options_description& options = built.options_at(0);
  const po::options_description constructed(options);
  po::options_description assigned("Other");
  assigned = options;
  const auto parse = [&](const po::options_description& with, std::vector<po::option>& records) {
    return argvane_fuzz::observe([&] {
      records = configured(given, given.arguments, with, built.positional_at(0)).run().records;
    });
  };
  std::vector<po::option> original;
  std::vector<po::option> from_constructed;
  std::vector<po::option> from_assigned;
  const argvane_fuzz::outcome ended = parse(options, original);
  check(parse(constructed, from_constructed) == ended && parse(assigned, from_assigned) == ended,
        "copies of the options end a parse as the options do");
  check(argvane_fuzz::same_records(original, from_constructed) &&
            argvane_fuzz::same_records(original, from_assigned),
        "copies of the options give the records the options give");
  if (options.options().empty()) return;
  const po::option_description& first = *options.options().front();
  po::option_description copied;
  copied = first;
  check(copied.long_name() == first.long_name() && copied.key("x") == first.key("x") &&
            copied.description() == first.description(),
        "an option assigned keeps the names and text of the one it copies");
}

// A map chained in front of the filled one (next()) gives, for every name
// it holds nothing of, the filled map's own entry.
void check_chain(po::variables_map& map) {
  po::variables_map front;
  front.next(&map);
  for (const auto& entry : map) {
    check(&front[entry.first] == &map[entry.first],
          "a map without an entry gives the next map's entry");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const argvane_fuzz::scratch_folder folder;
  const argvane_fuzz::scene given = argvane_fuzz::read_scene(data, size);
  const auto built = folder.program_of(given);
  const po::options_description& options = built->options_at(0);

  std::vector<read_source> sources;
  sources.push_back(command_line(given, *built, folder));
  {
    const argvane_fuzz::scene_environment environment(given.environment);
    sources.push_back(read_with(options, [&] { return po::parse_environment(options); }));
    check_environment_records(sources.back(), named_variables(given, options),
                              "parse_environment(options) reads the variables options name");
    sources.push_back(read_with(options, [&] {
      return po::parse_environment(options, given.prefix,
                                   given.has("ignore") ? po::environment_policy::ignore_undeclared
                                                       : po::environment_policy::keep_undeclared);
    }));
    check_environment_records(sources.back(), prefixed_variables(given, options),
                              "parse_environment(options, prefix) reads the prefixed variables");
  }
  std::istringstream config(given.config_text);
  sources.push_back(
      read_with(options, [&] { return po::parse_config_file(config, options, "app.ini"); }));
  std::istringstream toml(given.toml_text);
  const bool toml_unregistered = given.has("toml_unregistered");
  sources.push_back(read_with(
      options, [&] { return po::parse_toml(toml, options, "app.toml", toml_unregistered); }));
  if (po::toml_supported()) check_toml_records(sources.back(), options, toml_unregistered);
  check_toml_file(given, options, folder);

  po::variables_map map;
  po::variables_map moved_map;
  bool every_store = true;
  for (const read_source& source : sources) {
    if (!source.succeeded) continue;
    every_store = argvane_fuzz::store_both_ways(source.parsed, map, moved_map) && every_store;
  }
  if (every_store) check_counters(map, *built, sources);
  argvane_fuzz::check_stored_constraints(map, *built, options);
  argvane_fuzz::notify_and_check(map, options, built->targets, every_store, built->one_of_of[0]);

  check_chain(map);
  check_lookups(given, options);
  check_copies(given, *built);
  argvane_fuzz::documented_outcome([&] {
    argvane_fuzz::check_usage(given.program, options, &built->positional_at(0), given.line_length);
  });
  argvane_fuzz::documented_outcome([&] {
    std::ostringstream help;
    help << options;
  });
  return 0;
}
