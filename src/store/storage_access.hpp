// The internals of variable_value and variables_map that store() and
// notify() fill and read (private to the library): the one friend of both
// classes, so that their public header names no internal function or class.
#pragma once

#include <any>
#include <string>
#include <typeinfo>
#include <vector>

#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane::detail {

class storage_access {
 public:
  static any& value(variable_value& entry) { return entry.held_value; }
  static const any& value(const variable_value& entry) { return entry.held_value; }
  static bool& defaulted(variable_value& entry) { return entry.defaulted_flag; }
  // The semantic that made the value; null for an entry a failed store()
  // left behind or a program put in by hand.
  static shared_ptr<const value_semantic>& semantic(variable_value& entry) {
    return entry.semantic_ref;
  }
  static const shared_ptr<const value_semantic>& semantic(const variable_value& entry) {
    return entry.semantic_ref;
  }

  static value_origin& origin(variable_value& entry) { return entry.value_source; }
  // The tokens a stored value was made from, in order: every token of every
  // record that went into it (the records of all store() calls for a
  // composing value). Empty for a default, and for a std::string or
  // std::vector<std::string> value, which is its own text.
  static std::vector<std::string>& tokens(variable_value& entry) { return entry.source_tokens; }
  static const std::vector<std::string>& tokens(const variable_value& entry) {
    return entry.source_tokens;
  }

  // The names earlier store() calls fixed (see final_name_list.hpp).
  static std::vector<std::string>& final_names(variables_map& map) { return map.final_names; }
  // The checks notify() runs (see constraints/notify_checks.hpp).
  static std::vector<notify_check>& notify_checks(variables_map& map) { return map.notify_checks; }
  // The warnings store() calls gave.
  static std::vector<std::string>& warnings(variables_map& map) { return map.warning_texts; }
};

// Whether `value` holds a T. Equal types have equal names, so a name whose
// first character differs settles it without comparing the whole names (a
// comparison of type_info objects may compare the names character by
// character).
template <class T>
bool holds_type(const any& value) {
  const std::type_info& held = value.type();
  return held.name()[0] == typeid(T).name()[0] && held == typeid(T);
}

// Whether an entry holding `value` keeps the tokens it was made from: a
// std::string value, or a list of them, is its own text.
inline bool keeps_tokens(const any& value) {
  return !holds_type<std::string>(value) && !holds_type<std::vector<std::string>>(value);
}

}  // namespace zorvat::argvane::detail
