// The configuration iterators: line classification, sections, the name check
// against exact and wildcard names, and the stream-backed line source.
#include <ios>
#include <istream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "parse/lifted_exceptions.hpp"
#include "text/text_helpers.hpp"
#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/detail/config_file.hpp"
#include "zorvat/argvane/errors.hpp"

namespace zorvat::argvane::detail {
namespace {

constexpr std::string_view blank_characters = " \t\r\n";

// The text without leading and trailing blanks (" \t\r\n"); blanks inside
// stay. "  a b\r" -> "a b", " \t " -> "".
std::string_view trim_ws(std::string_view text) {
  const std::size_t first = text.find_first_not_of(blank_characters);
  if (first == std::string_view::npos) return std::string_view();
  const std::size_t last = text.find_last_not_of(blank_characters);
  return text.substr(first, last - first + 1);
}

// The line without its comment (from the first "#" on), trimmed.
std::string_view significant_part(std::string_view line) {
  return trim_ws(line.substr(0, line.find('#')));
}

bool is_section_header(std::string_view line) { return line.front() == '[' && line.back() == ']'; }

// U+FEFF in UTF-8. Editors put it at the start of a file to mark the
// encoding; it is no part of the first name.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Reads one line, up to the stream's newline, into `line`. Returns false at
// the end of the input and on a stream that has failed; throws error "cannot
// read config stream" when the stream has gone bad, before or while reading.
template <class charT>
bool read_stream_line(std::basic_istream<charT>& stream, std::basic_string<charT>& line) {
  const charT newline = stream.widen('\n');
  {
    const lifted_exceptions<charT> lifted(stream);
    std::getline(stream, line, newline);
  }
  if (stream.bad()) throw error("cannot read config stream");
  return !stream.fail();
}

}  // namespace

common_config_file_iterator::common_config_file_iterator() : eof_iterator(true) {}

common_config_file_iterator::common_config_file_iterator(
    const std::set<std::string>& allowed_options)
    : common_config_file_iterator(allowed_options, nullptr) {}

common_config_file_iterator::common_config_file_iterator(
    const std::set<std::string>& allowed_options, value_origin::shared_name source_name)
    : exact_names(allowed_options.begin(), allowed_options.end()), source(std::move(source_name)) {
  for (const std::string& name : allowed_options) add_option(name.c_str());
}

common_config_file_iterator::common_config_file_iterator(const common_config_file_iterator& other) =
    default;
common_config_file_iterator& common_config_file_iterator::operator=(
    const common_config_file_iterator& other) = default;
common_config_file_iterator::~common_config_file_iterator() = default;

void common_config_file_iterator::add_option(const char* name) {
  std::string prefix(name);
  if (prefix.empty() || prefix.back() != '*') return;
  prefix.pop_back();
  // A conflicting prefix either begins with the new one (it sorts at or
  // right after it) or is a beginning of it (it sorts right before it).
  const auto following = wildcard_prefixes.lower_bound(prefix);
  const bool extended = following != wildcard_prefixes.end() && begins_with(*following, prefix);
  const bool extends =
      following != wildcard_prefixes.begin() && begins_with(prefix, *std::prev(following));
  if (extended || extends) throw error("bad prefixes");
  wildcard_prefixes.insert(following, std::move(prefix));
}

bool common_config_file_iterator::allowed_option(const std::string& name) const {
  if (exact_names.count(name) != 0) return true;
  const auto following = wildcard_prefixes.lower_bound(name);
  if (following == wildcard_prefixes.begin()) return false;
  // An element equal to the name is not before it, so a name that equals a
  // prefix is not admitted by that prefix.
  return begins_with(name, *std::prev(following));
}

void common_config_file_iterator::get() {
  if (is_at_end()) return;
  while (getline(line_buffer)) {
    ++line_number;
    std::string_view text = line_buffer;
    if (first_line_pending) {
      first_line_pending = false;
      if (begins_with(text, byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    }
    const std::string_view line = significant_part(text);
    if (line.empty()) continue;
    try {
      if (read_line(line)) return;
    } catch (error& failure) {
      failure.set_origin(value_origin::config_file(source, line_number));
      throw;
    }
  }
  found_eof();
}

bool common_config_file_iterator::getline(std::string& /*line*/) { return false; }

bool common_config_file_iterator::read_line(std::string_view line) {
  if (is_section_header(line)) {
    section_prefix.assign(line.substr(1, line.size() - 2));
    if (section_prefix.empty() || section_prefix.back() != '.') section_prefix += '.';
    return false;
  }
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    throw invalid_syntax(std::string(line), "unrecognized line");
  }
  const std::string_view name = trim_ws(line.substr(0, equals));
  std::string full_name;
  full_name.reserve(section_prefix.size() + name.size());
  full_name.append(section_prefix).append(name);
  if (!allowed_option(full_name)) throw unknown_option(full_name);
  const std::string_view token = trim_ws(line.substr(equals + 1));
  if (token.empty()) throw invalid_syntax(std::string(line), "no value given");
  // The record changes only once the line is known to be good.
  basic_option<char>& record = value();
  record.option_key.swap(full_name);
  record.value_tokens.resize(1);
  record.value_tokens.front().assign(token);
  record.origin = value_origin::config_file(source, line_number);
  return true;
}

template <class charT>
basic_config_file_iterator<charT>::basic_config_file_iterator() = default;

template <class charT>
basic_config_file_iterator<charT>::basic_config_file_iterator(
    std::basic_istream<charT>& stream, const std::set<std::string>& allowed_options)
    : common_config_file_iterator(allowed_options), input_stream(&stream, null_deleter()) {
  get();
}

template <class charT>
basic_config_file_iterator<charT>::basic_config_file_iterator(
    std::basic_istream<charT>& stream, const std::set<std::string>& allowed_options,
    value_origin::shared_name source_name)
    : common_config_file_iterator(allowed_options, std::move(source_name)),
      input_stream(&stream, null_deleter()) {
  get();
}

template <class charT>
basic_config_file_iterator<charT>::basic_config_file_iterator(
    const basic_config_file_iterator& other) = default;
template <class charT>
basic_config_file_iterator<charT>& basic_config_file_iterator<charT>::operator=(
    const basic_config_file_iterator& other) = default;
template <class charT>
basic_config_file_iterator<charT>::~basic_config_file_iterator() = default;

template <class charT>
bool basic_config_file_iterator<charT>::getline(std::string& line) {
  if (!input_stream) return false;
  if constexpr (std::is_same_v<charT, char>) {
    // Narrow lines are already in the internal form: read in place.
    return read_stream_line(*input_stream, line);
  } else {
    std::basic_string<charT> wide_line;
    if (!read_stream_line(*input_stream, wide_line)) return false;
    line = to_internal(wide_line);
    return true;
  }
}

template class basic_config_file_iterator<char>;
template class basic_config_file_iterator<wchar_t>;

}  // namespace zorvat::argvane::detail
