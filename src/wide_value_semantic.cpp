// The wide adapter of the value semantics, which decodes every token to a
// wide string for its semantics, in a unit of its own so that a program that
// reads no wide text links none of it.
#include <string>
#include <vector>

#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

value_semantic_codecvt_helper<wchar_t>::~value_semantic_codecvt_helper() = default;

void value_semantic_codecvt_helper<wchar_t>::parse(any& value_store,
                                                   const std::vector<std::string>& new_tokens,
                                                   bool utf8) const {
  std::vector<std::wstring> wide_tokens;
  wide_tokens.reserve(new_tokens.size());
  for (const std::string& token : new_tokens)
    wide_tokens.push_back(utf8 ? from_utf8(token) : from_local_8_bit(token));
  xparse(value_store, wide_tokens);
}

}  // namespace zorvat::argvane
