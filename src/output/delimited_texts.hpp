// The texts a delimited list is written back with (private to the library):
// the writers of configuration files give a list read with set_delimiter()
// one text per element, which reads back as one element.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "zorvat/argvane/detail/typed_value_support.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane::detail {

// The delimiter of `semantic`'s list; '\0' for none.
inline char delimiter_of(const value_semantic* semantic) {
  const value_declaration* declared = semantic != nullptr ? semantic->declaration() : nullptr;
  return declared != nullptr ? declared->delimiter : '\0';
}

// Makes `texts` one text per element of a list delimited by `delimiter`:
// texts that are the tokens the list was read from are split at it; texts
// written from its elements stay, and must not hold it (false then, as such
// an element would read back as several).
inline bool delimited_texts(std::vector<std::string>& texts, char delimiter, bool from_tokens) {
  if (from_tokens) {
    texts = split_tokens(texts, delimiter);
    return true;
  }
  return std::none_of(texts.begin(), texts.end(), [delimiter](const std::string& text) {
    return text.find(delimiter) != std::string::npos;
  });
}

}  // namespace zorvat::argvane::detail
