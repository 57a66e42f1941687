// Fuzzes parse_config_file on narrow and wide streams and on a file given by
// name, then store().
// Input layout:
//   byte 0    which optional declarations join the fixed set: 1 "p*" (its
//             prefix clashes with "plugin.*": "bad prefixes"), 2 ",s" (no long
//             name), 4 a second "name" (ambiguous in store), 8 "*"
//   the rest  the configuration text. The wide stream holds it decoded from
//             UTF-8 when it is valid UTF-8, else each byte widened.
// The text is also written to a scratch file, which parse_config_file reads
// by name: it must give the narrow stream's records, or fail alike. When the
// text survives a UTF-8 round trip unchanged, the wide parse must give the
// same records, or the same error text, as the narrow one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;
using argvane_fuzz::check;
using argvane_fuzz::documented_outcome;
using argvane_fuzz::observe;
using argvane_fuzz::outcome;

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

// How one parse ended, and its records (narrow; for a wide result its UTF-8
// copy) when it succeeded.
struct parse_outcome {
  outcome ended;
  std::vector<po::option> records;
};

const std::vector<po::option>& narrow_records(const po::parsed_options& parsed) {
  return parsed.records;
}

const std::vector<po::option>& narrow_records(const po::wparsed_options& parsed) {
  return parsed.utf8_copy.records;
}

// Runs `parse`, then stores and notifies its result; any failure must be a
// documented one. Only the parse decides the outcome.
template <class Parse>
parse_outcome parse_and_store(Parse&& parse) {
  parse_outcome result;
  result.ended = observe([&] {
    const auto parsed = parse();
    result.records = narrow_records(parsed);
    po::variables_map map;
    documented_outcome([&] { po::store(parsed, map); });
    documented_outcome([&] { po::notify(map); });
  });
  return result;
}

// Where the scratch file goes: /dev/shm when there is one, as rewriting a
// file on disk for every input costs about a millisecond (far more than the
// parse), else the temporary directory.
std::filesystem::path scratch_directory() {
  std::error_code failure;
  if (std::filesystem::is_directory("/dev/shm", failure)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// One file for the whole process, rewritten for every input and removed at
// exit.
class scratch_file {
 public:
  scratch_file() {
    std::string name = (scratch_directory() / "argvane_config_fuzz_XXXXXX").string();
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) argvane_fuzz::fail("cannot create a scratch file");
    close(descriptor);
    path = name;
  }
  ~scratch_file() { std::remove(path.c_str()); }
  scratch_file(const scratch_file&) = delete;
  scratch_file& operator=(const scratch_file&) = delete;

  void write(const std::string& text) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) argvane_fuzz::fail("cannot write the scratch file");
  }

  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const scratch_file file;
  argvane_fuzz::byte_reader input(data, size);
  const po::options_description description = make_description(input.byte());
  const std::string text = input.rest();

  std::istringstream narrow_stream(text);
  const parse_outcome narrow =
      parse_and_store([&] { return po::parse_config_file(narrow_stream, description); });
  if (narrow.ended.succeeded) {
    for (const po::option& record : narrow.records) check_record(record, description);
  }

  file.write(text);
  const parse_outcome by_name =
      parse_and_store([&] { return po::parse_config_file(file.path.c_str(), description); });
  check(by_name.ended == narrow.ended, "a file read by name ends as the stream does");
  check(argvane_fuzz::same_records(by_name.records, narrow.records),
        "a file read by name gives the stream's records");

  const std::wstring wide_text = argvane_fuzz::wide_text_of(text);
  std::wistringstream wide_stream(wide_text);
  const parse_outcome wide =
      parse_and_store([&] { return po::parse_config_file(wide_stream, description); });
  if (wide.ended.succeeded) {
    for (const po::option& record : wide.records) check_record(record, description);
  }

  if (zorvat::to_utf8(wide_text) == text) {
    check(narrow.ended.succeeded == wide.ended.succeeded,
          "narrow and wide parses agree on failing");
    if (narrow.ended.succeeded) {
      check(argvane_fuzz::same_records(narrow.records, wide.records),
            "narrow and wide parses agree");
    } else {
      check(narrow.ended.message == wide.ended.message, "narrow and wide parses fail alike");
    }
  }
  return 0;
}
