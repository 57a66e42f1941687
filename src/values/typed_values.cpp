// The typed values built into the library: the parameter name of every typed
// value, the messages of choices, range and alias, the splitting of delimited
// tokens, the lookup of named choices, the bool switch and the counter, and
// the instances that typed_value.hpp declares extern.
#include <algorithm>
#include <cstddef>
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

// Builds the texts and ready-made values around typed_value. The parameter name shown for an
// option starts from shown_parameter and gains its default and implicit texts in the longer
// overload, while this short one serves a value with nothing but a default. bool_switch and
// count_switch set up heap objects that the caller then owns, and count_occurrence adds up the
// occurrences of a counter. The reject functions always throw, so the code behind a call to them
// can rely on the tested condition.
std::string detail::parameter_name(bool has_default, const std::string& default_text) {
  if (has_default && !default_text.empty()) return arg + " (=" + default_text + ")";
  return arg;
}

std::string detail::shown_parameter(const value_declaration& declared) {
  if (!declared.value_name.empty()) return declared.value_name;
  if (declared.choice_texts.empty()) return arg;
  std::string text = "{";
  // Empty before the first choice and "|" after it, so the choices a and b give "{a|b}" with no
  // bar at either end.
  const char* separator = "";
  for (const std::string& choice : declared.choice_texts) {
    text += separator;
    text += choice;
    separator = "|";
  }
  return text + "}";
}

// Adds the parts in a fixed order: name, brackets for an optional value, default, implicit text.
// With the value name n, default 3 and implicit text 5 the result is "[=n] (=3) (alone: 5)". An
// empty default or implicit text adds nothing.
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
  // The unique_ptr owns the object while the setters run, so an exception there does not leak it;
  // release() then hands the caller a raw pointer to own.
  auto switch_value = std::make_unique<typed_value<bool, char>>(target);
  switch_value->set_default(false)->set_no_tokens();
  return switch_value.release();
}

typed_value<bool, char>* bool_switch() { return bool_switch(nullptr); }

// Adds one occurrence to the count in `value_store`. An occurrence without a token reads as true
// and adds 1; a false word such as "no" adds 0, yet still stores a count when there was none. At
// the largest unsigned the count stays put instead of wrapping to 0.
void detail::count_occurrence(any& value_store, const std::vector<std::string>& new_tokens) {
  any word;
  // The bool validator refuses a store that already has a value, so it gets the fresh `word`, not
  // the running count.
  validate(word, new_tokens, static_cast<bool*>(nullptr), 0);
  auto* count = std::any_cast<unsigned>(&value_store);
  // any_cast gives null for an empty store as well as for another type; has_value() tells the two
  // apart, and only the second is an error.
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
  // The suffix makes the default an unsigned, the type count_occurrence looks for in the store.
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

void detail::reject_alias(const std::string& name) {
  throw error("typed_value::alias: '" + name + "' is not a long name");
}

namespace {

template <class charT>
std::vector<std::basic_string<charT>> split_at(const std::vector<std::basic_string<charT>>& tokens,
                                               char separator) {
  // Going through unsigned char keeps a separator above 127 from turning into a negative or huge
  // wide character where char is signed.
  const auto split_character = static_cast<charT>(static_cast<unsigned char>(separator));
  std::vector<std::basic_string<charT>> pieces;
  pieces.reserve(tokens.size());
  for (const std::basic_string<charT>& token : tokens) {
    std::size_t start = 0;
    // Every separator ends a piece, empty or not: "a,,b" split at ',' gives "a", "" and "b". A
    // token without a separator stays whole, and an empty token gives one empty piece.
    for (std::size_t end = token.find(split_character); end != std::basic_string<charT>::npos;
         end = token.find(split_character, start)) {
      pieces.push_back(token.substr(start, end - start));
      start = end + 1;
    }
    pieces.push_back(token.substr(start));
  }
  return pieces;
}

}  // namespace

std::vector<std::string> detail::split_tokens(const std::vector<std::string>& tokens,
                                              char separator) {
  return split_at(tokens, separator);
}

std::vector<std::wstring> detail::split_tokens(const std::vector<std::wstring>& tokens,
                                               char separator) {
  return split_at(tokens, separator);
}

// Gives the index of the first name equal to `token`, case included. A token that matches none
// ends in the exception of reject_choice, so the subtraction never sees end().
std::size_t detail::named_choice_place(const std::string& token,
                                       const std::vector<std::string>& names) {
  const auto found = std::find(names.begin(), names.end(), token);
  if (found == names.end()) reject_choice(token, names);
  return static_cast<std::size_t>(found - names.begin());
}

// Converts a wide token for use in a message. A failed conversion gives a fixed text, so that its
// exception does not take the place of the error being reported.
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
