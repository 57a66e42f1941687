// untyped_value: a semantic that stores its one token as a string.
#include <string>
#include <vector>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

// Keeps the token of an option as plain text, with no conversion, default or notification. The
// token counts follow no_tokens_flag, and xparse guards the store against a second occurrence or a
// second token.
std::string untyped_value::name() const { return arg; }

unsigned untyped_value::min_tokens() const { return no_tokens_flag ? 0 : 1; }

unsigned untyped_value::max_tokens() const { return no_tokens_flag ? 0 : 1; }

bool untyped_value::is_composing() const { return false; }

bool untyped_value::apply_default(any&) const { return false; }

void untyped_value::notify(const any&) const {}

void untyped_value::xparse(any& value_store, const std::vector<std::string>& new_tokens) const {
  if (value_store.has_value()) throw multiple_occurrences("multiple_occurrences");
  if (new_tokens.size() > 1) throw multiple_values("multiple_values");
  // No token stores an empty string, which still counts as a value: a further occurrence then
  // throws.
  value_store = new_tokens.empty() ? std::string() : new_tokens.front();
}

}  // namespace zorvat::argvane
