/// \file
/// Parse results: `basic_option` is one occurrence of an option or positional
/// token with its raw value tokens; `basic_parsed_options` is the list of them
/// with the description it was parsed against. The wide result is converted
/// from a narrow one and keeps that narrow original for store().
#pragma once

#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/token_list.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane {

class options_description;

/// One record. option_key is narrow in both instances: names are kept as
/// UTF-8; only the value tokens follow the character type.
template <class charT>
class basic_option {
 public:
  /// An empty record.
  basic_option() = default;

  /// The option's key (option_description::key); for a positional token the
  /// name its position has, or "" without a positional description.
  std::string option_key;
  /// Ordinal among the positional tokens; -1 for every other record.
  int position = -1;
  /// The value tokens of this occurrence, as written. A token taken whole
  /// from a command line refers into the parser's copy of it.
  basic_token_list<charT> value_tokens;
  /// The name matched no declared option and unknown options were allowed.
  bool is_unregistered = false;
  /// Where the record was read: the argument number of its option's token,
  /// the line of a configuration stream, or the environment variable.
  value_origin origin;
};

/// A record of a narrow parse.
using option = basic_option<char>;
/// A record of a wide parse.
using woption = basic_option<wchar_t>;

/// The result of one parse; there are two, for char and wchar_t.
template <class charT>
class basic_parsed_options;

/// The records of one narrow parse and the description used; the description
/// is not owned and must outlive every store() of this result.
template <>
class basic_parsed_options<char> {
 public:
  /// No records yet, parsed against `description`.
  explicit basic_parsed_options(const options_description* description = nullptr)
      : source_description(description) {}

  /// The records in the order of the input.
  std::vector<basic_option<char>> records;
  /// The description the input was parsed against, or null.
  const options_description* source_description;
  /// The tokens a command-line parser told to stop_at_first_positional()
  /// left unparsed, in order; empty otherwise.
  std::vector<std::string> unparsed_tokens;
};

/// A wide result: every token converted from UTF-8, keys kept narrow, and the
/// narrow result kept whole in utf8_copy, which is what store() reads.
template <>
class ARGVANE_API basic_parsed_options<wchar_t> {
 public:
  /// Throws std::logic_error "character conversion failed" for a token that
  /// is not UTF-8.
  explicit basic_parsed_options(const basic_parsed_options<char>& narrow);

  /// The records, their value tokens converted from UTF-8.
  std::vector<basic_option<wchar_t>> records;
  /// The description the input was parsed against, or null.
  const options_description* source_description;
  /// The narrow result this one was converted from; store() reads it.
  basic_parsed_options<char> utf8_copy;
  /// The narrow result's unparsed_tokens, decoded from UTF-8.
  std::vector<std::wstring> unparsed_tokens;
};

/// The result of a narrow parse.
using parsed_options = basic_parsed_options<char>;
/// The result of a wide parse.
using wparsed_options = basic_parsed_options<wchar_t>;

}  // namespace zorvat::argvane
