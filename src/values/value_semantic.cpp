// The value semantic core: the interface's destructor, the parameter name
// `arg`, and the two character-width adapters: the narrow one converts UTF-8
// tokens to the local 8-bit encoding, the wide one decodes every token.
#include <string>
#include <vector>

#include "records/token_list_access.hpp"
#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

std::string arg("arg");

value_semantic::~value_semantic() = default;

const detail::value_declaration* value_semantic::declaration() const { return nullptr; }

// Copying a token or two costs about what moving them out and back would.
void value_semantic::parse_tokens(any& value_store, token_list& new_tokens, bool utf8) const {
  std::vector<std::string> copied;
  parse(value_store, detail::token_list_access::as_vector(new_tokens, copied), utf8);
}

bool value_semantic::joins_occurrences(bool) const { return false; }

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
