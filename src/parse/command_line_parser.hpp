// The members of basic_command_line_parser (private to the library), for the
// two units that build its instances: parse/command_line_parser.cpp (char)
// and parse/wide_command_line_parser.cpp (wchar_t). The tokens are kept in the
// library's internal form from construction on, so every setting and run()
// are the same for both; only reading the tokens in and handing the result
// out depend on the character type.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "expand/response_file_expansion.hpp"
#include "parse/style_rules.hpp"
#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/detail/cmdline.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/parsers.hpp"

namespace zorvat::argvane {

namespace detail {

// Tokens in the internal form: narrow ones as they are, wide ones as UTF-8
// (throws std::logic_error "character conversion failed").
inline std::vector<std::string> internal_tokens(std::vector<std::string> tokens) { return tokens; }

inline std::vector<std::string> internal_tokens(const std::vector<std::wstring>& wide_tokens) {
  std::vector<std::string> tokens;
  tokens.reserve(wide_tokens.size());
  for (const std::wstring& token : wide_tokens) tokens.push_back(to_utf8(token));
  return tokens;
}

}  // namespace detail

template <class charT>
basic_command_line_parser<charT>::basic_command_line_parser(int argc, const charT* const argv[])
    : tokens(detail::internal_tokens(detail::tokens_after_program_name(argc, argv))) {}

template <class charT>
basic_command_line_parser<charT>::basic_command_line_parser(
    const std::vector<std::basic_string<charT>>& arguments)
    : tokens(detail::internal_tokens(arguments)) {}

template <class charT>
basic_command_line_parser<charT>& basic_command_line_parser<charT>::options(
    const options_description& description) {
  declared_options = &description;
  return *this;
}

template <class charT>
basic_command_line_parser<charT>& basic_command_line_parser<charT>::positional(
    const positional_options_description& positional) {
  positional_names = &positional;
  return *this;
}

template <class charT>
basic_command_line_parser<charT>& basic_command_line_parser<charT>::style(int style) {
  detail::check_style_rules(style == 0 ? static_cast<int>(command_line_style::common_style)
                                       : style);
  style_flags = style;
  return *this;
}

template <class charT>
basic_command_line_parser<charT>& basic_command_line_parser<charT>::allow_unregistered() {
  unregistered_allowed = true;
  return *this;
}

template <class charT>
basic_command_line_parser<charT>& basic_command_line_parser<charT>::extra_parser(
    single_token_hook hook) {
  additional_hook = std::move(hook);
  return *this;
}

template <class charT>
basic_command_line_parser<charT>& basic_command_line_parser<charT>::extra_style_parser(
    token_list_parser parser) {
  custom_style_parser = std::move(parser);
  return *this;
}

template <class charT>
basic_command_line_parser<charT>& basic_command_line_parser<charT>::stop_at_first_positional() {
  stop_at_positional = true;
  return *this;
}

template <class charT>
basic_command_line_parser<charT>& basic_command_line_parser<charT>::response_files(char marker) {
  response_files_expanded = true;
  response_file_marker = marker;
  return *this;
}

// The tokens move into the engine and from there into the records, so they
// are never copied again (only those the stop rule leaves are copied out);
// like the engine's own run(), a second call finds no tokens left and
// returns an empty result.
template <class charT>
basic_parsed_options<charT> basic_command_line_parser<charT>::run() {
  // For the records' origins: with response files, the origin of every
  // token the engine is given (token i has origins[i], an argument number
  // or a line of a file); empty otherwise, when token i is argument i + 1.
  std::vector<value_origin> origins;
  if (response_files_expanded) {
    detail::expanded_arguments expanded =
        detail::expand_response_files_with_origins(std::move(tokens), response_file_marker);
    tokens = std::move(expanded.tokens);
    origins = std::move(expanded.origins);
  }
  detail::cmdline engine(std::move(tokens));
  tokens.clear();
  engine.style(style_flags);
  if (unregistered_allowed) engine.allow_unregistered();
  if (declared_options != nullptr) engine.set_options_description(*declared_options);
  if (positional_names != nullptr) engine.set_positional_options(*positional_names);
  engine.set_additional_parser(additional_hook);
  engine.extra_style_parser(custom_style_parser);
  if (stop_at_positional) engine.stop_at_first_positional();
  basic_parsed_options<char> result(declared_options);
  try {
    result.records = engine.run();
  } catch (error& failure) {
    if (!origins.empty()) failure.set_origin(detail::expanded_origin(failure.origin(), origins));
    throw;
  }
  if (!origins.empty()) {
    for (basic_option<char>& record : result.records) {
      record.origin = detail::expanded_origin(record.origin, origins);
    }
  }
  if (stop_at_positional) result.unparsed_tokens = engine.remaining_arguments();
  if constexpr (std::is_same_v<charT, char>) {
    return result;
  } else {
    return basic_parsed_options<charT>(result);
  }
}

}  // namespace zorvat::argvane
