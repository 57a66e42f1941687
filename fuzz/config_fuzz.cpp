// Fuzzes parse_config_file on narrow and wide streams, then store().
// Input layout:
//   byte 0    which optional declarations join the fixed set: 1 "p*" (its
//             prefix clashes with "plugin.*": "bad prefixes"), 2 ",s" (no long
//             name), 4 a second "name" (ambiguous in store), 8 "*"
//   the rest  the configuration text. The wide stream holds it decoded from
//             UTF-8 when it is valid UTF-8, else each byte widened.
// When the text survives a UTF-8 round trip unchanged, the wide parse must
// give the same records, or the same error, as the narrow one.
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;
using argvane_fuzz::check;
using argvane_fuzz::documented_outcome;

namespace {

po::options_description make_description(unsigned choice) {
  po::options_description description;
  description.add_options()("name", new po::untyped_value())("a.b", new po::untyped_value())(
      "plugin.*", new po::untyped_value())("section.level", po::value<int>()->set_default(3))(
      "list", po::value<std::vector<std::string>>()->set_composing())("flag", po::bool_switch())(
      "gui.colour", po::value<std::string>())("x.y.z*", po::value<double>());
  if ((choice & 1u) != 0) description.add_options()("p*", new po::untyped_value());
  if ((choice & 2u) != 0) description.add_options()(",s", new po::untyped_value());
  if ((choice & 4u) != 0) description.add_options()("name", po::value<int>());
  if ((choice & 8u) != 0) description.add_options()("*", new po::untyped_value());
  return description;
}

bool is_blank(char character) {
  return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

// A record's name is declared or lies beyond a wildcard's stem; its one
// token is non-empty, trimmed and free of comments.
void check_record(const po::option& record, const po::options_description& description) {
  bool allowed = false;
  for (const auto& option : description.options()) {
    const std::string& name = option->long_name();
    const bool wildcard = !name.empty() && name.back() == '*';
    const std::string stem = wildcard ? name.substr(0, name.size() - 1) : name;
    allowed = allowed || record.option_key == name ||
              (wildcard && record.option_key.size() > stem.size() &&
               record.option_key.compare(0, stem.size(), stem) == 0);
  }
  check(allowed, "record name is declared or covered by a wildcard");
  check(record.option_key.find('#') == std::string::npos, "no comment in a name");
  check(record.position == -1 && !record.is_unregistered, "config record fields");
  check(record.value_tokens.size() == 1, "one token per config record");
  const std::string& token = record.value_tokens[0];
  check(!token.empty(), "config value is not empty");
  check(!is_blank(token.front()) && !is_blank(token.back()), "config value is trimmed");
  check(token.find('#') == std::string::npos, "no comment in a value");
}

// The outcome of one parse: its records, or the message of its error.
struct parse_outcome {
  bool parsed = false;
  std::vector<po::option> records;
  std::string message;
};

// Parses, then stores and notifies the result; any failure must be a
// documented one.
template <class Stream>
parse_outcome parse_stream(Stream& stream, const po::options_description& description) {
  parse_outcome outcome;
  documented_outcome([&] {
    try {
      const auto result = po::parse_config_file(stream, description);
      if constexpr (std::is_same_v<decltype(result), const po::parsed_options>) {
        outcome.records = result.records;
      } else {
        outcome.records = result.utf8_copy.records;
      }
      outcome.parsed = true;
      po::variables_map map;
      documented_outcome([&] { po::store(result, map); });
      po::notify(map);
    } catch (const std::exception& failure) {
      if (!outcome.parsed) outcome.message = failure.what();
      throw;
    }
  });
  return outcome;
}

bool same_records(const std::vector<po::option>& left, const std::vector<po::option>& right) {
  if (left.size() != right.size()) return false;
  for (std::size_t index = 0; index < left.size(); ++index) {
    if (left[index].option_key != right[index].option_key ||
        left[index].value_tokens != right[index].value_tokens) {
      return false;
    }
  }
  return true;
}

std::wstring widen(const std::string& text, bool& exact_round_trip) {
  exact_round_trip = false;
  try {
    std::wstring wide = zorvat::from_utf8(text);
    exact_round_trip = zorvat::to_utf8(wide) == text;
    return wide;
  } catch (const std::logic_error&) {
    std::wstring wide;
    for (char character : text) wide.push_back(static_cast<unsigned char>(character));
    return wide;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  argvane_fuzz::byte_reader input(data, size);
  const po::options_description description = make_description(input.byte());
  const std::string text = input.rest();

  std::istringstream narrow_stream(text);
  const parse_outcome narrow = parse_stream(narrow_stream, description);
  if (narrow.parsed) {
    for (const po::option& record : narrow.records) check_record(record, description);
  }

  bool exact_round_trip = false;
  const std::wstring wide_text = widen(text, exact_round_trip);
  std::wistringstream wide_stream(wide_text);
  const parse_outcome wide = parse_stream(wide_stream, description);
  if (wide.parsed) {
    for (const po::option& record : wide.records) check_record(record, description);
  }

  if (exact_round_trip) {
    check(narrow.parsed == wide.parsed, "narrow and wide parses agree on failing");
    if (narrow.parsed) {
      check(same_records(narrow.records, wide.records), "narrow and wide parses agree");
    } else {
      check(narrow.message == wide.message, "narrow and wide parses fail alike");
    }
  }
  return 0;
}
