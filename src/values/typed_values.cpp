// The typed values built into the library: the parameter name of every typed
// value, the messages of choices and range, the bool switch and the counter,
// and the instances that typed_value.hpp declares extern.
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "values/value_texts.hpp"
#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/typed_value.hpp"

namespace zorvat::argvane {

detail::value_declaration::~value_declaration() = default;

std::string detail::parameter_name(bool has_default, const std::string& default_text) {
  if (has_default && !default_text.empty()) return arg + " (=" + default_text + ")";
  return arg;
}

std::string detail::shown_parameter(const value_declaration& declared) {
  if (!declared.value_name.empty()) return declared.value_name;
  if (declared.choice_texts.empty()) return arg;
  std::string text = "{";
  const char* separator = "";
  for (const std::string& choice : declared.choice_texts) {
    text += separator;
    text += choice;
    separator = "|";
  }
  return text + "}";
}

std::string detail::parameter_name(const value_declaration& declared, bool has_default,
                                   const std::string& default_text) {
  const bool own_name = !declared.value_name.empty() || !declared.choice_texts.empty();
  if (!own_name && !declared.has_implicit_value) return parameter_name(has_default, default_text);
  std::string text = shown_parameter(declared);
  if (declared.has_implicit_value) text = "[=" + text + "]";
  if (has_default && !default_text.empty()) text += " (=" + default_text + ")";
  if (declared.has_implicit_value && !declared.implicit_text.empty()) {
    text += " (alone: " + declared.implicit_text + ")";
  }
  return text;
}

template class typed_value<bool, char>;

typed_value<bool, char>* bool_switch(bool* target) {
  auto switch_value = std::make_unique<typed_value<bool, char>>(target);
  switch_value->set_default(false)->set_no_tokens();
  return switch_value.release();
}

typed_value<bool, char>* bool_switch() { return bool_switch(nullptr); }

void detail::count_occurrence(any& value_store, const std::vector<std::string>& new_tokens) {
  any word;
  validate(word, new_tokens, static_cast<bool*>(nullptr), 0);
  auto* count = std::any_cast<unsigned>(&value_store);
  if (value_store.has_value() && count == nullptr) throw multiple_occurrences();
  const unsigned added = std::any_cast<bool>(word) ? 1 : 0;
  if (count == nullptr) {
    value_store = added;
  } else if (*count < std::numeric_limits<unsigned>::max()) {
    *count += added;
  }
}

typed_value<unsigned, char>* count_switch(unsigned* target) {
  auto counter = std::make_unique<typed_value<unsigned, char>>(target);
  counter->set_default(0U)->set_composing()->set_no_tokens();
  counter->declared.is_count_switch = true;
  return counter.release();
}

void detail::reject_choice(const std::string& token, const std::vector<std::string>& choice_texts) {
  std::string expected;
  for (const std::string& choice : choice_texts) {
    if (!expected.empty()) expected += ", ";
    expected += choice;
  }
  throw validation_error("invalid option value '" + token + "' (expected one of: " + expected +
                         ")");
}

void detail::reject_out_of_range(const std::string& token, const std::string& low,
                                 const std::string& high) {
  throw validation_error("value " + token + " out of range [" + low + ", " + high + "]");
}

void detail::reject_bounds() { throw error("typed_value::range: low above high"); }

std::string detail::message_text(const std::wstring& token) {
  try {
    return to_local_8_bit(token);
  } catch (const std::exception&) {
    return "<unrepresentable unicode string>";
  }
}

template class typed_value<int, char>;

template class typed_value<unsigned, char>;

template class typed_value<double, char>;

template class typed_value<std::string, char>;

template class typed_value<std::vector<std::string>, char>;

}  // namespace zorvat::argvane
