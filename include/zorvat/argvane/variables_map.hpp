/// \file
/// Storing parse results: `variables_map` keeps one `variable_value` per
/// option name; store() adds a source (the first source to set an option wins,
/// composing options merge, defaults fill the rest); notify() hands the final
/// values to the program's variables and callbacks.
#pragma once

#include <any>
#include <map>
#include <string>
#include <vector>

#include "zorvat/argvane/detail/notify_check.hpp"
#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane {

template <class charT>
class basic_parsed_options;
class value_semantic;
class variables_map;

/// \cond internal
namespace detail {
// store() and notify() reach the internals of the map through this class.
class storage_access;
}  // namespace detail
/// \endcond

/// Stores the records of `parsed` into `map`, then gives every declared
/// option without an entry its default. Options an earlier store() set
/// explicitly (and that are not composing) are skipped silently. `utf8` says
/// the tokens are UTF-8 (true for results of wide input). Throws
/// unknown_option, ambiguous_option, the semantics' errors (a validation_error
/// gets the option name), and whatever a default's copy throws; after any
/// throw, records before the failing one are stored, the failing record's
/// entry holds no value unless it held one before, and no option is fixed
/// and no default applied by this call. An error passed on carries the
/// origin of the record being stored (unless it had one already; a default
/// that fails to apply: default_value) and, when it named no option, the
/// record's key.
ARGVANE_API void store(const basic_parsed_options<char>& parsed, variables_map& map,
                       bool utf8 = false);
/// Stores a wide result: its UTF-8 copy, with utf8 true.
ARGVANE_API void store(const basic_parsed_options<wchar_t>& parsed, variables_map& map);

/// Stores a parse result the caller gives up (a temporary, or std::move of
/// one), with the same results and errors as the forms above: each record's
/// tokens go to its semantic's parse_tokens(), so that std::string and
/// std::vector<std::string> values take them instead of copies, a list
/// takes a run of positional tokens of a command line at once (with the
/// parser's own vector of them when nothing else refers to it), and the
/// records are released as soon as they are stored, so that the result and
/// the map are not both held whole. After success `parsed` holds no
/// records; after a throw it keeps them, but tokens already stored may have
/// been moved from.
ARGVANE_API void store(basic_parsed_options<char>&& parsed, variables_map& map, bool utf8 = false);
/// The same for a wide result: its UTF-8 copy is stored as given up, and
/// after success the wide records are released too.
ARGVANE_API void store(basic_parsed_options<wchar_t>&& parsed, variables_map& map);

/// Calls the semantic notify() of every entry that has a semantic, in
/// ascending name order, also when its value is empty (a semantic may store
/// nothing on purpose): typed values write their variables, then run their
/// callbacks. An entry a failed store() left behind has no semantic and is
/// skipped, as is an entry put in by hand. An error a callback throws
/// without an origin gets the origin of the value it was handed.
ARGVANE_API void notify(variables_map& map);

/// One stored value: the value itself, whether it is a default, and the
/// semantic that made it.
class ARGVANE_API variable_value {
 public:
  ///@{
  /// An empty value, or `value`, marked as a default when `defaulted` is true.
  variable_value() = default;
  variable_value(const any& value, bool defaulted) : held_value(value), defaulted_flag(defaulted) {}
  ///@}

  ///@{
  /// The value as T; throws std::bad_any_cast when it holds another type.
  template <class T>
  const T& as() const {
    return std::any_cast<const T&>(held_value);
  }
  template <class T>
  T& as() {
    return std::any_cast<T&>(held_value);
  }
  ///@}

  ///@{
  /// The holder of the value itself.
  const any& holder() const { return held_value; }
  any& holder() { return held_value; }
  ///@}
  /// Whether no value is held.
  bool is_empty() const { return !held_value.has_value(); }
  /// Whether the value is a declared default rather than given by a source.
  bool is_defaulted() const { return defaulted_flag; }
  /// Where the value came from: the record that set it (for a composing
  /// value merged from several records, the first of them), default_value
  /// for a default, kind none for a value put in by hand.
  const value_origin& origin() const { return value_source; }

 private:
  friend class detail::storage_access;

  any held_value;
  bool defaulted_flag = false;
  shared_ptr<const value_semantic> semantic_ref;
  value_origin value_source;
  // The tokens store() made the value from, in order; empty for a default
  // and for a value that is its own text (std::string or a list of them).
  std::vector<std::string> source_tokens;
};

/// A read-only lookup by name that falls back to a next map for names it does
/// not hold, or holds only as a default. The next map must outlive this one.
class ARGVANE_API abstract_variables_map {
 public:
  ///@{
  /// A map with no next map, or with `next` (null allowed).
  abstract_variables_map() = default;
  explicit abstract_variables_map(const abstract_variables_map* next) : next_map(next) {}
  ///@}
  virtual ~abstract_variables_map();

  /// The value to use for `name`: the first explicit value along the chain,
  /// else the earliest default, else an empty value.
  const variable_value& operator[](const std::string& name) const;

  /// Sets the next map (null for none).
  void next(abstract_variables_map* next);

 private:
  // This map's own value for `name`, or an empty value.
  virtual const variable_value& get(const std::string& name) const = 0;

  const abstract_variables_map* next_map = nullptr;
};

/// The map store() fills: a std::map from option name to value (iteration in
/// name order, find, count, size, erase), read by name through operator[].
class ARGVANE_API variables_map : public abstract_variables_map,
                                  public std::map<std::string, variable_value> {
 public:
  ///@{
  /// An empty map with no next map, or with `next` (null allowed).
  variables_map() = default;
  explicit variables_map(const abstract_variables_map* next) : abstract_variables_map(next) {}
  ///@}
  ~variables_map() override;

  /// The chained lookup; the inserting subscript of std::map is not offered.
  using abstract_variables_map::operator[];

  /// What store() calls found worth telling the user, in order, each a text
  /// without a program name or a newline: "option '--colour' is deprecated:
  /// use --color (command line argument 1)", once per store() call for each
  /// deprecated option it stored a record of. program::run() and
  /// handle_command_line() write them; a program that stores by itself may
  /// write them as it likes. clear() forgets them.
  const std::vector<std::string>& warnings() const { return warning_texts; }

  /// This map's own entry for `name`, or an empty value (not defaulted, no
  /// semantic) that every map shares; the chain is not followed.
  const variable_value& get(const std::string& name) const override;

  ///@{
  /// std::map's members of these names, which also forget that an earlier
  /// store() fixed the names removed (clear() also forgets the warnings), so that a later store()
  /// sets those options again; each also costs time linear in the number of fixed names. std::map's
  /// members are not virtual: called through a std::map reference or pointer (as std::erase_if
  /// does), they remove the entries and leave the names fixed.
  void clear() noexcept;
  iterator erase(iterator position);
  iterator erase(const_iterator position);
  iterator erase(const_iterator first, const_iterator last);
  size_type erase(const key_type& key);
  node_type extract(const_iterator position);
  node_type extract(const key_type& key);
  ///@}

 private:
  friend class detail::storage_access;

  // The names earlier store() calls set explicitly and that do not compose,
  // each once, sorted by length and then by their characters: their records
  // are skipped from then on. Each names an entry, unless the entry was
  // removed through std::map itself.
  std::vector<std::string> final_names;
  /// The checks of the options stored so far that notify() runs, each once.
  std::vector<detail::notify_check> notify_checks;
  std::vector<std::string> warning_texts;
};

}  // namespace zorvat::argvane
