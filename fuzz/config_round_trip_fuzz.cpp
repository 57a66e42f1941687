// Fuzzes write_config and write_toml: a map filled from the command line,
// the options' environment variables, a configuration text and a TOML
// document (defaults applied), written back, each entry alone and the
// whole map, and read again.
// Input layout: a scene (fuzz_scene.hpp); the options and positionals of
// level 0 are the program's. set|origins writes the origin comments.
// Properties, for a description a configuration file can name at all
// (parse_config_file of an empty text succeeds; for TOML, parse_toml too):
// - write_config writes only "name = value" lines and "# " comments; every
//   entry of the map whose name a long-named option covers is written as
//   lines of its name, or as the comment "# NAME: cannot be written here",
//   or, an empty list or map or an empty optional, not at all;
// - each entry written alone reads back with parse_config_file and store()
//   into the same value (a default may fail to read back when it breaks its
//   own option's choices or range, or names a declaration twice);
// - the same for write_toml and parse_toml, when toml_supported();
// - the whole map written reads back (when each entry did), and every entry
//   read back holds the value of the map.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_reports.hpp"
#include "fuzz_scene.hpp"
#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;
using argvane_fuzz::check;

namespace {

// The map the sources give; failed sources are left out.
po::variables_map filled_map(const argvane_fuzz::scene& given,
                             const argvane_fuzz::built_program& built) {
  const po::options_description& options = built.options_at(0);
  po::variables_map map;
  const auto store = [&](auto&& parse) {
    argvane_fuzz::documented_outcome([&] { po::store(parse(), map); });
  };
  store([&] {
    po::command_line_parser parser(given.arguments);
    parser.options(options).positional(built.positional_at(0)).style(given.style);
    return parser.run();
  });
  {
    const argvane_fuzz::scene_environment environment(given.environment);
    store([&] { return po::parse_environment(options); });
  }
  std::istringstream config(given.config_text);
  store([&] { return po::parse_config_file(config, options, "app.ini"); });
  std::istringstream toml(given.toml_text);
  store([&] { return po::parse_toml(toml, options, "app.toml"); });
  return map;
}

// The text write_config gives for `name` in a comment.
std::string comment_name(const std::string& name) {
  std::string text;
  for (const char character : name) {
    if (character == '\n') {
      text += "\\n";
    } else if (character == '\r') {
      text += "\\r";
    } else {
      text += character;
    }
  }
  return text;
}

bool covered_by_long_name(const po::options_description& options, const std::string& key) {
  return std::any_of(options.options().begin(), options.options().end(), [&](const auto& option) {
    const std::string& name = option->long_name();
    if (name.empty()) return false;
    return name == key || (argvane_fuzz::is_wildcard_name(name) && key.size() >= name.size() - 1 &&
                           key.compare(0, name.size() - 1, name, 0, name.size() - 1) == 0);
  });
}

bool is_empty_list(const po::variable_value& value) {
  const auto* texts = std::any_cast<std::vector<std::string>>(&value.holder());
  const auto* wide = std::any_cast<std::vector<std::wstring>>(&value.holder());
  const auto* integers = std::any_cast<std::vector<int>>(&value.holder());
  const auto* floatings = std::any_cast<std::vector<double>>(&value.holder());
  const auto* entries = std::any_cast<std::map<std::string, int>>(&value.holder());
  const auto* optional = std::any_cast<std::optional<int>>(&value.holder());
  return (texts != nullptr && texts->empty()) || (wide != nullptr && wide->empty()) ||
         (integers != nullptr && integers->empty()) ||
         (floatings != nullptr && floatings->empty()) || (entries != nullptr && entries->empty()) ||
         (optional != nullptr && !optional->has_value());
}

// The names of the value lines of a write_config text; checks that every
// line is one or a comment.
std::vector<std::string> written_names(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, 2, "# ") == 0) continue;
    const std::size_t equals = line.find(" = ");
    check(equals != std::string::npos && equals > 0, "write_config writes settings and comments");
    names.push_back(line.substr(0, equals));
  }
  return names;
}

void check_config_text(const std::string& text, const po::variables_map& map,
                       const po::options_description& options) {
  const std::vector<std::string> names = written_names(text);
  for (const auto& [key, value] : map) {
    if (value.is_empty() || !covered_by_long_name(options, key) || is_empty_list(value)) continue;
    const bool written = std::find(names.begin(), names.end(), key) != names.end();
    const bool refused =
        text.find("# " + comment_name(key) + ": cannot be written here\n") != std::string::npos;
    check(written || refused, "write_config writes every entry or says it cannot");
  }
}

// How one written text read back: whether it did, and the map it gave.
struct read_back {
  bool succeeded = false;
  po::variables_map map;
};

// Every source is stored as the map was filled: tokens in the local 8-bit
// encoding (`utf8` false), so that a narrow value holds the bytes given.
template <class Parse>
read_back read_again(Parse&& parse, bool utf8) {
  read_back result;
  result.succeeded = argvane_fuzz::documented_outcome([&] {
    po::parsed_options parsed = parse();
    po::store(parsed, result.map, utf8);
  });
  return result;
}

read_back config_read_back(const std::string& text, const po::options_description& options) {
  std::istringstream in(text);
  return read_again([&] { return po::parse_config_file(in, options, "written.ini"); }, false);
}

read_back toml_read_back(const std::string& text, const po::options_description& options) {
  std::istringstream in(text);
  return read_again([&] { return po::parse_toml(in, options, "written.toml"); }, false);
}

// Every entry the read-back map holds from the text holds the map's value.
void check_values_read_back(const read_back& read, const po::variables_map& map,
                            const char* property) {
  for (const auto& [key, value] : read.map) {
    // A failed store leaves the entry of its failing record without a value.
    if (value.is_defaulted() || value.is_empty()) continue;
    const auto original = map.find(key);
    check(original != map.end() &&
              argvane_fuzz::same_held_value(original->second.holder(), value.holder()),
          property);
  }
}

// Writes each entry alone and reads it back; true when every one read back.
template <class Write, class Read>
bool check_each_entry(const po::variables_map& map, Write&& write, Read&& read,
                      const char* property) {
  bool every_one = true;
  for (const auto& entry : map) {
    po::variables_map alone;
    alone.insert(entry);
    std::ostringstream out;
    write(out, alone);
    const read_back again = read(out.str());
    if (!again.succeeded) {
      check(entry.second.is_defaulted(), property);
      every_one = false;
      continue;
    }
    check_values_read_back(again, map, property);
  }
  return every_one;
}

bool usable_by(const po::options_description& options, bool toml) {
  return (toml ? toml_read_back("", options) : config_read_back("", options)).succeeded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const argvane_fuzz::scene given = argvane_fuzz::read_scene(data, size);
  const auto built = argvane_fuzz::build_program(given);
  const po::options_description& options = built->options_at(0);
  const po::variables_map map = filled_map(given, *built);
  const bool with_origins = given.has("origins");

  const auto write_config = [&](std::ostream& out, const po::variables_map& values) {
    po::write_config(out, values, options, with_origins);
  };
  std::ostringstream whole;
  write_config(whole, map);
  check_config_text(whole.str(), map, options);
  if (usable_by(options, false)) {
    const bool each = check_each_entry(
        map, write_config, [&](const std::string& text) { return config_read_back(text, options); },
        "write_config writes an entry that parse_config_file reads back as it was");
    const read_back again = config_read_back(whole.str(), options);
    check(again.succeeded || !each, "the whole map written by write_config reads back");
    if (again.succeeded) {
      check_values_read_back(again, map, "the whole map read back holds the map's values");
    }
  }

  if (!po::toml_supported() || !usable_by(options, true)) return 0;
  const auto write_toml = [&](std::ostream& out, const po::variables_map& values) {
    po::write_toml(out, values, options, with_origins);
  };
  const bool each = check_each_entry(
      map, write_toml, [&](const std::string& text) { return toml_read_back(text, options); },
      "write_toml writes an entry that parse_toml reads back as it was");
  std::ostringstream toml;
  write_toml(toml, map);
  const read_back again = toml_read_back(toml.str(), options);
  check(again.succeeded || !each, "the whole map written by write_toml reads back");
  if (again.succeeded) {
    check_values_read_back(again, map, "the whole TOML map read back holds the map's values");
  }
  return 0;
}
