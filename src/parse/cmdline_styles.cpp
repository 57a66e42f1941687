// The built-in style parsers of the command-line engine: each looks at the
// first remaining token and, when the token is of its form, consumes it and
// appends the records it stands for.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parse/cmdline_cursor.hpp"
#include "zorvat/argvane/detail/cmdline.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"

namespace zorvat::argvane::detail {

// The caller's parser works on the vector itself, so it must hold only the
// rest, with the current token first.
void cmdline::custom_style_parser_at(token_cursor& rest, record_list& records) {
  rest.compact();
  record_list claimed = running_custom_parser(rest.tokens);
  for (basic_option<char>& record : claimed) records.push_back(std::move(record));
}

// No option has the empty name, even unregistered: its value is never taken
// as positional nor dropped.
//   "--name"        -> {"name"}
//   "--name=v=w"    -> {"name", "v=w"}
//   "--=v", "--="   -> throws unknown_option for the token
//   "--name="       -> throws attached_value_empty for "name"
void cmdline::long_option_at(token_cursor& rest, record_list& records) {
  const std::string& token = rest.front();
  if (token.size() < 3 || token[0] != '-' || token[1] != '-') return;
  const std::size_t equals = token.find('=');
  const std::string_view text(token);
  if (equals == std::string::npos) {
    add_named_record(records, text.substr(2));
    ++rest.next;
    return;
  }
  if (equals == 2) throw unknown_option(token);
  if (equals + 1 == token.size()) {
    throw invalid_command_line_syntax(token.substr(2, equals - 2),
                                      invalid_command_line_syntax::attached_value_empty);
  }
  add_named_record(records, text.substr(2, equals - 2));
  rest.take_attached(records.back().value_tokens, equals + 1);
}

// Under the stop rule the tokens after "--" stay unparsed.
void cmdline::terminator_at(token_cursor& rest, record_list& records) {
  const std::string& token = rest.front();
  if (token.size() != 2 || token[0] != '-' || token[1] != '-') return;
  ++rest.next;
  if (stop_at_positional) {
    stopped = true;
    return;
  }
  records.reserve(records.size() + rest.size());
  while (!rest.empty()) {
    const int argument = rest.front_argument();
    add_positional_record(records, rest, argument);
  }
}

// Splits off one switch per character while the current name is a declared
// option taking no value and grouping is on; the first other character ends
// the group and the rest of the token becomes its attached value.
//   "-a"     -> {"-a"}
//   "-ofile" -> {"-o", "file"}
//   "-abo=1" -> {"-a"}, {"-b"}, {"-o", "=1"}   (grouping, -a and -b switches)
void cmdline::short_option_at(token_cursor& rest, record_list& records) {
  const std::string& token = rest.front();
  if (token.size() < 2 || token[0] != '-' || token[1] == '-') return;
  const bool grouping = has_bits(style_flags, style_bits::short_grouping);
  std::string name = token.substr(0, 2);
  std::size_t attached = 2;  // where the attached text starts in `token`
  for (;;) {
    const option_description* option = find_option(name, false);
    const bool more_text = attached < token.size();
    if (option == nullptr || !grouping || !more_text || max_tokens_of(*option) != 0) break;
    add_named_record(records, name);
    name = std::string{'-', token[attached++]};
  }
  add_named_record(records, name);
  rest.take_attached(records.back().value_tokens, attached);
}

//   "/o"     -> {"-o"}
//   "/ofile" -> {"-o", "file"}
void cmdline::dos_option_at(token_cursor& rest, record_list& records) {
  const std::string& token = rest.front();
  if (token.size() < 2 || token[0] != '/') return;
  const char name[] = {'-', token[1]};
  add_named_record(records, std::string_view(name, 2));
  rest.take_attached(records.back().value_tokens, 2);
}

// Takes a token only when the text after its dash (or slash) up to the first
// `=` names a declared option (a negated name too); the token is then
// rewritten in place to the two-dash form and read as a long option.
//   "-verbose=2" -> "--verbose=2" -> {"verbose", "2"}
//   "/verbose"   -> "--verbose"   -> {"verbose"}   (with short_with_slash)
void cmdline::disguised_long_option_at(token_cursor& rest, record_list& records) {
  std::string& token = rest.front();
  const bool slash_allowed = has_bits(style_flags, style_bits::short_with_slash);
  const bool dash_form = token.size() >= 2 && token[0] == '-' && token[1] != '-';
  const bool slash_form = token.size() >= 2 && token[0] == '/' && slash_allowed;
  if (!dash_form && !slash_form) return;
  const std::size_t equals = token.find('=');
  const std::size_t name_length = equals == std::string::npos ? std::string::npos : equals - 1;
  const std::string name = token.substr(1, name_length);
  if (find_command_line_option(declared_options, name, prefix_matching()).option == nullptr) return;
  token.insert(0, 1, '-');
  if (token[1] == '/') token[1] = '-';
  long_option_at(rest, records);
}

// A hook may claim any token; an empty name declines it. The value is kept
// as the record's one token even when empty.
void cmdline::additional_parser_at(token_cursor& rest, record_list& records) {
  std::pair<std::string, std::string> claimed = additional_hook(rest.front());
  if (claimed.first.empty()) return;
  basic_option<char>& record = records.emplace_back();
  record.option_key = std::move(claimed.first);
  record.value_tokens.push_back(std::move(claimed.second));
  ++rest.next;
}

}  // namespace zorvat::argvane::detail
