// The inputs and the result checks of the comparison benchmarks, shared by
// the case files of argvane, CLI11, cxxopts and the getopt_long floor, so that
// every library gets the same names, tokens and configuration text, is held
// to the same result, and registers its cases under the same names. Nothing
// here depends on any of the libraries.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace comparison {

using string_list = std::vector<std::string>;

// Command-line tokens together with the argc/argv view a program receives;
// argv[0] is the program name. The view points into `tokens`, so the object
// is not copied or moved once made.
class argument_vector {
 public:
  explicit argument_vector(string_list arguments);
  argument_vector(const argument_vector&) = delete;
  argument_vector& operator=(const argument_vector&) = delete;

  int argc() const { return static_cast<int>(pointers.size()); }
  const char* const* argv() const { return pointers.data(); }
  // The tokens after the program name.
  const string_list& arguments() const { return tokens; }

 private:
  string_list tokens;
  std::vector<const char*> pointers;
};

// One declared option of the typical program: a long name and an optional
// one-letter short name ("" for none).
struct declared_name {
  const char* long_name;
  const char* short_name;
};

// The typical program: 10 switches, 10 ints (0 unless given), 5 strings and 5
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

// The variables the typical program reads its options into. Every timed
// iteration starts from a new one, as a program starts from its initial
// values (0, false, empty).
struct typical_settings {
  std::array<bool, 10> switches{};
  std::array<int, 10> numbers{};
  std::array<std::string, 5> texts;
  std::array<string_list, 5> lists;
};

// Empties every list of `lists` and gives its memory back, without moving
// the lists themselves (the libraries hold their addresses), as a program
// starts with empty lists.
void start_afresh(std::vector<string_list>& lists);

// Whether `settings` holds exactly what the typical command line gives.
bool is_typical_result(const typical_settings& settings);

// The 25 tokens of the typical command line: long, short, grouped short,
// "--name=value" and attached short values, and 5 positional file names.
const argument_vector& typical_command_line();

// The many-tokens program: a switch and the list of file names.
struct file_list_settings {
  bool verbose = false;
  string_list files;
};

// "--verbose" and then `count` names "dir/file_000000.txt", ... .
string_list file_list_tokens(std::size_t count);

// Whether `settings` holds the switch and every file name of `command_line`
// (made by file_list_tokens), in order.
bool is_file_list_result(const file_list_settings& settings, const argument_vector& command_line);

// The many-options case: options "opt_0000" .. "opt_0999" (of equal length,
// so that no name is a prefix of another), each a string list, and 1,000
// tokens "--opt_K=V" naming options picked at random with a fixed seed, the
// same for every library.
inline constexpr std::size_t many_options_token_count = 1000;
std::string many_options_name(std::size_t index);
string_list many_options_tokens(std::size_t option_count);
// What each of the `option_count` lists holds after those tokens: the values
// given to it, in order (empty for an option never named).
std::vector<string_list> many_options_result(std::size_t option_count);

// The configuration case: 10 sections "section0" .. "section9" of 10 string
// lists "key0" .. "key9" each (the long names "section3.key7"), and 100,000
// lines "keyK = value_L" in blocks opened by "[sectionS]". Option
// section * 10 + key is list number section * 10 + key.
inline constexpr int config_section_count = 10;
inline constexpr int config_keys_per_section = 10;
inline constexpr int config_option_count = config_section_count * config_keys_per_section;
inline constexpr int config_line_count = 100'000;
std::string config_section_name(int section);
std::string config_key_name(int key);
const std::string& config_text();
// What each list holds after reading the text: every value the text gives
// it, in order; with `first_only`, only the first of them (CLI11 keeps the
// first value a configuration gives an option and ignores later lines).
std::vector<string_list> config_result(bool first_only);

// The TOML case: 100 tables "[table0]" .. "[table99]" of 1,000 keys "key0" ..
// "key999" each, 100,000 keys in all and each a declared option of its own
// (the long names "table3.key7"). Key number N (table * 1000 + key) holds,
// by N % 4, the string "value_N", the integer N, the float N + 0.5 or the
// boolean (N / 4) % 2 == 0, and its option writes element N / 4 of the
// variables of that type.
inline constexpr int toml_table_count = 100;
inline constexpr int toml_keys_per_table = 1000;
inline constexpr int toml_key_count = toml_table_count * toml_keys_per_table;
inline constexpr std::size_t toml_per_type = toml_key_count / 4;
std::string toml_table_name(int table);
std::string toml_key_name(int key);
const std::string& toml_text();
// A bool the libraries can write through a bool*, which std::vector<bool>
// does not give.
struct flag {
  bool value = false;
};
// The variables of the TOML case, 25,000 of each type: every timed
// iteration starts from new ones.
struct toml_settings {
  std::vector<std::string> texts = std::vector<std::string>(toml_per_type);
  std::vector<int> numbers = std::vector<int>(toml_per_type);
  std::vector<double> ratios = std::vector<double>(toml_per_type);
  std::vector<flag> switches = std::vector<flag>(toml_per_type);
};
// Resets every variable of `settings` in place (the libraries hold their
// addresses).
void start_afresh(toml_settings& settings);
// Whether `settings` holds every value of the TOML text.
bool is_toml_result(const toml_settings& settings);

// The help case: 100 int options "option-number-K" with the same help
// paragraph, which wraps over two lines at 80 columns.
inline constexpr int help_option_count = 100;
std::string help_option_name(int index);
inline constexpr const char* help_paragraph =
    "Sets the size of the buffer that is used while reading the input files. Larger buffers use "
    "more memory but need fewer reads from the disk.";
// Whether `text` lists every help option in order, each written with two
// dashes and followed by the whole paragraph (wrapped anywhere between
// words), and holds no option twice.
bool is_help_text(const std::string& text);

// The sizes of the sized cases.
inline constexpr std::array<long, 4> many_tokens_sizes = {1000, 10000, 100000, 1000000};
inline constexpr std::array<long, 3> many_options_sizes = {10, 100, 1000};

// One library's implementation of the cases; a case a library does not have
// (cxxopts reads no configuration files, getopt_long declares nothing and
// prints no help, and argvane built without TOML reads no TOML) is null. Every timed case checks
// one run before timing and the last timed run after it, and reports a wrong result with
// SkipWithError, which bench/run.sh turns into a failure. The program's
// variables start afresh before every timed iteration: outside the timing in
// the sized cases and the configuration case (freeing what the last
// iteration stored is the program's work, not the library's), inside it in
// the typical cases, where it costs less than pausing the timer.
struct library_cases {
  const char* library;
  void (*typical_declare_parse)(benchmark::State&);
  void (*typical_parse_store)(benchmark::State&);
  void (*many_tokens)(benchmark::State&, long token_count);
  void (*many_options)(benchmark::State&, long declared_count);
  void (*config_file)(benchmark::State&);
  void (*toml_file)(benchmark::State&);
  void (*help_text)(benchmark::State&);
  // One whole start of the many-tokens program, declaring included: parse,
  // store and notify `command_line` into `settings`. The peak memory
  // measure (peak_memory.cpp) runs it once in a fresh process.
  void (*file_list_program)(const argument_vector& command_line, file_list_settings& settings);
};

// Registers every case of one library under "<case>/<library>", or
// "<case>/<size>/<library>" for a sized case; returns true, so that a case
// file can register from the initialiser of a namespace-scope constant.
bool register_cases(const library_cases& cases);

// The cases registered for `library`, or null.
const library_cases* find_cases(const std::string& library);

}  // namespace comparison
