// The value semantic core: the interface's destructor, the parameter name
// `arg`, and the narrow adapter, which converts UTF-8 tokens to the local
// 8-bit encoding its semantics read.
#include <string>
#include <vector>

#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

std::string arg("arg");

value_semantic::~value_semantic() = default;

const detail::value_declaration* value_semantic::declaration() const { return nullptr; }

value_semantic_codecvt_helper<char>::~value_semantic_codecvt_helper() = default;

void value_semantic_codecvt_helper<char>::parse(any& value_store,
                                                const std::vector<std::string>& new_tokens,
                                                bool utf8) const {
  if (!utf8) {
    xparse(value_store, new_tokens);
    return;
  }
  std::vector<std::string> local_tokens;
  local_tokens.reserve(new_tokens.size());
  for (const std::string& token : new_tokens)
    local_tokens.push_back(to_local_8_bit(from_utf8(token)));
  xparse(value_store, local_tokens);
}

}  // namespace zorvat::argvane
