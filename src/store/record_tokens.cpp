// The tokens of a store() call's records, parsed again for a last-wins
// option.
#include "store/record_tokens.hpp"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "store/storage_access.hpp"

namespace zorvat::argvane::detail {

void record_tokens::parse_again(variable_value& entry, const value_semantic& semantic, bool keeps,
                                std::size_t index) {
  any& holder = storage_access::value(entry);
  any earlier;
  earlier.swap(holder);
  try {
    parse(semantic, holder, index);
  } catch (...) {
    holder = std::move(earlier);
    throw;
  }
  storage_access::origin(entry) = records[index].origin;
  if (keeps) {
    storage_access::tokens(entry).clear();
    keep_tokens(entry, records[index]);
  }
}

}  // namespace zorvat::argvane::detail
