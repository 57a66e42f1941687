// parse_toml and parse_toml_file: a TOML document parsed by toml++, then
// turned into one record per value, named by the value's path through the
// tables and checked as configuration names are.
#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <istream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parse/config_file_access.hpp"
#include "parse/lifted_exceptions.hpp"
#include "parse/toml_screen.hpp"
#include "zorvat/argvane/detail/config_file.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/toml.hpp"

namespace zorvat::argvane {
namespace {

// The whole of `in`. Throws error "cannot read config stream" when the
// stream goes bad; the end of the input, and a stream that has failed
// before, end the text.
std::string stream_text(std::istream& in) {
  std::string text;
  {
    const detail::lifted_exceptions<char> lifted(in);
    char buffer[16384];
    while (in) {
      in.read(buffer, sizeof buffer);
      text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
  }
  if (in.bad()) throw error("cannot read config stream");
  return text;
}

int line_of(const toml::source_region& region) { return detail::line_number(region.begin.line); }

// A document toml++ refused: its description, the line it stands on, and
// that line's origin.
invalid_syntax syntax_error(const toml::parse_error& failure, std::string_view text,
                            const value_origin::shared_name& source, char32_t plane) {
  invalid_syntax result(detail::line_text(text, failure.source().begin.line),
                        detail::unshielded(std::string(failure.description()), plane));
  result.set_origin(value_origin::config_file(source, line_of(failure.source())));
  return result;
}

// A table of the document below the root: the table it stands in (0 for
// the root) and its key.
struct table_step {
  std::size_t parent;
  const toml::key* key;
};

// A value of the document that is not a table: its key, the value, and the
// table it stands in.
struct setting {
  const toml::key* key;
  const toml::node* value;
  std::size_t table;
};

bool stands_before(const setting& first, const setting& second) {
  const toml::source_position& one = first.key->source().begin;
  const toml::source_position& other = second.key->source().begin;
  return one.line != other.line ? one.line < other.line : one.column < other.column;
}

// Every value of `root` that is not a table, in the order of the document
// (a table keeps its keys in name order), and in `tables` the tables they
// stand in (element 0: the root). The tables are walked with a list of
// their own, not by recursion, so that deep nesting needs no stack.
std::vector<setting> settings_of(const toml::table& root, std::vector<table_step>& tables) {
  std::vector<setting> settings;
  std::vector<std::pair<const toml::table*, std::size_t>> pending{{&root, 0}};
  tables.assign(1, table_step{0, nullptr});
  while (!pending.empty()) {
    const auto [table, number] = pending.back();
    pending.pop_back();
    for (auto&& [key, value] : *table) {
      if (const toml::table* inner = value.as_table()) {
        tables.push_back({number, &key});
        pending.emplace_back(inner, tables.size() - 1);
      } else {
        settings.push_back({&key, &value, number});
      }
    }
  }
  std::sort(settings.begin(), settings.end(), stands_before);
  return settings;
}

// The option name of a setting: the keys of its tables and its own, joined
// by ".", written from the end. Each table's name is built only within the
// names of its values, so a deep chain of tables costs no more than the
// names themselves.
std::string name_of(const setting& found, const std::vector<table_step>& tables) {
  std::size_t length = found.key->length();
  for (std::size_t table = found.table; table != 0; table = tables[table].parent) {
    length += tables[table].key->length() + 1;
  }
  std::string name(length, '.');
  std::size_t end = length;
  const auto put = [&](std::string_view part) {
    end -= part.size();
    name.replace(end, part.size(), part);
  };
  put(found.key->str());
  for (std::size_t table = found.table; table != 0; table = tables[table].parent) {
    --end;  // the "." already there
    put(tables[table].key->str());
  }
  return name;
}

void append_number(std::string& text, unsigned number, int width) {
  char digits[16];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
  const auto length = static_cast<int>(written.ptr - digits);
  if (length < width) text.append(static_cast<std::size_t>(width - length), '0');
  text.append(digits, written.ptr);
}

// Three numbers of two digits (the first of `first_width`) between two
// separators: a date, a time of day.
void append_three(std::string& text, const unsigned (&numbers)[3], int first_width,
                  char separator) {
  append_number(text, numbers[0], first_width);
  text += separator;
  append_number(text, numbers[1], 2);
  text += separator;
  append_number(text, numbers[2], 2);
}

// RFC 3339: 1979-05-27, 07:32:00.25, 1979-05-27T07:32:00Z, ...-07:00.
void append_date(std::string& text, const toml::date& date) {
  append_three(text, {date.year, date.month, date.day}, 4, '-');
}

void append_time(std::string& text, const toml::time& time) {
  append_three(text, {time.hour, time.minute, time.second}, 2, ':');
  if (time.nanosecond == 0) return;
  unsigned fraction = time.nanosecond;
  int digits = 9;
  for (; fraction % 10 == 0; fraction /= 10) --digits;
  text += '.';
  append_number(text, fraction, digits);
}

void append_offset(std::string& text, const toml::time_offset& offset) {
  if (offset.minutes == 0) {
    text += 'Z';
    return;
  }
  text += offset.minutes < 0 ? '-' : '+';
  const auto minutes = static_cast<unsigned>(std::abs(offset.minutes));
  append_number(text, minutes / 60, 2);
  text += ':';
  append_number(text, minutes % 60, 2);
}

std::string date_time_text(const toml::date_time& moment) {
  std::string text;
  append_date(text, moment.date);
  text += 'T';
  append_time(text, moment.time);
  if (moment.offset) append_offset(text, *moment.offset);
  return text;
}

// The shortest text that reads back as `value`.
std::string floating_token(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[32];
  const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

// A string that begins and ends with the same quote gets one more pair,
// which the string validator removes again.
std::string string_token(const std::string& contents) {
  const bool quoted = !contents.empty() && contents.front() == contents.back() &&
                      (contents.front() == '"' || contents.front() == '\'');
  if (!quoted) return contents;
  std::string token;
  token.reserve(contents.size() + 2);
  token.append(1, contents.front()).append(contents).append(1, contents.front());
  return token;
}

// The token of a value that is neither a table nor an array.
std::string token_of(const toml::node& value) {
  switch (value.type()) {
    case toml::node_type::string:
      return string_token(value.as_string()->get());
    case toml::node_type::integer: {
      char buffer[24];
      const std::to_chars_result written =
          std::to_chars(buffer, buffer + sizeof buffer, value.as_integer()->get());
      return std::string(buffer, written.ptr);
    }
    case toml::node_type::floating_point:
      return floating_token(value.as_floating_point()->get());
    case toml::node_type::boolean:
      return value.as_boolean()->get() ? "true" : "false";
    case toml::node_type::date: {
      std::string text;
      append_date(text, value.as_date()->get());
      return text;
    }
    case toml::node_type::time: {
      std::string text;
      append_time(text, value.as_time()->get());
      return text;
    }
    case toml::node_type::date_time:
      return date_time_text(value.as_date_time()->get());
    default:
      return std::string();
  }
}

error shape_error(const std::string& message, const std::string& name, const value_origin& origin) {
  error failure(message);
  failure.set_option_name(name);
  failure.set_origin(origin);
  return failure;
}

// The elements of an array, each a value of the option: no element is an
// array or a table.
void check_elements(const toml::array& values, const std::string& name,
                    const value_origin& origin) {
  if (!values.empty() && values.is_array_of_tables()) {
    throw shape_error("'" + name + "' is an array of tables, not an option value", name, origin);
  }
  for (const toml::node& element : values) {
    if (element.is_array() || element.is_table()) {
      throw shape_error(
          "'" + name + "' holds an array or a table inside an array, not an option value", name,
          origin);
    }
  }
}

// Turns the settings into records, in order.
class record_maker {
 public:
  record_maker(const options_description& options, value_origin::shared_name source_name,
               bool allow_unregistered)
      : names(detail::config_file_names(options)),
        source(std::move(source_name)),
        unregistered_allowed(allow_unregistered) {}

  // `plane`: of the stand-ins the document toml++ read holds.
  void add(const setting& found, const std::vector<table_step>& tables, char32_t plane,
           parsed_options& result) const {
    std::string name = detail::unshielded(name_of(found, tables), plane);
    const value_origin origin = value_origin::config_file(source, line_of(found.key->source()));
    const bool unregistered = !names.allowed_option(name);
    if (unregistered && !unregistered_allowed) {
      unknown_option failure(name);
      failure.set_origin(origin);
      throw failure;
    }
    const toml::array* values = found.value->as_array();
    if (values == nullptr) {
      add_record(std::move(name), detail::unshielded(token_of(*found.value), plane), unregistered,
                 origin, result);
      return;
    }
    check_elements(*values, name, origin);
    for (const toml::node& element : *values) {
      add_record(name, detail::unshielded(token_of(element), plane), unregistered, origin, result);
    }
  }

 private:
  static void add_record(std::string name, std::string token, bool unregistered,
                         const value_origin& origin, parsed_options& result) {
    option& record = result.records.emplace_back();
    record.option_key = std::move(name);
    record.value_tokens.push_back(std::move(token));
    record.is_unregistered = unregistered;
    record.origin = origin;
  }

  // Checks names exactly and against the wildcard prefixes, as for the
  // configuration format.
  detail::common_config_file_iterator names;
  value_origin::shared_name source;
  bool unregistered_allowed;
};

// toml++ destroys a table or an array through the destructors of its
// children, one chain of frames per level, and a document of 64-part keys in
// nested inline tables is about 8,000 levels deep. The guard empties such a
// document level by level instead: every child table or array is moved out
// of its parent before the parent goes, so none is destroyed with children
// that hold more.
class flat_teardown {
 public:
  explicit flat_teardown(toml::table& document) : root(document) {}
  flat_teardown(const flat_teardown&) = delete;
  flat_teardown& operator=(const flat_teardown&) = delete;
  ~flat_teardown() {
    try {
      move_children_out(root);
      while (!tables.empty() || !arrays.empty()) {
        if (!tables.empty()) {
          toml::table emptied = std::move(tables.back());
          tables.pop_back();
          move_children_out(emptied);
        } else {
          toml::array emptied = std::move(arrays.back());
          arrays.pop_back();
          move_children_out(emptied);
        }
      }
    } catch (...) {
      // Without memory for the lists the rest goes the recursive way.
    }
  }

 private:
  void take(toml::node& child) {
    if (toml::table* table = child.as_table()) {
      if (!table->empty()) tables.push_back(std::move(*table));
    } else if (toml::array* array = child.as_array()) {
      if (!array->empty()) arrays.push_back(std::move(*array));
    }
  }
  void move_children_out(toml::table& parent) {
    for (auto&& [key, child] : parent) take(child);
  }
  void move_children_out(toml::array& parent) {
    for (toml::node& child : parent) take(child);
  }

  toml::table& root;
  std::vector<toml::table> tables;
  std::vector<toml::array> arrays;
};

}  // namespace

parsed_options parse_toml(std::istream& in, const options_description& options,
                          const std::string& source_name, bool allow_unregistered) {
  const value_origin::shared_name source = value_origin::share_name(source_name);
  const record_maker maker(options, source, allow_unregistered);
  const std::string text = stream_text(in);
  const detail::shielded_document shielded = detail::shield_toml_document(text, source);
  toml::table document;
  const flat_teardown teardown(document);
  try {
    document = toml::parse(shielded.text);
  } catch (const toml::parse_error& failure) {
    throw syntax_error(failure, text, source, shielded.plane);
  }
  std::vector<table_step> tables;
  const std::vector<setting> settings = settings_of(document, tables);
  parsed_options result(&options);
  result.records.reserve(settings.size());
  for (const setting& found : settings) maker.add(found, tables, shielded.plane, result);
  detail::key_alias_records(result.records, options);
  return result;
}

parsed_options parse_toml_file(const std::string& path, const options_description& options,
                               bool allow_unregistered) {
  return detail::read_config_file(path.c_str(), [&](std::ifstream& stream) {
    return parse_toml(stream, options, path, allow_unregistered);
  });
}

bool toml_supported() { return true; }

}  // namespace zorvat::argvane
