// count_switch() and the counting of its occurrences, in a unit of their own:
// only a program that declares a counter links them and the typed_value
// instance for unsigned they use.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/typed_value.hpp"

namespace zorvat::argvane {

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

}  // namespace zorvat::argvane
