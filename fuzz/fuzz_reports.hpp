// Checks of what argvane writes for a person and of what notify() decides,
// each against an independent reading of its contract: suggest_options
// against a plain Damerau-Levenshtein table, diagnostic() line by line,
// usage() against its unwrapped form, and notify()'s constraint checks
// against the map they judged. Shared by the targets that drive whole
// programs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_scene.hpp"
#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"

namespace argvane_fuzz {

inline std::string ascii_lowered(std::string text) {
  for (char& character : text) {
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
  }
  return text;
}

// The Damerau-Levenshtein distance (adjacent transpositions, a substring
// edited more than once allowed), by the full table.
inline std::size_t reference_distance(const std::string& first, const std::string& second) {
  const std::size_t rows = first.size();
  const std::size_t columns = second.size();
  const std::size_t far = rows + columns;
  std::vector<std::vector<std::size_t>> table(rows + 2, std::vector<std::size_t>(columns + 2, 0));
  table[0][0] = far;
  for (std::size_t row = 0; row <= rows; ++row) {
    table[row + 1][0] = far;
    table[row + 1][1] = row;
  }
  for (std::size_t column = 0; column <= columns; ++column) {
    table[0][column + 1] = far;
    table[1][column + 1] = column;
  }
  std::vector<std::size_t> last_row(256, 0);
  for (std::size_t row = 1; row <= rows; ++row) {
    std::size_t last_column = 0;
    for (std::size_t column = 1; column <= columns; ++column) {
      const std::size_t swap_row = last_row[static_cast<unsigned char>(second[column - 1])];
      const std::size_t swap_column = last_column;
      const bool same = first[row - 1] == second[column - 1];
      if (same) last_column = column;
      table[row + 1][column + 1] = std::min(
          {table[row][column] + (same ? 0 : 1), table[row + 1][column] + 1,
           table[row][column + 1] + 1,
           table[swap_row][swap_column] + (row - swap_row - 1) + 1 + (column - swap_column - 1)});
    }
    last_row[static_cast<unsigned char>(first[row - 1])] = row;
  }
  return table[rows + 1][columns + 1];
}

// The names of `candidates` closest to `name` by the suggestion rules: case
// folded in ASCII, leading dashes of `name` ignored, a candidate that starts
// with it at distance 1 (0 when only case differs), at most 1 for a name of
// up to 4 characters and 2 for a longer one; best first, ties in the order
// given, each name once, at most three, never the name itself.
inline std::vector<std::string> reference_suggestions(const std::string& name,
                                                      const std::vector<std::string>& candidates) {
  const std::string given = name.substr(std::min(name.find_first_not_of('-'), name.size()));
  if (given.empty()) return {};
  const std::size_t allowed = given.size() <= 4 ? 1 : 2;
  const std::string folded = ascii_lowered(given);
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const std::string& candidate : candidates) {
    if (candidate == given) continue;
    const bool seen = std::any_of(found.begin(), found.end(),
                                  [&](const auto& known) { return known.second == candidate; });
    if (seen) continue;
    const std::string folded_candidate = ascii_lowered(candidate);
    std::size_t distance = allowed + 1;
    if (folded_candidate.compare(0, folded.size(), folded) == 0) {
      distance = candidate.size() == given.size() ? 0 : 1;
    } else if (std::max(candidate.size(), given.size()) -
                   std::min(candidate.size(), given.size()) <=
               allowed) {
      distance = reference_distance(folded, folded_candidate);
    }
    if (distance <= allowed) found.emplace_back(distance, candidate);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& first, const auto& second) {
    return first.first < second.first;
  });
  std::vector<std::string> best;
  for (std::size_t index = 0; index < found.size() && index < 3; ++index) {
    best.push_back(found[index].second);
  }
  return best;
}

inline bool is_wildcard_name(const std::string& name) {
  return !name.empty() && name.back() == '*';
}

// The long names suggest_options may offer, in declaration order: not a
// wildcard's, nor a deprecated option's.
inline std::vector<std::string> suggestible_names(const po::options_description& options) {
  std::vector<std::string> names;
  for (const auto& option : options.options()) {
    const std::string& long_name = option->long_name();
    const auto semantic = option->semantic();
    const auto* declared = semantic != nullptr ? semantic->declaration() : nullptr;
    if (declared != nullptr && declared->is_deprecated) continue;
    if (!long_name.empty() && !is_wildcard_name(long_name)) names.push_back(long_name);
  }
  return names;
}

inline void check_suggestions(const po::options_description& options, const std::string& name) {
  check(
      po::suggest_options(options, name) == reference_suggestions(name, suggestible_names(options)),
      "suggest_options gives the closest names by the suggestion rules");
}

// An option key as the command line writes it.
inline std::string as_option(const std::string& key) {
  return !key.empty() && key.front() == '-' ? key : "--" + key;
}

// "'a' or 'b'", each name dashed when `dashed`.
inline std::string alternatives_text(const std::vector<std::string>& names, bool dashed) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += " or ";
    text += "'" + (dashed ? as_option(name) : name) + "'";
  }
  return text;
}

// What diagnostic() must write for `failure`: what(), the detail its kind
// adds, the origin in parentheses, then the advice (suggestions).
inline std::string expected_diagnostic(const po::error& failure,
                                       const po::options_description* options) {
  std::string detail;
  std::string advice;
  const po::source_kind kind = failure.origin().kind();
  if (const auto* unknown = dynamic_cast<const po::unknown_option*>(&failure)) {
    if (options != nullptr) {
      const std::vector<std::string> names =
          reference_suggestions(unknown->option_name(), suggestible_names(*options));
      const bool dashed =
          kind != po::source_kind::config_file && kind != po::source_kind::environment;
      if (!names.empty()) advice = "; did you mean " + alternatives_text(names, dashed) + "?";
    }
  } else if (const auto* ambiguous = dynamic_cast<const po::ambiguous_option*>(&failure)) {
    const bool commands =
        ambiguous->alternatives_kind() == po::ambiguous_option::alternative_kind::command_names;
    if (!ambiguous->alternative_keys.empty()) {
      detail = ": could be " + alternatives_text(ambiguous->alternative_keys, !commands);
    }
  } else if (const auto* command = dynamic_cast<const po::unknown_command*>(&failure)) {
    const std::vector<std::string> names =
        reference_suggestions(command->command_name, command->known_commands);
    if (!names.empty()) advice = "; did you mean " + alternatives_text(names, false) + "?";
  } else if ((dynamic_cast<const po::multiple_occurrences*>(&failure) != nullptr ||
              dynamic_cast<const po::multiple_values*>(&failure) != nullptr) &&
             !failure.option_name().empty()) {
    detail = " for option '" + as_option(failure.option_name()) + "'";
  }
  std::string line = failure.what() + detail;
  if (kind != po::source_kind::none) line += " (" + po::to_string(failure.origin()) + ")";
  return line + advice;
}

// diagnostic() of `failure`, with and without the options, and
// suggest_options for the name an unknown option gives.
inline void check_diagnostic(const po::error& failure, const po::options_description* options) {
  check(po::diagnostic(failure, options) == expected_diagnostic(failure, options),
        "diagnostic writes what(), its detail, the origin and the suggestions");
  check(po::diagnostic(failure) == expected_diagnostic(failure, nullptr),
        "diagnostic without options");
  if (options != nullptr && dynamic_cast<const po::unknown_option*>(&failure) != nullptr) {
    check_suggestions(*options, failure.option_name());
  }
}

// usage() at `line_length` is its one-line form with some of the blanks
// between parts turned into a line break and an indent under the first
// part; every line ends with "\n".
inline void check_usage(const std::string& program, const po::options_description& options,
                        const po::positional_options_description* positional,
                        unsigned line_length) {
  const std::string head = "usage: " + program;
  const std::string one_line =
      po::usage(program, options, positional, std::numeric_limits<unsigned>::max());
  check(one_line.compare(0, head.size(), head) == 0, "usage starts with 'usage: PROGRAM'");
  check(!one_line.empty() && one_line.back() == '\n', "usage ends with a line break");
  // A name with a line break of its own could pass for a wrap.
  if (one_line.find('\n') + 1 != one_line.size()) return;
  const std::string wrapped = po::usage(program, options, positional, line_length);
  const std::string indent = "\n" + std::string(head.size(), ' ');
  std::string joined;
  std::size_t at = 0;
  while (at < wrapped.size()) {
    if (at + 1 < wrapped.size() && wrapped.compare(at, indent.size(), indent) == 0) {
      joined += ' ';
      at += indent.size() + 1;  // the indent and the blank before the part
      continue;
    }
    joined += wrapped[at++];
  }
  check(joined == one_line, "usage wraps only between parts, under the first part");
}

inline const zorvat::argvane::detail::value_declaration* declaration_of(
    const po::option_description& option) {
  const auto semantic = option.semantic();
  return semantic != nullptr ? semantic->declaration() : nullptr;
}

inline bool is_given(const po::variables_map& map, const std::string& key) {
  const auto found = map.find(key);
  return found != map.end() && !found->second.is_empty() && !found->second.is_defaulted();
}

// The key `name` names in `options` (exactly), or `name` itself.
inline std::string key_named(const po::options_description& options, const std::string& name) {
  try {
    const po::option_description* found = options.find_nothrow(name, false);
    return found != nullptr ? found->key(name) : name;
  } catch (const po::ambiguous_option&) {
    return name;
  }
}

// Whether an option of `options` with the key `key` declares `wanted`.
template <class Wanted>
bool some_option_declares(const po::options_description& options, const std::string& key,
                          Wanted wanted) {
  return std::any_of(options.options().begin(), options.options().end(), [&](const auto& option) {
    const auto* declared = declaration_of(*option);
    return declared != nullptr && option->key("") == key && wanted(*declared);
  });
}

// The number of options of `options` stored under `key`.
inline std::size_t options_with_key(const po::options_description& options,
                                    const std::string& key) {
  return static_cast<std::size_t>(
      std::count_if(options.options().begin(), options.options().end(),
                    [&key](const auto& option) { return option->key("") == key; }));
}

// A failed notify() names a constraint the map breaks.
inline void check_notify_failure(const po::error& failure, const po::variables_map& map,
                                 const po::options_description& options) {
  if (const auto* missing = dynamic_cast<const po::required_option*>(&failure)) {
    check(missing->option_names().size() == 1, "required_option names one option");
    const std::string& key = missing->option_names()[0];
    check(!is_given(map, key), "a required option reported missing was not given");
    check(
        some_option_declares(options, key, [](const auto& declared) { return declared.required; }),
        "a required option reported missing is declared required");
    check(std::string(failure.what()) == "missing required option '" + as_option(key) + "'" ||
              dynamic_cast<const po::missing_argument*>(&failure) != nullptr,
          "required_option's text");
  } else if (const auto* dependency = dynamic_cast<const po::missing_dependency*>(&failure)) {
    const auto& names = dependency->option_names();
    check(names.size() == 2 && is_given(map, names[0]) && !is_given(map, names[1]),
          "missing_dependency: the first given, the second not");
    check(some_option_declares(options, names[0],
                               [&](const auto& declared) {
                                 return std::any_of(declared.needed_options.begin(),
                                                    declared.needed_options.end(),
                                                    [&](const std::string& needed) {
                                                      return key_named(options, needed) == names[1];
                                                    });
                               }),
          "missing_dependency names a declared needs()");
  } else if (const auto* conflict = dynamic_cast<const po::option_conflict*>(&failure)) {
    const auto& names = conflict->option_names();
    check(names.size() == 2 && is_given(map, names[0]) && is_given(map, names[1]),
          "option_conflict: both given");
  } else if (const auto* none = dynamic_cast<const po::missing_one_of*>(&failure)) {
    std::string listed;
    for (const std::string& key : none->option_names()) {
      check(!is_given(map, key), "missing_one_of names only options not given");
      listed += (listed.empty() ? "'" : ", '") + as_option(key) + "'";
    }
    check(std::string(failure.what()) == up_to_nul("one of " + listed + " is required"),
          "missing_one_of's text");
  } else {
    check(std::string(failure.what()) == callback_refusal(), "notify fails only by a constraint");
  }
}

// Each require_one_of() group of a successful notify() has exactly one of
// its options given.
inline void check_one_of_groups(const po::variables_map& map,
                                const po::options_description& options,
                                const std::vector<std::vector<std::string>>& one_of_groups) {
  for (const std::vector<std::string>& group : one_of_groups) {
    if (group.empty()) continue;
    std::set<std::string> given;
    for (const std::string& name : group) {
      if (is_given(map, key_named(options, name))) given.insert(key_named(options, name));
    }
    check(given.size() == 1, "notify let a require_one_of() group go without exactly one");
  }
}

// A successful notify() leaves no constraint broken and writes every bound
// variable.
inline void check_notify_success(const po::variables_map& map,
                                 const po::options_description& options,
                                 const std::vector<bound_target>& targets,
                                 const std::vector<std::vector<std::string>>& one_of_groups) {
  check_one_of_groups(map, options, one_of_groups);
  for (const auto& option : options.options()) {
    const auto* declared = declaration_of(*option);
    const std::string key = option->key("");
    if (declared == nullptr || key.empty() || is_wildcard_name(key)) continue;
    check(!declared->required || is_given(map, key), "notify let a required option be missing");
    if (!is_given(map, key)) continue;
    for (const std::string& needed : declared->needed_options) {
      check(is_given(map, key_named(options, needed)), "notify let a needs() go unmet");
    }
    for (const std::string& excluded : declared->excluded_options) {
      check(!is_given(map, key_named(options, excluded)), "notify let an excludes() pair through");
    }
  }
  for (const bound_target& target : targets) {
    if (target.key.empty() || is_wildcard_name(target.key)) continue;
    const bool declared_here =
        std::any_of(options.options().begin(), options.options().end(),
                    [&target](const auto& option) { return option.get() == target.option; });
    if (!declared_here || options_with_key(options, target.key) != 1) continue;
    const auto found = map.find(target.key);
    if (found == map.end() || found->second.is_empty()) continue;
    check(target.holds(found->second), "notify writes the option's variable");
  }
}

// notify() on `map`: what it reports is so; when every store succeeded, a
// success leaves no constraint broken.
inline void notify_and_check(po::variables_map& map, const po::options_description& options,
                             const std::vector<bound_target>& targets, bool stores_succeeded,
                             const std::vector<std::vector<std::string>>& one_of_groups) {
  try {
    po::notify(map);
  } catch (const po::error& failure) {
    check_notify_failure(failure, map, options);
    check_diagnostic(failure, &options);
    return;
  } catch (const std::exception& failure) {
    check_documented(failure, empty_callable::impossible);
    return;
  }
  if (stores_succeeded) check_notify_success(map, options, targets, one_of_groups);
}

// The argument of the last setter "WORD=..." of `statement` ("" for a bare
// "WORD"), as the scene applies it, or nullopt.
inline std::optional<std::string> setter_argument(const option_statement& statement,
                                                  const std::string& word) {
  std::optional<std::string> found;
  for (const std::string& setter : statement.setters) {
    if (setter == word) found = "";
    if (setter.compare(0, word.size() + 1, word + "=") == 0) found = setter.substr(word.size() + 1);
  }
  return found;
}

// The elements of a value: itself, a list's elements, a map's values, or
// what an optional holds.
template <class T>
std::vector<typename list_of<T>::element> elements_of(const T& value) {
  if constexpr (list_of<T>::is_vector) {
    return value;
  } else if constexpr (list_of<T>::is_list) {
    std::vector<typename list_of<T>::element> values;
    values.reserve(value.size());
    for (const auto& entry : value) values.push_back(entry.second);
    return values;
  } else if constexpr (!std::is_same_v<T, typename list_of<T>::element>) {
    if (!value) return {};
    return {*value};
  } else {
    return {value};
  }
}

// The values the last choices= or named= setter of `statement` allows
// (none: every value); `judged` is false when a value can not be told.
template <class T, class charT>
std::vector<typename list_of<T>::element> allowed_values(const option_statement& statement) {
  using element = typename list_of<T>::element;
  std::vector<element> allowed;
  for (const std::string& setter : statement.setters) {
    if (setter.compare(0, 8, "choices=") == 0) {
      allowed.clear();
      // choices() writes the values with operator<<, which a wide string has not.
      if constexpr (std::is_same_v<element, std::wstring>) continue;
      for (const std::string& piece : comma_pieces(setter.substr(8))) {
        element choice{};
        if (read_as<element, charT>(piece, choice)) allowed.push_back(choice);
      }
    } else if (setter.compare(0, 6, "named=") == 0 &&
               !std::is_same_v<T, std::map<std::string, element>>) {
      allowed.clear();
      for (const auto& named : named_choices<element, charT>(setter.substr(6))) {
        allowed.push_back(named.second);
      }
    }
  }
  return allowed;
}

// A value read from tokens keeps to the choices and the range its
// statement set (an implicit value is not read from tokens: left out).
template <class T, class charT>
void check_value_constraints(const option_statement& statement, const po::variable_value& value) {
  using element = typename list_of<T>::element;
  const T* held = std::any_cast<T>(&value.holder());
  if (held == nullptr || value.is_defaulted()) return;
  std::vector<element> implicit;
  if (const auto text = setter_argument(statement, "implicit")) {
    T read{};
    if (read_as<T, charT>(text->substr(0, text->find('=')), read)) implicit = elements_of(read);
  }
  const std::vector<element> allowed = allowed_values<T, charT>(statement);
  const std::vector<element> values = elements_of(*held);
  for (std::size_t index = 0; index < values.size(); ++index) {
    const element& read = values[index];
    const auto same = [&read](const element& other) { return equal_values(read, other); };
    if (std::any_of(implicit.begin(), implicit.end(), same)) continue;
    check(allowed.empty() || std::any_of(allowed.begin(), allowed.end(), same),
          "a stored value is one of the choices");
    if constexpr (std::is_arithmetic_v<element> && !std::is_same_v<element, bool>) {
      const auto text = setter_argument(statement, "range");
      const std::vector<std::string> bounds =
          text ? comma_pieces(*text) : std::vector<std::string>();
      element low{};
      element high{};
      if (bounds.size() == 2 && read_as<element, charT>(bounds[0], low) &&
          read_as<element, charT>(bounds[1], high) && !(high < low)) {
        check(low <= read && read <= high, "a stored value is within the range");
      }
    }
  }
}

// Every value the map holds for an option declared once keeps to its
// choices and range.
inline void check_stored_constraints(const po::variables_map& map, const built_program& built,
                                     const po::options_description& options) {
  for (const auto& [option, statement] : built.declared) {
    const std::string key = option->key("");
    if (key.empty() || is_wildcard_name(key) || options_with_key(options, key) != 1) continue;
    const bool here =
        std::any_of(options.options().begin(), options.options().end(),
                    [option = option](const auto& own) { return own.get() == option; });
    const auto found = map.find(key);
    // A counter counts occurrences; it reads no value that choices or a
    // range could judge.
    if (!here || found == map.end() || statement->type == value_type::count_switch) continue;
    visit_typed(statement->type, [&, statement = statement](auto tag) {
      using tag_type = decltype(tag);
      check_value_constraints<typename tag_type::type, typename tag_type::character>(*statement,
                                                                                     found->second);
    });
  }
}

// Records alike in every field, origins included.
inline bool same_records_and_origins(const std::vector<po::option>& first,
                                     const std::vector<po::option>& second) {
  if (!same_records(first, second)) return false;
  for (std::size_t index = 0; index < first.size(); ++index) {
    if (!same_origin(first[index].origin, second[index].origin)) return false;
  }
  return true;
}

// Stores `parsed` into `map` from a copy (store(const&)) and into a second
// map from another copy given up (store(&&)); both end alike and the maps
// are equal. Returns whether the store succeeded.
inline bool store_both_ways(const po::parsed_options& parsed, po::variables_map& map,
                            po::variables_map& moved_map, bool utf8 = false) {
  const outcome copied = observe([&] {
    try {
      po::store(parsed, map, utf8);
    } catch (const po::error& failure) {
      check_diagnostic(failure, parsed.source_description);
      throw;
    }
  });
  po::parsed_options given_up = parsed;
  const outcome moved = observe([&] { po::store(std::move(given_up), moved_map, utf8); });
  check(copied == moved, "store(const&) and store(&&) end alike");
  check(same_maps(map, moved_map), "store(const&) and store(&&) give equal maps");
  if (moved.succeeded) check(given_up.records.empty(), "store(&&) releases the records");
  return copied.succeeded;
}

}  // namespace argvane_fuzz
