// The variables map, store() and notify(): parse records become values in
// the map through their options' value semantics; the first source to set a
// non-composing option fixes it, and defaults fill what no source set.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane {

namespace {

using value_map = std::map<std::string, variable_value>;

// The one empty value that get() returns for every name a map does not
// hold; a function-local static, so its creation is thread-safe.
const variable_value& shared_empty_value() {
  static const variable_value empty;
  return empty;
}

// The option a record names, matched exactly (no prefixes). A result
// without a description declares nothing, so every name in it is unknown.
// Throws unknown_option or ambiguous_option.
const option_description& find_option(const options_description* description,
                                      const std::string& key) {
  if (description == nullptr) {
    throw unknown_option(key);
  }
  return description->find(key, false);
}

// The declared options; none for a parse result without a description.
const std::vector<shared_ptr<option_description>>& options_of(
    const options_description* description) {
  static const std::vector<shared_ptr<option_description>> none;
  return description == nullptr ? none : description->options();
}

// An option declared without a value semantic takes no value, like one
// declared with only a name and a help text.
shared_ptr<const value_semantic> semantic_of(const option_description& declared) {
  shared_ptr<const value_semantic> semantic = declared.semantic();
  if (semantic) {
    return semantic;
  }
  static const shared_ptr<const value_semantic> no_value = std::make_shared<untyped_value>(true);
  return no_value;
}

// Lets `semantic` parse one occurrence into `holder`. A validation_error
// leaves with the option's name set, as the same object.
void parse_occurrence(const value_semantic& semantic, any& holder, const basic_option<char>& record,
                      bool utf8) {
  try {
    semantic.parse(holder, record.value_tokens, utf8);
  } catch (validation_error& failure) {
    failure.set_option_name(record.option_key);
    throw;
  }
}

}  // namespace

void store(const basic_parsed_options<char>& parsed, variables_map& map, bool utf8) {
  value_map& entries = map;
  // Names fixed by this call; they join map.final_names only once every
  // record is stored, so repeats within one call reach the semantic, and a
  // throw leaves map.final_names as it was.
  std::set<std::string> fixed_by_this_call;
  for (const basic_option<char>& record : parsed.records) {
    const std::string& key = record.option_key;
    if (key.empty() || map.final_names.find(key) != map.final_names.end()) {
      continue;
    }
    const option_description& declared = find_option(parsed.source_description, key);
    shared_ptr<const value_semantic> semantic = semantic_of(declared);
    variable_value& entry = entries[key];
    if (entry.defaulted_flag) {
      entry = variable_value();
    }
    parse_occurrence(*semantic, entry.held_value, record, utf8);
    if (!semantic->is_composing()) {
      fixed_by_this_call.insert(key);
    }
    entry.semantic_ref = std::move(semantic);
  }

  // Defaults, for every declared option that has no entry yet.
  const std::string no_name;
  for (const shared_ptr<option_description>& declared : options_of(parsed.source_description)) {
    // key() may return its argument, so the argument must outlive `key`.
    const std::string& key = declared->key(no_name);
    if (key.empty()) {
      continue;  // a wildcard has no name of its own to hold a default
    }
    const auto position = entries.lower_bound(key);
    if (position != entries.end() && position->first == key) {
      continue;
    }
    shared_ptr<const value_semantic> semantic = declared->semantic();
    any default_holder;
    if (!semantic || !semantic->apply_default(default_holder)) {
      continue;
    }
    variable_value& entry = entries.emplace_hint(position, key, variable_value())->second;
    entry.held_value = std::move(default_holder);
    entry.defaulted_flag = true;
    entry.semantic_ref = std::move(semantic);
  }
  // Last, so that no throw above fixes a name; merge() moves the nodes over
  // without allocating, so it cannot fail.
  map.final_names.merge(fixed_by_this_call);
}

void store(const basic_parsed_options<wchar_t>& parsed, variables_map& map) {
  store(parsed.utf8_copy, map, true);
}

void notify(variables_map& map) {
  for (const value_map::value_type& named_entry : map) {
    const variable_value& entry = named_entry.second;
    if (entry.semantic_ref && !entry.is_empty()) {
      entry.semantic_ref->notify(entry.held_value);
    }
  }
}

abstract_variables_map::~abstract_variables_map() = default;

const variable_value& abstract_variables_map::operator[](const std::string& name) const {
  const variable_value& own = get(name);
  if (next_map == nullptr) {
    return own;
  }
  if (own.is_empty()) {
    return (*next_map)[name];
  }
  if (own.is_defaulted()) {
    const variable_value& further = (*next_map)[name];
    if (!further.is_empty() && !further.is_defaulted()) {
      return further;
    }
  }
  return own;
}

void abstract_variables_map::next(abstract_variables_map* next_in_chain) {
  next_map = next_in_chain;
}

variables_map::~variables_map() = default;

const variable_value& variables_map::get(const std::string& name) const {
  const auto position = find(name);
  return position == end() ? shared_empty_value() : position->second;
}

}  // namespace zorvat::argvane
