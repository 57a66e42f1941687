// Fuzzes expand_response_files on files whose text comes from the input:
// quotes, escapes, comments, nested files (also through sub/ and ..),
// cycles and missing files. The files live in one scratch folder for the
// whole process; command-line arguments name them relative to it.
// Input layout:
//   byte 0    the marker: '@', '+' or '-' (mod 3)
//   texts     four file texts, each up to a NUL: f0.rsp, f1.rsp, f2.rsp and
//             sub/f3.rsp, so "@f1.rsp", "@sub/f3.rsp", "@../f0.rsp" and
//             "@f0.rsp" itself name files
//   arguments until the input ends (at most 16), each up to a NUL; one that
//             starts with the marker names a file in the scratch folder
// Properties: the call ends (cycles stop) with the tokens or a documented
// error; the public function and the one with origins agree; every token
// has an origin of kind command_line, a command-line argument its own number
// in increasing order, a file's argument a line from 1 on; without a
// marked argument the arguments come back unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "../src/expand/response_file_expansion.hpp"
#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;
using argvane_fuzz::check;

namespace {

// More markers than this in the files could make the expansion read files
// a great many times (each including the next several times); such inputs
// show nothing new and are skipped.
constexpr std::size_t most_markers = 12;

// One folder (with sub/) for the whole process, removed at exit.
class scratch_folder {
 public:
  scratch_folder() {
    std::string name = (argvane_fuzz::scratch_parent() / "argvane_response_fuzz_XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) argvane_fuzz::fail("cannot create a scratch folder");
    path = name;
    std::filesystem::create_directories(path / "sub");
  }
  ~scratch_folder() {
    std::error_code failure;
    std::filesystem::remove_all(path, failure);
  }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  void write(const std::string& name, const std::string& text) const {
    std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) argvane_fuzz::fail("cannot write a scratch file");
  }

  std::filesystem::path path;
};

std::size_t markers_in(const std::string& text, char marker) {
  std::size_t count = 0;
  for (const char character : text) count += character == marker ? 1 : 0;
  return count;
}

void check_origins(const po::detail::expanded_arguments& expanded) {
  check(expanded.origins.size() == expanded.tokens.size(), "one origin per token");
  int last_argument = 0;
  for (const po::value_origin& origin : expanded.origins) {
    check(origin.kind() == po::source_kind::command_line, "origins are of the command line");
    if (origin.source_name().empty()) {
      check(origin.location() > last_argument, "argument numbers increase");
      last_argument = origin.location();
    } else {
      check(origin.location() >= 1, "a file's argument has a line");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const scratch_folder folder;
  argvane_fuzz::byte_reader input(data, size);
  const char markers[] = {'@', '+', '-'};
  const char marker = markers[input.byte() % 3];
  const char* const names[] = {"f0.rsp", "f1.rsp", "f2.rsp", "sub/f3.rsp"};
  std::size_t marker_count = 0;
  for (const char* name : names) {
    const std::string text = input.text();
    marker_count += markers_in(text, marker);
    folder.write(name, text);
  }
  if (marker_count > most_markers) return 0;
  std::vector<std::string> arguments;
  bool marked = false;
  while (!input.at_end() && arguments.size() < 16) {
    std::string argument = input.text();
    if (argument.size() > 1 && argument[0] == marker) {
      argument = marker + (folder.path / argument.substr(1)).string();
      marked = true;
    }
    arguments.push_back(argument);
  }

  po::detail::expanded_arguments expanded;
  const argvane_fuzz::outcome with_origins = argvane_fuzz::observe(
      [&] { expanded = po::detail::expand_response_files_with_origins(arguments, marker); });
  std::vector<std::string> tokens;
  const argvane_fuzz::outcome plain =
      argvane_fuzz::observe([&] { tokens = po::expand_response_files(arguments, marker); });
  check(plain == with_origins, "both functions end alike");
  if (!plain.succeeded) return 0;
  check(tokens == expanded.tokens, "both functions give the same tokens");
  check_origins(expanded);
  if (!marked) check(tokens == arguments, "arguments without a marker stay as they are");
  return 0;
}
