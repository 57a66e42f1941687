// A whole program read from a small text: its declarations (options of any
// value type with every constraint setter, groups, positional names,
// commands nested to any depth with aliases) and its inputs (command-line
// arguments, configuration and TOML text, environment entries, response
// files). Shared by the targets that drive whole programs, so that one seed
// language serves them all and seeds stay readable.
//
// The text is one statement per line; a line's fields are separated by '|'.
// In a field a backslash takes the next character literally, and "\n",
// "\t", "\r" and "\xHH" stand for a line feed, a tab, a carriage return and
// the byte HH. Unknown statements and missing fields are ignored (a missing
// number reads as 0), so every input builds some program.
//
//   program|NAME                    the program's name (default "prog")
//   style|NUMBER                    the command-line style (default 0)
//   line|NUMBER                     the help line length of every collection
//   anywhere                        global_options_anywhere() on the set
//   align                           align_groups() on every level's options
//   command|PARENT|NAME|SUMMARY     a command under PARENT (0: the top level,
//                                   K: the K-th command statement)
//   alias|COMMAND|NAME              another name for command K
//   option|LEVEL|NAME|TYPE|HELP|SETTER...
//                                   an option of LEVEL (0: the top level or
//                                   the flat program, K: command K); TYPE is
//                                   one of the names in value_type_names;
//                                   each SETTER is one of required, hidden,
//                                   composing, many, no_tokens, callback,
//                                   throwing (a callback that throws),
//                                   default=V, implicit=V, implicit=V=TEXT,
//                                   choices=A,B,..., range=LOW,HIGH, needs=N,
//                                   excludes=N, env=VARIABLE, value_name=N,
//                                   hint=0..5 (value_kind), group=CAPTION,
//                                   last_wins, delimiter=C, negatable,
//                                   alias=NAME, deprecated=ADVICE,
//                                   named=NAME:VALUE,... (named choices)
//   one_of|LEVEL|NAME,NAME,...      require_one_of on the level's options
//   positional|LEVEL|NAME|COUNT     positional_options_description::add (COUNT
//                                   held in -3..8)
//   arg|TOKEN                       a command-line argument (after argv[0]),
//                                   up to a NUL, as argv holds it
//   config|TEXT                     a line of configuration text
//   toml|TEXT                       a line of TOML text
//   env|NAME=VALUE                  an environment entry (no '=' allowed), up
//                                   to a NUL
//   prefix|PREFIX                   the environment prefix
//   file|NAME|TEXT                  a file NAME (64 characters at most, its
//                                   characters but letters,
//                                   digits, '.', '-' and '_' made '_') holding
//                                   TEXT, in a scratch folder: a response
//                                   file, or a configuration file
//   set|WORD                        a target's own setting, e.g. set|wide
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "fuzz_support.hpp"
#include "support/environment_guard.hpp"
#include "zorvat/argvane.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"

namespace argvane_fuzz {

namespace po = zorvat::argvane;

// The value types an option statement may name.
enum class value_type {
  none,          // "switch": add_options()(name, help), no semantic
  untyped,       // new untyped_value()
  untyped_flag,  // new untyped_value(true)
  boolean,
  bool_switch,
  count_switch,
  integer,
  unsigned_integer,
  floating,
  single_float,
  long_integer,
  text,
  texts,
  integers,
  floatings,
  wide_text,
  wide_integer,
  wide_texts,
  optional_integer,
  integer_map,
};

inline const std::vector<std::pair<std::string, value_type>>& value_type_names() {
  static const std::vector<std::pair<std::string, value_type>> names = {
      {"switch", value_type::none},
      {"untyped", value_type::untyped},
      {"flag", value_type::untyped_flag},
      {"bool", value_type::boolean},
      {"bool_switch", value_type::bool_switch},
      {"count", value_type::count_switch},
      {"int", value_type::integer},
      {"unsigned", value_type::unsigned_integer},
      {"double", value_type::floating},
      {"float", value_type::single_float},
      {"long", value_type::long_integer},
      {"string", value_type::text},
      {"strings", value_type::texts},
      {"ints", value_type::integers},
      {"doubles", value_type::floatings},
      {"wstring", value_type::wide_text},
      {"wint", value_type::wide_integer},
      {"wstrings", value_type::wide_texts},
      {"optional", value_type::optional_integer},
      {"map", value_type::integer_map},
  };
  return names;
}

template <class T, class charT>
struct typed {
  using type = T;
  using character = charT;
};

// Calls visit(typed<T, charT>()) with the value and token types of `type`;
// false, calling nothing, for a switch and the untyped values.
template <class Visitor>
bool visit_typed(value_type type, Visitor&& visit) {
  switch (type) {
    case value_type::none:
    case value_type::untyped:
    case value_type::untyped_flag:
      return false;
    case value_type::boolean:
    case value_type::bool_switch:
      visit(typed<bool, char>());
      return true;
    case value_type::count_switch:
    case value_type::unsigned_integer:
      visit(typed<unsigned, char>());
      return true;
    case value_type::integer:
      visit(typed<int, char>());
      return true;
    case value_type::floating:
      visit(typed<double, char>());
      return true;
    case value_type::single_float:
      visit(typed<float, char>());
      return true;
    case value_type::long_integer:
      visit(typed<long long, char>());
      return true;
    case value_type::text:
      visit(typed<std::string, char>());
      return true;
    case value_type::texts:
      visit(typed<std::vector<std::string>, char>());
      return true;
    case value_type::integers:
      visit(typed<std::vector<int>, char>());
      return true;
    case value_type::floatings:
      visit(typed<std::vector<double>, char>());
      return true;
    case value_type::wide_text:
      visit(typed<std::wstring, wchar_t>());
      return true;
    case value_type::wide_integer:
      visit(typed<int, wchar_t>());
      return true;
    case value_type::wide_texts:
      visit(typed<std::vector<std::wstring>, wchar_t>());
      return true;
    case value_type::optional_integer:
      visit(typed<std::optional<int>, char>());
      return true;
    case value_type::integer_map:
      visit(typed<std::map<std::string, int>, char>());
      return true;
  }
  return false;
}

struct option_statement {
  int level = 0;
  std::string name;
  value_type type = value_type::none;
  std::string help;
  std::vector<std::string> setters;
};

struct command_statement {
  int parent = 0;
  std::string name;
  std::string summary;
};

struct positional_statement {
  int level = 0;
  std::string name;
  int count = 0;
};

struct scene {
  std::string program = "prog";
  int style = 0;
  unsigned line_length = 80;
  bool anywhere = false;
  bool align = false;
  std::vector<command_statement> commands;
  std::vector<std::pair<int, std::string>> aliases;
  std::vector<option_statement> options;
  std::vector<positional_statement> positionals;
  std::vector<std::pair<int, std::vector<std::string>>> one_of_groups;
  std::vector<std::string> arguments;
  std::string config_text;
  std::string toml_text;
  std::vector<std::string> environment;
  std::string prefix;
  std::vector<std::pair<std::string, std::string>> files;
  std::set<std::string> settings;

  bool has(const std::string& setting) const { return settings.count(setting) != 0; }
  // The value of a setting "WORD=VALUE", or `fallback`.
  std::string setting(const std::string& word, const std::string& fallback = "") const {
    for (const std::string& given : settings) {
      if (given.size() > word.size() && given.compare(0, word.size(), word) == 0 &&
          given[word.size()] == '=') {
        return given.substr(word.size() + 1);
      }
    }
    return fallback;
  }
};

// Bounds that keep one input fast: longer lists show nothing new.
constexpr std::size_t most_statements = 64;

inline int hex_digit(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}

// The fields of one line, escapes resolved.
inline std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields(1);
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char character = line[at];
    if (character == '|') {
      fields.emplace_back();
      continue;
    }
    if (character != '\\' || at + 1 == line.size()) {
      fields.back() += character;
      continue;
    }
    const char escaped = line[++at];
    if (escaped == 'n') {
      fields.back() += '\n';
    } else if (escaped == 't') {
      fields.back() += '\t';
    } else if (escaped == 'r') {
      fields.back() += '\r';
    } else if (escaped == 'x' && at + 2 < line.size() && hex_digit(line[at + 1]) >= 0 &&
               hex_digit(line[at + 2]) >= 0) {
      fields.back() += static_cast<char>(hex_digit(line[at + 1]) * 16 + hex_digit(line[at + 2]));
      at += 2;
    } else {
      fields.back() += escaped;
    }
  }
  return fields;
}

inline long long number_of(const std::string& text) {
  return std::strtoll(text.c_str(), nullptr, 10);
}

// The pieces of `text` between commas.
inline std::vector<std::string> comma_pieces(const std::string& text) {
  std::vector<std::string> pieces(1);
  for (const char character : text) {
    if (character == ',') {
      pieces.emplace_back();
    } else {
      pieces.back() += character;
    }
  }
  return pieces;
}

inline void read_option(const std::vector<std::string>& fields, scene& read) {
  option_statement option;
  option.level = static_cast<int>(number_of(fields[1]));
  option.name = fields.size() > 2 ? fields[2] : "";
  const std::string type = fields.size() > 3 ? fields[3] : "";
  for (const auto& [name, kind] : value_type_names()) {
    if (name == type) option.type = kind;
  }
  option.help = fields.size() > 4 ? fields[4] : "";
  if (fields.size() > 5) option.setters.assign(fields.begin() + 5, fields.end());
  read.options.push_back(std::move(option));
}

// A file name of the scene as the scratch folder holds it.
inline std::string scratch_file_name(const std::string& given) {
  std::string name = given.substr(0, 64);
  for (char& character : name) {
    const bool plain =
        (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
        (character >= '0' && character <= '9') || character == '.' || character == '-';
    if (!plain) character = '_';
  }
  if (name.empty() || name == "." || name == "..") name = "_";
  return name;
}

// The statements of a program's inputs; false for another statement.
inline bool read_input(const std::vector<std::string>& fields, scene& read) {
  const std::string& word = fields[0];
  const auto field = [&fields](std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
  };
  if (word == "arg" && read.arguments.size() < most_statements) {
    read.arguments.push_back(up_to_nul(field(1)));
  } else if (word == "config") {
    read.config_text += field(1) + "\n";
  } else if (word == "toml") {
    read.toml_text += field(1) + "\n";
  } else if (word == "env" && read.environment.size() < most_statements) {
    read.environment.push_back(up_to_nul(field(1)));
  } else if (word == "prefix") {
    read.prefix = field(1);
  } else if (word == "file" && read.files.size() < 8) {
    read.files.emplace_back(scratch_file_name(field(1)), field(2));
  } else if (word == "set") {
    read.settings.insert(field(1));
  } else {
    return false;
  }
  return true;
}

inline void read_statement(const std::vector<std::string>& fields, scene& read) {
  if (read_input(fields, read)) return;
  const std::string& word = fields[0];
  const auto field = [&fields](std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
  };
  if (word == "program") {
    read.program = field(1);
  } else if (word == "style") {
    read.style = static_cast<int>(number_of(field(1)));
  } else if (word == "line") {
    read.line_length = static_cast<unsigned>(std::strtoull(field(1).c_str(), nullptr, 10));
  } else if (word == "anywhere") {
    read.anywhere = true;
  } else if (word == "align") {
    read.align = true;
  } else if (word == "command" && read.commands.size() < most_statements) {
    read.commands.push_back({static_cast<int>(number_of(field(1))), field(2), field(3)});
  } else if (word == "alias" && read.aliases.size() < most_statements) {
    read.aliases.emplace_back(static_cast<int>(number_of(field(1))), field(2));
  } else if (word == "option" && fields.size() > 1 && read.options.size() < most_statements) {
    read_option(fields, read);
  } else if (word == "positional" && read.positionals.size() < most_statements) {
    // usage() and help list a finite count position by position: a few
    // positions show every path.
    const long long count = std::max(-3LL, std::min(number_of(field(3)), 8LL));
    read.positionals.push_back(
        {static_cast<int>(number_of(field(1))), field(2), static_cast<int>(count)});
  } else if (word == "one_of" && read.one_of_groups.size() < most_statements) {
    read.one_of_groups.emplace_back(static_cast<int>(number_of(field(1))), comma_pieces(field(2)));
  }
}

inline scene read_scene(const std::uint8_t* data, std::size_t size) {
  scene read;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    read_statement(fields_of(text.substr(start, end - start)), read);
    start = end + 1;
  }
  return read;
}

// What one value type is: whether a token list gives it (comma pieces in
// the scene's texts) and its element, which choices and ranges judge.
template <class T>
struct list_of {
  static constexpr bool is_list = false;
  static constexpr bool is_vector = false;
  using element = T;
};
template <class T>
struct list_of<std::vector<T>> {
  static constexpr bool is_list = true;
  static constexpr bool is_vector = true;
  using element = T;
};
template <class V>
struct list_of<std::map<std::string, V>> {
  static constexpr bool is_list = true;
  static constexpr bool is_vector = false;
  using element = V;
};
template <class E>
struct list_of<std::optional<E>> {
  static constexpr bool is_list = false;
  static constexpr bool is_vector = false;
  using element = E;
};

template <class charT>
std::basic_string<charT> token_text(const std::string& text) {
  if constexpr (std::is_same_v<charT, char>) {
    return text;
  } else {
    return wide_text_of(text);
  }
}

// `text` read as the semantic's validator reads one token into a T (a list:
// its comma pieces, each an element); false when it rejects them.
template <class T, class charT>
bool read_as(const std::string& text, T& value) {
  try {
    po::any held;
    std::vector<std::basic_string<charT>> tokens;
    if constexpr (list_of<T>::is_list) {
      for (const std::string& piece : comma_pieces(text)) {
        tokens.push_back(token_text<charT>(piece));
      }
    } else {
      tokens.push_back(token_text<charT>(text));
    }
    po::validate(held, tokens, static_cast<T*>(nullptr), 0);
    value = std::any_cast<T>(held);
    return true;
  } catch (const std::exception& failure) {
    check_documented(failure, empty_callable::impossible);
    return false;
  }
}

// The error a throwing callback raises.
inline const std::string& callback_refusal() {
  static const std::string text = "callback refused the value";
  return text;
}

// An option's own target variable, which notify() writes, and how to tell
// whether it holds what the map holds.
struct bound_target {
  const po::option_description* option = nullptr;
  std::string key;
  std::shared_ptr<void> storage;
  std::function<bool(const po::variable_value&)> holds;
  std::shared_ptr<int> callback_calls = std::make_shared<int>(0);
};

template <class T>
bool equal_values(const T& first, const T& second) {
  if constexpr (std::is_floating_point_v<T>) {
    return first == second || (std::isnan(first) && std::isnan(second));
  } else if constexpr (list_of<T>::is_vector) {
    if (first.size() != second.size()) return false;
    for (std::size_t index = 0; index < first.size(); ++index) {
      if (!equal_values(first[index], second[index])) return false;
    }
    return true;
  } else {
    return first == second;
  }
}

// The pairs of named=NAME:VALUE,...: each piece's name before its last ':'
// and the value after it, read as an element; pieces that do not read are
// left out, and so is a name given before (one name for two values is a
// declaration no value can be written back by).
template <class element, class charT>
std::vector<std::pair<std::string, element>> named_choices(const std::string& argument) {
  std::vector<std::pair<std::string, element>> named;
  std::set<std::string> names;
  for (const std::string& piece : comma_pieces(argument)) {
    const std::size_t colon = piece.rfind(':');
    element value{};
    if (colon != std::string::npos && names.insert(piece.substr(0, colon)).second &&
        read_as<element, charT>(piece.substr(colon + 1), value)) {
      named.emplace_back(piece.substr(0, colon), value);
    }
  }
  return named;
}

// Applies the setters of the rules of names and occurrences, which only
// some value types take.
template <class T, class charT>
void apply_rule_setter(po::typed_value<T, charT>& semantic, const std::string& word,
                       const std::string& argument) {
  using element = typename list_of<T>::element;
  if (word == "last_wins") {
    // A counter counts every occurrence: the last of them winning is a
    // declaration against itself, which write_config cannot write back.
    if constexpr (!list_of<T>::is_list) {
      if (!semantic.declaration()->is_count_switch) semantic.set_last_wins();
    }
  } else if (word == "delimiter" && !argument.empty()) {
    if constexpr (list_of<T>::is_list) semantic.set_delimiter(argument.front());
  } else if (word == "negatable") {
    if constexpr (std::is_same_v<T, bool>) semantic.negatable();
  } else if (word == "named") {
    if constexpr (!std::is_same_v<T, std::map<std::string, element>>) {
      semantic.choices(named_choices<element, charT>(argument));
    }
  }
}

// Applies choices= and range=, which judge the elements.
template <class T, class charT>
void apply_constraint_setter(po::typed_value<T, charT>& semantic, const std::string& word,
                             const std::string& argument) {
  using element = typename list_of<T>::element;
  if (word == "choices") {
    // choices() writes the values with operator<<, which a wide string has not.
    if constexpr (!std::is_same_v<element, std::wstring>) {
      std::vector<element> allowed;
      for (const std::string& piece : comma_pieces(argument)) {
        element choice{};
        if (read_as<element, charT>(piece, choice)) allowed.push_back(choice);
      }
      semantic.choices(allowed);
    }
  } else if (word == "range") {
    if constexpr (std::is_arithmetic_v<element> && !std::is_same_v<element, bool>) {
      const std::vector<std::string> bounds = comma_pieces(argument);
      element low{};
      element high{};
      if (bounds.size() != 2 || !read_as<element, charT>(bounds[0], low) ||
          !read_as<element, charT>(bounds[1], high)) {
        return;
      }
      const outcome ended = observe([&] { semantic.range(low, high); });
      check(ended.succeeded == !(high < low), "range() throws exactly for low above high");
      if (!ended.succeeded) {
        check(ended.message == "typed_value::range: low above high", "range()'s error text");
      }
    }
  }
}

// Applies the setters that need the value type.
template <class T, class charT>
void apply_typed_setter(po::typed_value<T, charT>& semantic, const std::string& setter) {
  const std::size_t equals = setter.find('=');
  const std::string word = setter.substr(0, equals);
  const std::string argument = equals == std::string::npos ? "" : setter.substr(equals + 1);
  T value{};
  apply_rule_setter(semantic, word, argument);
  apply_constraint_setter(semantic, word, argument);
  if (word == "default" && read_as<T, charT>(argument, value)) {
    // A counter is written back as one line per count: a default of
    // billions says nothing more than one of a few.
    if constexpr (std::is_same_v<T, unsigned>) {
      if (semantic.declaration()->is_count_switch && value > 64) return;
    }
    semantic.set_default(value);
  } else if (word == "implicit") {
    const std::size_t second = argument.find('=');
    if (!read_as<T, charT>(argument.substr(0, second), value)) return;
    if (second == std::string::npos) {
      semantic.implicit_value(value);
    } else {
      semantic.implicit_value(value, argument.substr(second + 1));
    }
  }
}

template <class T, class charT>
void apply_setter(po::typed_value<T, charT>& semantic, const std::string& setter,
                  bound_target& bound) {
  const std::size_t equals = setter.find('=');
  const std::string word = setter.substr(0, equals);
  const std::string argument = equals == std::string::npos ? "" : setter.substr(equals + 1);
  if (setter == "required") {
    semantic.required();
  } else if (setter == "hidden") {
    semantic.hidden();
  } else if (setter == "composing") {
    semantic.set_composing();
  } else if (setter == "many") {
    semantic.set_many_tokens();
  } else if (setter == "no_tokens") {
    semantic.set_no_tokens();
  } else if (setter == "callback") {
    const std::shared_ptr<int> calls = bound.callback_calls;
    semantic.set_notify_callback([calls](const T&) { ++*calls; });
  } else if (setter == "throwing") {
    semantic.set_notify_callback([](const T&) { throw po::error(callback_refusal()); });
  } else if (word == "needs") {
    semantic.needs(argument);
  } else if (word == "excludes") {
    semantic.excludes(argument);
  } else if (word == "env") {
    semantic.env(argument);
  } else if (word == "value_name") {
    semantic.value_name(argument);
  } else if (word == "hint") {
    semantic.value_hint(static_cast<po::value_kind>(std::abs(number_of(argument)) % 6));
  } else if (word == "alias") {
    const outcome ended = observe([&] { semantic.alias(argument); });
    check(ended.succeeded == (!argument.empty() && argument.front() != '-'),
          "alias() refuses exactly an empty name and one that begins with '-'");
    if (!ended.succeeded) {
      check(ended.message == up_to_nul("typed_value::alias: '" + argument + "' is not a long name"),
            "alias()'s error text");
    }
  } else if (word == "deprecated") {
    semantic.deprecated(argument);
  } else {
    apply_typed_setter(semantic, setter);
  }
}

template <class T, class charT>
const po::value_semantic* typed_semantic(po::typed_value<T, charT>* made,
                                         const option_statement& statement, bound_target& bound) {
  std::unique_ptr<po::typed_value<T, charT>> semantic(made);
  for (const std::string& setter : statement.setters) apply_setter(*semantic, setter, bound);
  return semantic.release();
}

// Points `bound` at `storage`, which a semantic's notify() writes.
template <class T>
void bind_target(bound_target& bound, const std::shared_ptr<T>& storage) {
  bound.storage = storage;
  bound.holds = [target = storage.get()](const po::variable_value& value) {
    const T* held = std::any_cast<T>(&value.holder());
    return held != nullptr && equal_values(*held, *target);
  };
}

// A new typed value writing a fresh T, which `bound` then holds.
template <class T, class charT>
po::typed_value<T, charT>* bound_value(bound_target& bound) {
  auto storage = std::make_shared<T>();
  bind_target(bound, storage);
  return new po::typed_value<T, charT>(storage.get());
}

inline po::typed_value<bool, char>* bound_bool_switch(bound_target& bound) {
  auto storage = std::make_shared<bool>(false);
  bind_target(bound, storage);
  return po::bool_switch(storage.get());
}

inline po::typed_value<unsigned, char>* bound_count_switch(bound_target& bound) {
  auto storage = std::make_shared<unsigned>(0);
  bind_target(bound, storage);
  return po::count_switch(storage.get());
}

// The semantic of `statement`, its setters applied; null for a switch.
inline const po::value_semantic* semantic_of(const option_statement& statement,
                                             bound_target& bound) {
  switch (statement.type) {
    case value_type::none:
      return nullptr;
    case value_type::untyped:
      return new po::untyped_value();
    case value_type::untyped_flag:
      return new po::untyped_value(true);
    case value_type::boolean:
      return typed_semantic(bound_value<bool, char>(bound), statement, bound);
    case value_type::bool_switch:
      return typed_semantic(bound_bool_switch(bound), statement, bound);
    case value_type::count_switch:
      return typed_semantic(bound_count_switch(bound), statement, bound);
    case value_type::integer:
      return typed_semantic(bound_value<int, char>(bound), statement, bound);
    case value_type::unsigned_integer:
      return typed_semantic(bound_value<unsigned, char>(bound), statement, bound);
    case value_type::floating:
      return typed_semantic(bound_value<double, char>(bound), statement, bound);
    case value_type::single_float:
      return typed_semantic(bound_value<float, char>(bound), statement, bound);
    case value_type::long_integer:
      return typed_semantic(bound_value<long long, char>(bound), statement, bound);
    case value_type::text:
      return typed_semantic(bound_value<std::string, char>(bound), statement, bound);
    case value_type::texts:
      return typed_semantic(bound_value<std::vector<std::string>, char>(bound), statement, bound);
    case value_type::integers:
      return typed_semantic(bound_value<std::vector<int>, char>(bound), statement, bound);
    case value_type::floatings:
      return typed_semantic(bound_value<std::vector<double>, char>(bound), statement, bound);
    case value_type::wide_text:
      return typed_semantic(bound_value<std::wstring, wchar_t>(bound), statement, bound);
    case value_type::wide_integer:
      return typed_semantic(bound_value<int, wchar_t>(bound), statement, bound);
    case value_type::wide_texts:
      return typed_semantic(bound_value<std::vector<std::wstring>, wchar_t>(bound), statement,
                            bound);
    case value_type::optional_integer:
      return typed_semantic(bound_value<std::optional<int>, char>(bound), statement, bound);
    case value_type::integer_map:
      return typed_semantic(bound_value<std::map<std::string, int>, char>(bound), statement, bound);
  }
  return nullptr;
}

// Whether two stored values hold equal values of one of the scene's types.
inline bool same_held_value(const po::any& first, const po::any& second) {
  if (first.has_value() != second.has_value()) return false;
  if (!first.has_value()) return true;
  if (first.type() != second.type()) return false;
  bool same = false;
  const auto compare = [&](auto* tag) {
    using held_type = std::remove_pointer_t<decltype(tag)>;
    if (const auto* left = std::any_cast<held_type>(&first)) {
      same = equal_values(*left, *std::any_cast<held_type>(&second));
      return true;
    }
    return false;
  };
  const bool known =
      compare(static_cast<bool*>(nullptr)) || compare(static_cast<int*>(nullptr)) ||
      compare(static_cast<unsigned*>(nullptr)) || compare(static_cast<double*>(nullptr)) ||
      compare(static_cast<float*>(nullptr)) || compare(static_cast<long long*>(nullptr)) ||
      compare(static_cast<std::string*>(nullptr)) ||
      compare(static_cast<std::vector<std::string>*>(nullptr)) ||
      compare(static_cast<std::vector<int>*>(nullptr)) ||
      compare(static_cast<std::vector<double>*>(nullptr)) ||
      compare(static_cast<std::wstring*>(nullptr)) ||
      compare(static_cast<std::vector<std::wstring>*>(nullptr)) ||
      compare(static_cast<std::optional<int>*>(nullptr)) ||
      compare(static_cast<std::map<std::string, int>*>(nullptr));
  if (!known) fail("a stored value of a type the scene does not declare");
  return same;
}

inline bool same_origin(const po::value_origin& first, const po::value_origin& second) {
  return first.kind() == second.kind() && first.location() == second.location() &&
         first.source_name() == second.source_name();
}

// Maps alike in every entry: name, value, default flag and origin.
inline bool same_maps(const po::variables_map& first, const po::variables_map& second) {
  if (first.size() != second.size()) return false;
  auto other = second.begin();
  for (const auto& [name, value] : first) {
    if (name != other->first || value.is_defaulted() != other->second.is_defaulted() ||
        !same_origin(value.origin(), other->second.origin()) ||
        !same_held_value(value.holder(), other->second.holder())) {
      return false;
    }
    ++other;
  }
  return true;
}

// The program a scene declares: a command set whose global options are also
// the flat program's options, the positional description of every level,
// and the target variable of every typed option.
struct built_program {
  explicit built_program(const std::string& name) : commands(name) {}

  po::command_set commands;
  // Index 0: the top level (null); K: command statement K (null when its
  // declaration failed or its parent's did).
  std::vector<po::subcommand*> command_of;
  std::vector<po::positional_options_description> positional_of;
  std::vector<bound_target> targets;
  // The require_one_of() groups of each level.
  std::vector<std::vector<std::vector<std::string>>> one_of_of;
  // Every option added, with the statement that declared it.
  std::vector<std::pair<const po::option_description*, const option_statement*>> declared;

  const po::options_description& options_at(std::size_t level) const {
    return level == 0 ? commands.options() : command_of[level]->options();
  }
  const po::positional_options_description& positional_at(std::size_t level) const {
    return level == 0 ? positional_of[0] : command_of[level]->positional();
  }
};

// Whether the statement's level names a level that was declared.
inline bool level_exists(const built_program& built, int level) {
  return level >= 0 && static_cast<std::size_t>(level) < built.command_of.size() &&
         (level == 0 || built.command_of[static_cast<std::size_t>(level)] != nullptr);
}

inline void add_commands(const scene& given, built_program& built) {
  built.command_of.push_back(nullptr);
  for (const command_statement& statement : given.commands) {
    po::subcommand* made = nullptr;
    if (level_exists(built, statement.parent)) {
      const outcome ended = observe([&] {
        made = statement.parent == 0
                   ? &built.commands.add_subcommand(statement.name, statement.summary)
                   : &built.command_of[static_cast<std::size_t>(statement.parent)]->add_subcommand(
                         statement.name, statement.summary);
      });
      if (!ended.succeeded) {
        check(ended.message == up_to_nul("command '" + statement.name + "' declared twice"),
              "add_subcommand refuses only a name declared twice");
      }
    }
    built.command_of.push_back(made);
  }
  for (const auto& alias : given.aliases) {
    const int command = alias.first;
    const std::string& name = alias.second;
    if (command <= 0 || !level_exists(built, command)) continue;
    const outcome ended =
        observe([&] { built.command_of[static_cast<std::size_t>(command)]->alias(name); });
    if (!ended.succeeded) {
      check(ended.message == up_to_nul("command '" + name + "' declared twice"),
            "alias refuses only a name declared twice");
    }
  }
}

// The caption of the group an option statement asks for ("" for none).
inline std::string group_of(const option_statement& statement) {
  for (const std::string& setter : statement.setters) {
    if (setter.compare(0, 6, "group=") == 0) return setter.substr(6);
  }
  return "";
}

inline void add_option(po::options_description& options, const option_statement& statement,
                       built_program& built) {
  bound_target bound;
  const po::value_semantic* semantic = semantic_of(statement, bound);
  const std::size_t before = options.options().size();
  const outcome ended = observe([&] {
    if (statement.type == value_type::none) {
      options.add_options()(statement.name.c_str(), statement.help.c_str());
    } else {
      options.add_options()(statement.name.c_str(), semantic, statement.help.c_str());
    }
  });
  if (!ended.succeeded) {
    const std::string refusal = "' cannot be negated without a long name";
    check(ended.message.compare(0, 8, "option '") == 0 && ended.message.size() > refusal.size() &&
              ended.message.compare(ended.message.size() - refusal.size(), refusal.size(),
                                    refusal) == 0,
          "add_options refuses only a negatable option without a long name");
  }
  const auto& added = options.options();
  if (added.size() == before) return;
  built.declared.emplace_back(added.back().get(), &statement);
  bound.option = added.back().get();
  bound.key = added.back()->key("");
  if (bound.holds) built.targets.push_back(std::move(bound));
}

// The options of one level: its own, then one group per caption, in the
// order of first use.
inline void add_level_options(const scene& given, int level, po::options_description& options,
                              built_program& built) {
  std::vector<std::pair<std::string, po::options_description>> groups;
  for (const option_statement& statement : given.options) {
    if (statement.level != level) continue;
    const std::string caption = group_of(statement);
    if (caption.empty()) {
      add_option(options, statement, built);
      continue;
    }
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&caption](const auto& known) { return known.first == caption; });
    if (group == groups.end()) {
      groups.emplace_back(caption, po::options_description(caption, given.line_length));
      group = groups.end() - 1;
    }
    add_option(group->second, statement, built);
  }
  for (auto& group : groups) {
    if (given.align) group.second.align_groups();
    options.add(group.second);
  }
  if (given.align) options.align_groups();
}

inline void add_positionals(const scene& given, built_program& built) {
  built.positional_of.resize(1);
  for (const positional_statement& statement : given.positionals) {
    if (!level_exists(built, statement.level)) continue;
    po::positional_options_description& positional =
        statement.level == 0
            ? built.positional_of[0]
            : built.command_of[static_cast<std::size_t>(statement.level)]->positional();
    positional.add(statement.name.c_str(), statement.count);
  }
}

inline std::unique_ptr<built_program> build_program(const scene& given) {
  auto built = std::make_unique<built_program>(given.program);
  add_commands(given, *built);
  built->one_of_of.resize(built->command_of.size());
  built->commands.options() = po::options_description("Options", given.line_length);
  add_level_options(given, 0, built->commands.options(), *built);
  for (std::size_t level = 1; level < built->command_of.size(); ++level) {
    po::subcommand* command = built->command_of[level];
    if (command == nullptr) continue;
    command->options() = po::options_description("Options", given.line_length);
    add_level_options(given, static_cast<int>(level), command->options(), *built);
  }
  add_positionals(given, *built);
  for (const auto& [level, names] : given.one_of_groups) {
    if (!level_exists(*built, level)) continue;
    const auto index = static_cast<std::size_t>(level);
    po::options_description& options =
        level == 0 ? built->commands.options() : built->command_of[index]->options();
    options.require_one_of(names);
    built->one_of_of[index].push_back(names);
  }
  if (given.anywhere) built->commands.global_options_anywhere();
  return built;
}

// Whether usage() can show every level of the program (a positional name
// two options declare is ambiguous, and an error then goes without it).
inline bool usage_lines_made(const built_program& built) {
  for (std::size_t level = 0; level < built.command_of.size(); ++level) {
    if (level != 0 && built.command_of[level] == nullptr) continue;
    const bool made = documented_outcome(
        [&] { po::usage("prog", built.options_at(level), &built.positional_at(level)); });
    if (!made) return false;
  }
  return true;
}

// argv for `arguments`: the program's name first.
class argument_vector {
 public:
  argument_vector(const std::string& program, const std::vector<std::string>& arguments)
      : texts(1, program) {
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    pointers.push_back(nullptr);
  }
  argument_vector(const argument_vector&) = delete;
  argument_vector& operator=(const argument_vector&) = delete;

  int argc() const { return static_cast<int>(texts.size()); }
  const char* const* argv() const { return pointers.data(); }

 private:
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
};

// The scene's environment entries as the whole process environment, for the
// guard's lifetime.
class scene_environment {
 public:
  explicit scene_environment(const std::vector<std::string>& given) : entries(given) {
    for (std::string& entry : entries) pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    swap = std::make_unique<argvane_test::scoped_environ>(pointers.data());
  }

 private:
  std::vector<std::string> entries;
  std::vector<char*> pointers;
  std::unique_ptr<argvane_test::scoped_environ> swap;
};

// One folder for the whole process (in /dev/shm when there is one, as files
// on disk cost a millisecond each), emptied for every input and removed at
// exit; it holds the scene's files.
class scratch_folder {
 public:
  scratch_folder() {
    std::string name = (scratch_parent() / "argvane_scene_fuzz_XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) fail("cannot create a scratch folder");
    path = name;
  }
  ~scratch_folder() {
    std::error_code failure;
    std::filesystem::remove_all(path, failure);
  }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  // Empties the folder, then writes the scene's files into it.
  void hold(const scene& given) const {
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(path, failure)) {
      std::filesystem::remove_all(entry.path(), failure);
    }
    for (const auto& [name, text] : given.files) write(name, text);
  }

  // Holds the scene's files, then builds its program.
  std::unique_ptr<built_program> program_of(const scene& given) const {
    hold(given);
    return build_program(given);
  }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) fail("cannot write a scratch file");
  }

  std::string file(const std::string& name) const { return (path / name).string(); }

  // The arguments, each "MARKER NAME" for a file of the scene naming it in
  // the folder, so that response files are found wherever the process runs.
  std::vector<std::string> arguments_for(const scene& given, char marker) const {
    std::vector<std::string> arguments = given.arguments;
    for (std::string& argument : arguments) {
      if (argument.size() < 2 || argument[0] != marker) continue;
      for (const auto& file_entry : given.files) {
        if (argument.compare(1, std::string::npos, file_entry.first) == 0) {
          argument = marker + file(file_entry.first);
        }
      }
    }
    return arguments;
  }

  std::filesystem::path path;
};

}  // namespace argvane_fuzz
