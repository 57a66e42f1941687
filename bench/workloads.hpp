// The inputs of the comparison benchmarks, shared by the case files of
// argvane, CLI11 and cxxopts so that every library gets the same names, the
// same tokens and the same configuration text, and registers every library's
// cases under the same names. Nothing here depends on any of the libraries.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace comparison {

// Command-line tokens together with the argc/argv view a program receives;
// argv[0] is the program name. The view points into `tokens`, so the object
// is not copied or moved once made.
class argument_vector {
 public:
  explicit argument_vector(std::vector<std::string> arguments);
  argument_vector(const argument_vector&) = delete;
  argument_vector& operator=(const argument_vector&) = delete;

  int argc() const { return static_cast<int>(pointers.size()); }
  const char* const* argv() const { return pointers.data(); }

 private:
  std::vector<std::string> tokens;
  std::vector<const char*> pointers;
};

// One declared option of the typical program: a long name and an optional
// one-letter short name ("" for none).
struct declared_name {
  const char* long_name;
  const char* short_name;
};

// The typical program: 10 switches, 10 ints (default 0), 5 strings and 5
// string lists that take one token per occurrence and gather every
// occurrence; the positional file names go to the last list.
inline constexpr std::array<declared_name, 10> typical_switches = {{{"verbose", "v"},
                                                                    {"quiet", "q"},
                                                                    {"force", "f"},
                                                                    {"recursive", "r"},
                                                                    {"dry-run", "n"},
                                                                    {"all", "a"},
                                                                    {"color", "c"},
                                                                    {"debug", "d"},
                                                                    {"keep", "k"},
                                                                    {"list-only", "l"}}};
inline constexpr std::array<declared_name, 10> typical_numbers = {{{"jobs", "j"},
                                                                   {"level", ""},
                                                                   {"depth", ""},
                                                                   {"width", ""},
                                                                   {"height", ""},
                                                                   {"retries", ""},
                                                                   {"timeout", ""},
                                                                   {"port", "p"},
                                                                   {"limit", ""},
                                                                   {"seed", ""}}};
inline constexpr std::array<declared_name, 5> typical_texts = {
    {{"output", "o"}, {"format", ""}, {"config", ""}, {"user", "u"}, {"mode", ""}}};
inline constexpr std::array<declared_name, 5> typical_lists = {
    {{"include", "I"}, {"define", "D"}, {"library", "L"}, {"exclude", ""}, {"input-file", ""}}};

// The variables the typical program reads its options into.
struct typical_settings {
  std::array<bool, 10> switches{};
  std::array<int, 10> numbers{};
  std::array<std::string, 5> texts;
  std::array<std::vector<std::string>, 5> lists;
};

// Whether `settings` holds what the typical command line gives; each case
// checks one run before it is timed.
bool is_typical_result(const typical_settings& settings);

// The 25 tokens of the typical command line: long, short, grouped short,
// "--name=value" and attached short values, and 5 positional file names.
const argument_vector& typical_command_line();

// "--verbose" and then `count` names "dir/file_000000.txt", ... .
std::vector<std::string> file_list_tokens(std::size_t count);

// The many-options case: options "opt_0000" .. "opt_0999" (of equal length,
// so that no name is a prefix of another), each a string list, and 1,000
// tokens "--opt_K=V" naming options picked at random with a fixed seed, the
// same for every library.
inline constexpr std::size_t many_options_token_count = 1000;
std::string many_options_name(std::size_t index);
std::vector<std::string> many_options_tokens(std::size_t option_count);

// The configuration case: 10 sections "section0" .. "section9" of 10 string
// lists "key0" .. "key9" each (the long names "section3.key7"), and 100,000
// lines "keyK = value_L" in blocks opened by "[sectionS]".
inline constexpr int config_section_count = 10;
inline constexpr int config_keys_per_section = 10;
inline constexpr int config_line_count = 100'000;
std::string config_section_name(int section);
std::string config_key_name(int key);
const std::string& config_text();

// The help case: 100 int options "option-number-K" with the same help
// paragraph, which wraps over two lines at 80 columns.
inline constexpr int help_option_count = 100;
std::string help_option_name(int index);
inline constexpr const char* help_paragraph =
    "Sets the size of the buffer that is used while reading the input files. Larger buffers use "
    "more memory but need fewer reads from the disk.";

// The sizes of the sized cases.
inline constexpr std::array<long, 4> many_tokens_sizes = {1000, 10000, 100000, 1000000};
inline constexpr std::array<long, 3> many_options_sizes = {10, 100, 1000};

// One library's implementation of every case. A library without
// configuration files leaves config_file null.
struct library_cases {
  const char* library;
  void (*typical_declare_parse)(benchmark::State&);
  void (*typical_parse_store)(benchmark::State&);
  void (*many_tokens)(benchmark::State&, long token_count);
  void (*many_options)(benchmark::State&, long declared_count);
  void (*config_file)(benchmark::State&);
  void (*help_text)(benchmark::State&);
};

// Registers every case of one library under "<case>/<library>", or
// "<case>/<size>/<library>" for a sized case; returns true, so that a case
// file can register from the initialiser of a namespace-scope constant.
bool register_cases(const library_cases& cases);

}  // namespace comparison
