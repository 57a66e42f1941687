// The wide parse result: a narrow result with every value token decoded
// from UTF-8.
#include <string>
#include <vector>

#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/parsed_options.hpp"

namespace zorvat::argvane {
namespace {

// One narrow record with its tokens decoded from UTF-8; the key stays as it
// is. Throws std::logic_error "character conversion failed".
basic_option<wchar_t> woption_from_option(const basic_option<char>& narrow) {
  basic_option<wchar_t> wide;
  wide.option_key = narrow.option_key;
  wide.position = narrow.position;
  if (narrow.value_tokens.size() > 1) wide.value_tokens.reserve(narrow.value_tokens.size());
  for (const std::string& token : narrow.value_tokens) {
    wide.value_tokens.push_back(from_utf8(token));
  }
  wide.is_unregistered = narrow.is_unregistered;
  wide.origin = narrow.origin;
  return wide;
}

}  // namespace

basic_parsed_options<wchar_t>::basic_parsed_options(const basic_parsed_options<char>& narrow)
    : source_description(narrow.source_description), utf8_copy(narrow) {
  records.reserve(narrow.records.size());
  for (const basic_option<char>& record : narrow.records) {
    records.push_back(woption_from_option(record));
  }
  unparsed_tokens.reserve(narrow.unparsed_tokens.size());
  for (const std::string& token : narrow.unparsed_tokens)
    unparsed_tokens.push_back(from_utf8(token));
}

}  // namespace zorvat::argvane
