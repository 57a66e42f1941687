// The narrow validators built into the library: the check every validator
// shares, the one-token rule for narrow tokens, and the validate()
// overloads for booleans and strings.
#include <string>
#include <vector>

#include "validator_helpers.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/validators.hpp"

namespace zorvat::argvane {

namespace {

// Which boolean a folded word names: 1 true, 0 false, -1 none.
int boolean_word(const std::string& word) {
  if (word.empty() || word == "on" || word == "yes" || word == "1" || word == "true") return 1;
  if (word == "off" || word == "no" || word == "0" || word == "false") return 0;
  return -1;
}

}  // namespace

void validators::check_first_occurrence(const any& value_store) {
  if (value_store.has_value()) throw multiple_occurrences("multiple_occurrences");
}

template const std::string& validators::get_single_string<char>(
    const std::vector<std::string>& new_tokens, bool allow_empty);

void validate(any& value_store, const std::vector<std::string>& new_tokens, bool*, int) {
  validators::check_first_occurrence(value_store);
  const std::string word = detail::folded(validators::get_single_string(new_tokens, true));
  const int meaning = boolean_word(word);
  if (meaning < 0) throw validation_error("'" + word + "' doesn't look like a bool value.");
  value_store = meaning == 1;
}

void validate(any& value_store, const std::vector<std::string>& new_tokens, std::string*, int) {
  validators::check_first_occurrence(value_store);
  value_store = detail::string_value(validators::get_single_string(new_tokens));
}

std::string detail::string_value(const std::string& token) { return without_quotes(token); }

}  // namespace zorvat::argvane
