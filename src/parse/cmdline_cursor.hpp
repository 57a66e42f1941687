// What the command-line engine and its style parsers share: the cursor over
// the tokens of a run, the list of parsers a run offers each token to, and
// the small helpers both make records with.
#ifndef ZORVAT_ARGVANE_SRC_PARSE_CMDLINE_CURSOR_HPP
#define ZORVAT_ARGVANE_SRC_PARSE_CMDLINE_CURSOR_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "declare/declaration_access.hpp"
#include "lookup/name_index.hpp"
#include "records/token_list_access.hpp"
#include "zorvat/argvane/detail/cmdline.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane::detail {

using record_list = std::vector<basic_option<char>>;
namespace style_bits = command_line_style;

inline bool has_bits(int style, int bits) { return (style & bits) == bits; }

// Appends a record of `name` without tokens; the name is copied straight
// into the record.
inline void add_named_record(record_list& records, std::string_view name) {
  basic_option<char>& record = records.emplace_back();
  record.option_key.assign(name);
}

// Appends a positional record: no name, the first token of `rest`
// (argument `argument`) as its one value.
template <class token_source>
void add_positional_record(record_list& records, token_source& rest, int argument) {
  basic_option<char>& record = records.emplace_back();
  record.origin = value_origin::command_line(argument);
  rest.take_into(record.value_tokens);
}

inline unsigned max_tokens_of(const option_description& option) {
  const value_semantic* semantic = declaration_access::semantic(option);
  return semantic != nullptr ? semantic->max_tokens() : 0;
}

// The option a name of the command line denotes, and whether the name is a
// negated one ("no-verbose"); no option without a description.
name_match find_command_line_option(const options_description* declared, const std::string& name,
                                    bool prefix_allowed);

// tokens[next] onwards is what a parser still sees. Parsers consume by
// advancing `next`, so taking a token costs O(1) however long the list is;
// compact() erases the consumed prefix in one step, for when the vector
// itself must hold only the rest (a custom style parser is called, run()
// ends or throws, a public parser returns).
// `first_argument` is the argument number of tokens[0]: the origin of the
// records made from each token. With a `store` (whose tokens `tokens` are),
// a token taken into an empty list stays where it is and the list refers
// to it; otherwise tokens are moved out.
struct cmdline::token_cursor {
  std::vector<std::string>& tokens;
  std::size_t next;
  int first_argument = 1;
  token_store<char>* store = nullptr;

  bool empty() const { return next == tokens.size(); }
  std::size_t size() const { return tokens.size() - next; }
  std::string& front() const { return tokens[next]; }
  std::string take() { return std::move(tokens[next++]); }
  void take_into(basic_token_list<char>& list) {
    if (store != nullptr && list.empty() && next <= std::numeric_limits<std::uint32_t>::max()) {
      list = token_list_access::shared(store, static_cast<std::uint32_t>(next++));
      return;
    }
    list.push_back(take());
  }
  // Consumes the front token, whose text from `from` on is a value attached
  // to an option: that text becomes the one token of the empty `list`, or
  // nothing when it is empty. With a store the token is cut down to the
  // value where it is and the list refers to it: a consumed token is never
  // read again.
  void take_attached(basic_token_list<char>& list, std::size_t from) {
    std::string& token = tokens[next];
    if (from >= token.size()) {
      ++next;
      return;
    }
    if (store != nullptr && next <= std::numeric_limits<std::uint32_t>::max()) {
      token.erase(0, from);
      list = token_list_access::shared(store, static_cast<std::uint32_t>(next++));
      return;
    }
    list.emplace_back(std::string_view(token).substr(from));
    ++next;
  }
  // The argument number of front().
  int front_argument() const { return first_argument + static_cast<int>(next); }
  void compact() {
    tokens.erase(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(next));
    first_argument += static_cast<int>(next);
    next = 0;
  }
};

// At most one parser of each kind, held inline: a run allocates nothing for
// its list.
struct cmdline::parser_list {
  std::array<cursor_parser, 7> parsers{};
  std::size_t count = 0;

  void push_back(cursor_parser parser) { parsers[count++] = parser; }
  const cursor_parser* begin() const { return parsers.data(); }
  const cursor_parser* end() const { return parsers.data() + count; }
};

}  // namespace zorvat::argvane::detail

#endif  // ZORVAT_ARGVANE_SRC_PARSE_CMDLINE_CURSOR_HPP
