// The command-line engine and its style parsers, and the style rules that
// the program-facing parsers (parse/command_line_parser.hpp) share with it.
#include "zorvat/argvane/detail/cmdline.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "declare/declaration_access.hpp"
#include "lookup/name_index.hpp"
#include "parse/style_rules.hpp"
#include "records/token_list_access.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

namespace {

using record_list = std::vector<basic_option<char>>;
namespace style_bits = command_line_style;

bool has_bits(int style, int bits) { return (style & bits) == bits; }

// Appends a record of `name` without tokens; the name is copied straight
// into the record.
void add_named_record(record_list& records, std::string_view name) {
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

bool is_digit(char character) { return character >= '0' && character <= '9'; }

bool is_hex_digit(char character) {
  return is_digit(character) || (character >= 'a' && character <= 'f') ||
         (character >= 'A' && character <= 'F');
}

// Whether `token` is '-' and then a decimal number (digits with an optional
// fraction and exponent, or a fraction alone) or a hexadecimal one.
//   "-5" "-1.5" "-.5" "-1e3" "-2.5E-3" "-0x10" -> true
//   "-" "-." "-e3" "-1e" "-0x" "-5k" "-x" -> false
bool is_negative_number(std::string_view token) {
  if (token.size() < 2 || token[0] != '-') return false;
  std::string_view number = token.substr(1);
  if (number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) {
    return std::all_of(number.begin() + 2, number.end(), is_hex_digit);
  }
  std::size_t at = 0;
  const auto skip_digits = [&] {
    const std::size_t start = at;
    while (at < number.size() && is_digit(number[at])) ++at;
    return at - start;
  };
  std::size_t digits = skip_digits();
  if (at < number.size() && number[at] == '.') {
    ++at;
    digits += skip_digits();
  }
  if (digits == 0) return false;
  if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
    ++at;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
    if (skip_digits() == 0) return false;
  }
  return at == number.size();
}

unsigned max_tokens_of(const option_description& option) {
  const value_semantic* semantic = detail::declaration_access::semantic(option);
  return semantic != nullptr ? semantic->max_tokens() : 0;
}

unsigned min_tokens_of(const option_description& option) {
  const value_semantic* semantic = detail::declaration_access::semantic(option);
  return semantic != nullptr ? semantic->min_tokens() : 0;
}

// An option with an implicit value reads only a value attached to its own
// token: a following token is never its value.
bool takes_following_tokens(const option_description& option) {
  const detail::value_declaration* declared = detail::declaration_access::declaration(option);
  return declared == nullptr || !declared->has_implicit_value;
}

// Moves up to `max_tokens` minus the tokens already held from the front of
// `rest`; a record that already holds `max_tokens` or more takes none.
template <class token_source>
void take_value_tokens(basic_option<char>& record, unsigned min_tokens, unsigned max_tokens,
                       token_source& rest) {
  const std::size_t held = record.value_tokens.size();
  if (held + rest.size() < min_tokens) {
    throw invalid_command_line_syntax(record.option_key,
                                      invalid_command_line_syntax::value_missing);
  }
  if (held > 0 && max_tokens == 0) {
    throw invalid_command_line_syntax(record.option_key,
                                      invalid_command_line_syntax::value_surplus);
  }
  const std::size_t wanted = held < max_tokens ? max_tokens - held : 0;
  const std::size_t count = std::min(wanted, rest.size());
  for (std::size_t taken = 0; taken < count; ++taken) rest.take_into(record.value_tokens);
}

// The option a name of the command line denotes, and whether the name is a
// negated one ("no-verbose"); no option without a description.
detail::name_match find_command_line_option(const options_description* declared,
                                            const std::string& name, bool prefix_allowed) {
  detail::name_index* index =
      declared != nullptr ? detail::declaration_access::index(*declared) : nullptr;
  if (index == nullptr) return {};
  return index->find_command_line_name(*declared, name, prefix_allowed);
}

// A negated name gives its option the boolean word "false" and takes no
// value: one attached to it ("--no-verbose=1") is an extra parameter of the
// name as written.
void finish_negated(basic_option<char>& record, const option_description& option) {
  if (!record.value_tokens.empty()) {
    throw invalid_command_line_syntax(record.option_key,
                                      invalid_command_line_syntax::value_surplus);
  }
  record.option_key = option.key(option.long_name());
  record.value_tokens.push_back("false");
}

// Numbers the records without a name 0, 1, 2, ... in order and, with a
// positional description, names every record that has a position (also one
// a custom style parser set) after its ordinal among them. One pass: whether
// a record is named depends only on it and on the records before it.
void number_and_name_positionals(record_list& records,
                                 const positional_options_description* positional) {
  int position = 0;
  unsigned ordinal = 0;
  for (basic_option<char>& record : records) {
    if (record.option_key.empty()) record.position = position++;
    if (positional == nullptr || record.position == -1) continue;
    if (ordinal >= positional->max_total_count()) {
      too_many_positional_options_error failure;
      failure.set_origin(record.origin);
      throw failure;
    }
    record.option_key = positional->name_for_position(ordinal++);
  }
}

// Gives the records from `first` on that no parser placed the origin of
// the token they were made from, argument `argument`.
void place_records(record_list& records, std::size_t first, int argument) {
  for (std::size_t index = first; index < records.size(); ++index) {
    value_origin& origin = records[index].origin;
    if (origin.kind() == source_kind::none) origin = value_origin::command_line(argument);
  }
}

}  // namespace

namespace detail {

void check_style_rules(int style) {
  const bool long_forms = has_bits(style, style_bits::long_options) ||
                          has_bits(style, style_bits::long_with_single_dash);
  const bool short_forms = has_bits(style, style_bits::short_options);
  const int long_values = style_bits::long_value_attached | style_bits::long_value_following;
  const int short_values = style_bits::short_value_attached | style_bits::short_value_following;
  const int short_writings = style_bits::short_with_dash | style_bits::short_with_slash;
  if (long_forms && (style & long_values) == 0) {
    throw invalid_command_line_style("style disallows parameters for long options");
  }
  if (short_forms && (style & short_values) == 0) {
    throw invalid_command_line_style("style disallows parameters for short options");
  }
  if (short_forms && (style & short_writings) == 0) {
    throw invalid_command_line_style("style disallows all characters for short options");
  }
}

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

cmdline::cmdline(const std::vector<std::string>& tokens) { init(tokens); }

cmdline::cmdline(std::vector<std::string>&& tokens) { init(std::move(tokens)); }

cmdline::cmdline(int argc, const char* const* argv) { init(tokens_after_program_name(argc, argv)); }

void cmdline::init(std::vector<std::string> tokens) {
  arguments = std::move(tokens);
  style_flags = style_bits::common_style;
  unregistered_allowed = false;
  declared_options = nullptr;
  positional_names = nullptr;
  first_argument = 1;
}

void cmdline::style(int style) {
  const int chosen = style == 0 ? static_cast<int>(style_bits::common_style) : style;
  check_style(chosen);
  style_flags = chosen;
}

void cmdline::check_style(int style) const { check_style_rules(style); }

void cmdline::allow_unregistered() { unregistered_allowed = true; }

void cmdline::set_options_description(const options_description& description) {
  declared_options = &description;
}

void cmdline::set_positional_options(const positional_options_description& positional) {
  positional_names = &positional;
}

void cmdline::set_additional_parser(single_token_hook hook) { additional_hook = std::move(hook); }

void cmdline::extra_style_parser(token_list_parser parser) {
  custom_style_parser = std::move(parser);
}

void cmdline::stop_at_first_positional() { stop_at_positional = true; }

void cmdline::keep_rest_in_place() { rest_in_place = true; }

void cmdline::set_stop_at_first_positional(bool stop) { stop_at_positional = stop; }

bool cmdline::has_rest() const {
  if (kept.store != nullptr) return kept.next < kept.store->tokens.size();
  return !arguments.empty();
}

int cmdline::first_rest_argument() const { return first_argument; }

std::string cmdline::take_first_of_rest() {
  ++first_argument;
  if (kept.store != nullptr) return std::move(kept.store->tokens[kept.next++]);
  std::string first = std::move(arguments.front());
  arguments.erase(arguments.begin());
  return first;
}

cmdline::kept_rest::kept_rest(const kept_rest& other) {
  if (other.store == nullptr) return;
  auto copy = std::make_unique<token_store<char>>();
  const auto& tokens = other.store->tokens;
  copy->tokens.assign(tokens.begin() + static_cast<std::ptrdiff_t>(other.next), tokens.end());
  store = copy.release();
}

cmdline::kept_rest::kept_rest(kept_rest&& other) noexcept
    : store(std::exchange(other.store, nullptr)), next(other.next) {}

cmdline::kept_rest& cmdline::kept_rest::operator=(kept_rest other) noexcept {
  std::swap(store, other.store);
  std::swap(next, other.next);
  return *this;
}

cmdline::kept_rest::~kept_rest() {
  if (store != nullptr) release_store(store);
}

// Without a custom style parser, which works on the token vector itself,
// the tokens move into a counted store for the run, and records refer to
// the tokens they take whole instead of holding copies; the tokens left
// unparsed move back into `arguments` at the end.
std::vector<basic_option<char>> cmdline::run() {
  const parser_list parsers = build_parser_list();
  running_custom_parser = custom_style_parser;
  token_store<char>* store = nullptr;
  std::size_t start = 0;
  if (kept.store != nullptr) {
    store = std::exchange(kept.store, nullptr);
    start = kept.next;
  } else if (!custom_style_parser) {
    store = new token_store<char>();
    store->tokens = std::move(arguments);
    arguments.clear();
  }
  token_cursor rest{store != nullptr ? store->tokens : arguments, start,
                    first_argument - static_cast<int>(start), store};
  record_list result;
  try {
    // Usually one record per token; a run that may stop early reserves
    // nothing for the tokens it may never read.
    if (!stop_at_positional) result.reserve(rest.size());
    stopped = false;
    while (!rest.empty() && !stopped) parse_first_token(parsers, rest, result);
  } catch (...) {
    end_run(rest);
    throw;
  }
  end_run(rest);
  number_and_name_positionals(result, positional_names);
  return result;
}

// Leaves the unconsumed tokens in `arguments` and lets go of the run's store;
// the records referring into it keep it. Moving strings cannot throw, but
// the vector for the rest may not be had: the rest is then dropped.
void cmdline::end_run(token_cursor& rest) noexcept {
  running_custom_parser = nullptr;
  if (rest.store == nullptr) {
    rest.compact();
    first_argument = rest.first_argument;
    return;
  }
  first_argument = rest.front_argument();
  if (rest_in_place && stopped) {
    kept.store = rest.store;
    kept.next = rest.next;
    return;
  }
  try {
    arguments.assign(
        std::make_move_iterator(rest.tokens.begin() + static_cast<std::ptrdiff_t>(rest.next)),
        std::make_move_iterator(rest.tokens.end()));
  } catch (...) {
    arguments.clear();
  }
  release_store(rest.store);
}

// The style is read here, once: the list stays as built for the whole run.
cmdline::parser_list cmdline::build_parser_list() const {
  parser_list parsers;
  if (custom_style_parser) parsers.push_back(&cmdline::custom_style_parser_at);
  if (additional_hook) parsers.push_back(&cmdline::additional_parser_at);
  if (has_bits(style_flags, style_bits::long_options)) parsers.push_back(&cmdline::long_option_at);
  if (has_bits(style_flags, style_bits::long_with_single_dash)) {
    parsers.push_back(&cmdline::disguised_long_option_at);
  }
  if (has_bits(style_flags, style_bits::short_options | style_bits::short_with_dash)) {
    parsers.push_back(&cmdline::short_option_at);
  }
  if (has_bits(style_flags, style_bits::short_options | style_bits::short_with_slash)) {
    parsers.push_back(&cmdline::dos_option_at);
  }
  parsers.push_back(&cmdline::terminator_at);
  return parsers;
}

// Offers the first remaining token to the parsers in order until one
// consumes something; a token that none consumes becomes positional, or,
// under the stop rule, stops the run and stays unparsed. Records a parser
// returns without consuming are kept all the same. The parsers append to
// `result` itself, so a record is never copied or moved into it later.
void cmdline::parse_first_token(const parser_list& parsers, token_cursor& rest,
                                record_list& result) {
  // Without the caller's parsers, a token that starts with neither '-' nor
  // '/' is declined by every parser: it is positional at once.
  const std::string& token = rest.front();
  const int argument = rest.front_argument();
  const bool plain = token.empty() || (token[0] != '-' && token[0] != '/');
  const bool number = !plain && is_number_argument(token);
  if ((plain || number) && !custom_style_parser && !additional_hook) {
    add_positional_or_stop(rest, result, argument);
    return;
  }
  try {
    for (const cursor_parser parser : parsers) {
      // The caller's parsers still see a number; the built-in ones do not.
      if (number && parser != &cmdline::custom_style_parser_at &&
          parser != &cmdline::additional_parser_at) {
        break;
      }
      const std::size_t remaining = rest.size();
      const std::size_t first_new = result.size();
      (this->*parser)(rest, result);
      place_records(result, first_new, argument);
      if (result.size() != first_new) finish_records(result, first_new, rest);
      if (rest.size() != remaining) return;
    }
  } catch (error& failure) {
    if (failure.origin().kind() == source_kind::none) {
      failure.set_origin(value_origin::command_line(argument));
    }
    throw;
  }
  add_positional_or_stop(rest, result, argument);
}

void cmdline::add_positional_or_stop(token_cursor& rest, record_list& result, int argument) {
  if (stop_at_positional) {
    stopped = true;
    return;
  }
  add_positional_record(result, rest, argument);
}

// Completes result[first_new] onwards; only the last of them may take the
// tokens that follow.
void cmdline::finish_records(record_list& result, std::size_t first_new, token_cursor& rest) {
  std::vector<std::string> no_tokens;
  token_cursor nothing_follows{no_tokens, 0};
  for (std::size_t index = first_new; index + 1 < result.size(); ++index) {
    finish_option_at(result[index], nothing_follows);
  }
  finish_option_at(result.back(), rest);
}

void cmdline::finish_option(basic_option<char>& record, std::vector<std::string>& rest) {
  token_cursor cursor{rest, 0};
  finish_option_at(record, cursor);
  cursor.compact();
}

void cmdline::finish_option_at(basic_option<char>& record, token_cursor& rest) {
  if (record.option_key.empty()) return;
  const detail::name_match found =
      find_command_line_option(declared_options, record.option_key, prefix_matching());
  const option_description* option = found.option;
  if (option == nullptr) {
    if (!unregistered_allowed) throw unknown_option(record.option_key);
    record.is_unregistered = true;
    return;
  }
  if (found.negated) {
    finish_negated(record, *option);
    return;
  }
  // A record named by its option's long name already holds the key: the
  // long name itself, or the name given for a wildcard.
  if (record.option_key != option->long_name()) record.option_key = option->key(record.option_key);
  if (!takes_following_tokens(*option)) {
    std::vector<std::string> no_tokens;
    token_cursor nothing_follows{no_tokens, 0};
    take_value_tokens(record, min_tokens_of(*option), max_tokens_of(*option), nothing_follows);
    return;
  }
  take_value_tokens(record, min_tokens_of(*option), max_tokens_of(*option), rest);
}

std::vector<basic_option<char>> cmdline::apply_to_front(std::vector<std::string>& tokens,
                                                        cursor_parser parser) {
  record_list records;
  if (tokens.empty()) return records;
  token_cursor rest{tokens, 0};
  (this->*parser)(rest, records);
  rest.compact();
  return records;
}

// The caller's parser works on the vector itself, so it must hold only the
// rest, with the current token first.
void cmdline::custom_style_parser_at(token_cursor& rest, record_list& records) {
  rest.compact();
  record_list claimed = running_custom_parser(rest.tokens);
  for (basic_option<char>& record : claimed) records.push_back(std::move(record));
}

std::vector<basic_option<char>> cmdline::parse_long_option(std::vector<std::string>& tokens) {
  return apply_to_front(tokens, &cmdline::long_option_at);
}

std::vector<basic_option<char>> cmdline::parse_terminator(std::vector<std::string>& tokens) {
  return apply_to_front(tokens, &cmdline::terminator_at);
}

std::vector<basic_option<char>> cmdline::parse_short_option(std::vector<std::string>& tokens) {
  return apply_to_front(tokens, &cmdline::short_option_at);
}

std::vector<basic_option<char>> cmdline::parse_dos_option(std::vector<std::string>& tokens) {
  return apply_to_front(tokens, &cmdline::dos_option_at);
}

std::vector<basic_option<char>> cmdline::parse_disguised_long_option(
    std::vector<std::string>& tokens) {
  return apply_to_front(tokens, &cmdline::disguised_long_option_at);
}

std::vector<basic_option<char>> cmdline::handle_additional_parser(
    std::vector<std::string>& tokens) {
  return apply_to_front(tokens, &cmdline::additional_parser_at);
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

// Without a description every name is unknown.
const option_description* cmdline::find_option(const std::string& name, bool prefix_allowed) const {
  if (declared_options == nullptr) return nullptr;
  return declared_options->find_nothrow(name, prefix_allowed);
}

// Under negative_numbers: a negative number that does not start with a
// declared short option is an argument, never an option.
bool cmdline::is_number_argument(const std::string& token) const {
  if (!has_bits(style_flags, style_bits::negative_numbers) || !is_negative_number(token)) {
    return false;
  }
  return find_option(token.substr(0, 2), false) == nullptr;
}

bool cmdline::prefix_matching() const {
  return has_bits(style_flags, style_bits::name_prefix_matching);
}

}  // namespace detail

}  // namespace zorvat::argvane
