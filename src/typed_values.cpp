// The typed values built into the library: the instance for bool, the bool
// switch and the parameter name of every typed value. The other instances
// that typed_value.hpp declares extern have a unit each
// (src/typed_value_*.cpp), so that a program links only those it uses.
#include <memory>
#include <string>

#include "value_texts.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/typed_value.hpp"

namespace zorvat::argvane {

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

}  // namespace zorvat::argvane
