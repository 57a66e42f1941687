// The tokens of a store() call's records: kept for the entries that are
// written back from them, parsed again for a last-wins option, joined into
// runs and split again.
#include "store/record_tokens.hpp"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "store/storage_access.hpp"

namespace zorvat::argvane::detail {

void keep_tokens(variable_value& entry, const basic_option<char>& record) {
  std::vector<std::string>& tokens = storage_access::tokens(entry);
  for (const std::string& token : record.value_tokens) tokens.push_back(token);
}

void record_tokens::parse_again(variable_value& entry, const value_semantic& semantic, bool keeps,
                                std::size_t index) {
  any& holder = storage_access::value(entry);
  any earlier = std::move(holder);
  holder.reset();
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

std::size_t record_tokens::join_run(std::size_t index) {
  const std::string& key = records[index].option_key;
  token_list& tokens = (*movable_records)[index].value_tokens;
  std::size_t next = index + 1;
  while (next < records.size() && records[next].option_key == key &&
         token_list_access::join(tokens, (*movable_records)[next].value_tokens)) {
    ++next;
  }
  return next;
}

void record_tokens::split_run(std::size_t index, std::size_t end) noexcept {
  for (std::size_t next = end - 1; next > index; --next) {
    token_list_access::split_last((*movable_records)[index].value_tokens,
                                  (*movable_records)[next].value_tokens);
  }
}

}  // namespace zorvat::argvane::detail
