// The narrow string semantics, value<std::string>() and
// value<std::vector<std::string>>(), given the tokens of a record: they make
// what their validators make, from the tokens themselves instead of copies.
#include <algorithm>
#include <cstddef>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "records/token_list_access.hpp"
#include "values/validator_helpers.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/token_list.hpp"
#include "zorvat/argvane/typed_value.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

namespace {

using string_list = std::vector<std::string>;

// What the string validator makes of the one token, taken into the empty
// `value_store`; false, changing nothing, where it throws.
bool take_string(any& value_store, token_list& tokens) {
  if (value_store.has_value() || tokens.size() != 1) return false;
  value_store = std::move(tokens.front());  // a failed allocation leaves the token as it was
  detail::remove_quotes(*std::any_cast<std::string>(&value_store));
  return true;
}

// Moves the tokens to the end of `list`, each as the string validator makes
// it. Room is made before a token moves, so that a failed allocation
// changes nothing; the list grows at least twofold, so that a list extended
// call after call is not copied each time.
void append_taken(string_list& list, token_list& tokens) {
  const std::size_t first = list.size();
  if (list.capacity() - first < tokens.size()) {
    list.reserve(std::max(first + tokens.size(), 2 * first));
  }
  for (std::string& token : tokens) {
    list.push_back(std::move(token));
    detail::remove_quotes(list.back());
  }
}

// What the list validator makes of the tokens; false, changing nothing,
// where it throws (a holder of another type). An empty holder gets a new
// list, which takes the vector the tokens are kept in where it can, and
// replaces the holder only once it is filled.
bool take_string_list(any& value_store, token_list& tokens) {
  if (value_store.has_value()) {
    auto* held = std::any_cast<string_list>(&value_store);
    if (held == nullptr) return false;
    append_taken(*held, tokens);
    return true;
  }
  any made(std::in_place_type<string_list>);
  string_list& list = *std::any_cast<string_list>(&made);
  if (detail::token_list_access::take_whole(tokens, list)) {
    for (std::string& token : list) detail::remove_quotes(token);
  } else {
    append_taken(list, tokens);
  }
  value_store = std::move(made);
  return true;
}

// Whether the tokens of `semantic`, of the library's type `exact` itself,
// become its value as they are: no choices, no implicit value, no delimiter.
bool takes_tokens(const value_semantic& semantic, const std::type_info& exact, bool utf8) {
  if (utf8 || typeid(semantic) != exact) return false;
  const detail::value_declaration& declared = *semantic.declaration();
  return declared.choice_texts.empty() && !declared.has_implicit_value &&
         declared.delimiter == '\0';
}

}  // namespace

void detail::parse_string_tokens(const typed_value<std::string, char>& semantic, any& value_store,
                                 token_list& new_tokens, bool utf8) {
  if (takes_tokens(semantic, typeid(typed_value<std::string, char>), utf8) &&
      take_string(value_store, new_tokens)) {
    return;
  }
  semantic.value_semantic::parse_tokens(value_store, new_tokens, utf8);
}

void detail::parse_string_tokens(const typed_value<string_list, char>& semantic, any& value_store,
                                 token_list& new_tokens, bool utf8) {
  if (takes_tokens(semantic, typeid(typed_value<string_list, char>), utf8) &&
      take_string_list(value_store, new_tokens)) {
    return;
  }
  semantic.value_semantic::parse_tokens(value_store, new_tokens, utf8);
}

bool detail::joins_string_tokens(const typed_value<string_list, char>& semantic, bool utf8) {
  return takes_tokens(semantic, typeid(typed_value<string_list, char>), utf8);
}

}  // namespace zorvat::argvane
