// The shared inputs of the comparison benchmarks.
#include "workloads.hpp"

#include <algorithm>
#include <random>
#include <utility>

namespace comparison {

// The pointers refer to the strings in tokens, so tokens must not change once they are taken. The
// loop reads the member because the parameter has been moved from. A program name goes first, as
// in a real argv, so two arguments give three pointers.
argument_vector::argument_vector(string_list arguments) : tokens(std::move(arguments)) {
  pointers.reserve(tokens.size() + 1);
  pointers.push_back("program");
  for (const std::string& token : tokens) pointers.push_back(token.c_str());
}

// The tokens mix the usual spellings: grouped short switches (-qfr), a value in the next token (-j
// 8), after an equals sign (--level=3) or stuck to the letter (-p8080), with the positional tokens
// at the end. The list is built on the first call and lives until the program exits.
const argument_vector& typical_command_line() {
  static const argument_vector command_line({"--verbose",
                                             "-qfr",
                                             "-n",
                                             "--all",
                                             "-j",
                                             "8",
                                             "--level=3",
                                             "--depth",
                                             "5",
                                             "-p8080",
                                             "--output=a.out",
                                             "-u",
                                             "alice",
                                             "--format=json",
                                             "-I",
                                             "include",
                                             "-DNAME=1",
                                             "--exclude=tmp",
                                             "--timeout=30",
                                             "--color",
                                             "one.txt",
                                             "two.txt",
                                             "three.txt",
                                             "four.txt",
                                             "five.txt"});
  return command_line;
}

// Swapping with a temporary also releases each list's memory, which clear() would keep, so every
// pass allocates again. The outer vector is untouched, so options bound to its elements stay
// valid.
void start_afresh(std::vector<string_list>& lists) {
  for (string_list& list : lists) string_list().swap(list);
}

// The positions follow the order of the declaration tables. The seven true switches are --verbose,
// the three letters of -qfr, -n, --all and --color; whatever the command line leaves out must
// still be 0, empty or false. A change to the typical command line needs a matching change here.
bool is_typical_result(const typical_settings& settings) {
  const std::array<bool, 10> switches = {true, true, true,  true,  true,
                                         true, true, false, false, false};
  const std::array<int, 10> numbers = {8, 3, 5, 0, 0, 0, 30, 8080, 0, 0};
  const std::array<std::string, 5> texts = {"a.out", "json", "", "alice", ""};
  const std::array<string_list, 5> lists = {
      string_list{"include"},
      {"NAME=1"},
      {},
      {"tmp"},
      {"one.txt", "two.txt", "three.txt", "four.txt", "five.txt"}};
  return settings.switches == switches && settings.numbers == numbers && settings.texts == texts &&
         settings.lists == lists;
}

// Returns count + 1 tokens, the switch and then the names. Index 42 becomes "dir/file_000042.txt".
string_list file_list_tokens(std::size_t count) {
  string_list tokens;
  tokens.reserve(count + 1);
  tokens.emplace_back("--verbose");
  for (std::size_t index = 0; index < count; ++index) {
    const std::string number = std::to_string(index);
    // The test guards an unsigned subtraction: a number of more than six digits gets no padding
    // instead of a huge wrapped length.
    const std::string padding(number.size() < 6 ? 6 - number.size() : 0, '0');
    tokens.push_back("dir/file_" + padding + number + ".txt");
  }
  return tokens;
}

// The first token must be the switch, and it is checked to exist before begin() + 1 skips it. The
// equal() with both ends given also compares lengths, so a missing, extra or reordered file name
// fails.
bool is_file_list_result(const file_list_settings& settings, const argument_vector& command_line) {
  const string_list& given = command_line.arguments();
  return settings.verbose && !given.empty() && given.front() == "--verbose" &&
         std::equal(settings.files.begin(), settings.files.end(), given.begin() + 1, given.end());
}

// Index 7 gives "opt_0007". Numbers of more than four digits are written in full, and the test
// keeps the unsigned subtraction from wrapping.
std::string many_options_name(std::size_t index) {
  const std::string number = std::to_string(index);
  return "opt_" + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number;
}

namespace {

// Calls visit(option, value) for the tokens of the many-options case, in
// order. A fixed engine and seed give every library, and every run, the same
// list.
template <class visitor>
void visit_many_options(std::size_t option_count, visitor visit) {
  // The engine is local, so each call restarts the sequence. That is what lets the token list and
  // the expected result be made by separate calls and still agree.
  std::mt19937 engine(20240611);
  // Both bounds are inclusive, hence the - 1. option_count must be at least 1, because 0 - 1 wraps
  // to the largest size_t.
  std::uniform_int_distribution<std::size_t> pick(0, option_count - 1);
  for (std::size_t index = 0; index < many_options_token_count; ++index) {
    const std::size_t option = pick(engine);
    // The value is the token's position, so no two tokens share one and a misplaced or reordered
    // value shows up in the comparison.
    visit(option, std::to_string(index));
  }
}

}  // namespace

string_list many_options_tokens(std::size_t option_count) {
  string_list tokens;
  tokens.reserve(many_options_token_count);
  visit_many_options(option_count, [&](std::size_t option, const std::string& value) {
    // Name and value share one token, so the list holds exactly many_options_token_count tokens.
    tokens.push_back("--" + many_options_name(option) + "=" + value);
  });
  return tokens;
}

// Replays the same picks and files each value under its option, in command-line order. Options
// that were never picked keep an empty list.
std::vector<string_list> many_options_result(std::size_t option_count) {
  std::vector<string_list> lists(option_count);
  visit_many_options(option_count, [&](std::size_t option, const std::string& value) {
    lists[option].push_back(value);
  });
  return lists;
}

std::string config_section_name(int section) { return "section" + std::to_string(section); }

std::string config_key_name(int key) { return "key" + std::to_string(key); }

namespace {

// Calls visit(line, section, key) for every line of the configuration text,
// with key -1 for a section header.
template <class visitor>
void visit_config_lines(visitor visit) {
  // Blocks of one header and 19 key lines; sections and keys cycle, so every
  // option is set about a thousand times.
  constexpr int lines_per_block = 20;
  for (int line = 0; line < config_line_count; ++line) {
    const int block = line / lines_per_block;
    const int within = line % lines_per_block;
    const int section = block % config_section_count;
    visit(line, section, within == 0 ? -1 : (block + within) % config_keys_per_section);
  }
}

// Values are numbered by line, so each one tells which line it came from, and a library that keeps
// the wrong occurrence is caught.
std::string config_value(int line) { return "value_" + std::to_string(line); }

}  // namespace

// The text is built on the first call. Callers take the reference before their timing loop, so
// that building it is not measured.
const std::string& config_text() {
  static const std::string text = [] {
    std::string built;
    visit_config_lines([&](int line, int section, int key) {
      if (key < 0) {
        built += "[" + config_section_name(section) + "]\n";
      } else {
        built += config_key_name(key) + " = " + config_value(line) + "\n";
      }
    });
    return built;
  }();
  return text;
}

// With first_only each option keeps just its earliest value, for a library that ignores later
// lines; otherwise all its values are kept in file order. Options lie section by section, so an
// option's place is section * config_keys_per_section + key, the layout the cases must bind to.
std::vector<string_list> config_result(bool first_only) {
  std::vector<string_list> lists(config_option_count);
  visit_config_lines([&](int line, int section, int key) {
    if (key < 0) return;
    string_list& list = lists[static_cast<std::size_t>(section * config_keys_per_section + key)];
    if (!first_only || list.empty()) list.push_back(config_value(line));
  });
  return lists;
}

std::string toml_table_name(int table) { return "table" + std::to_string(table); }

std::string toml_key_name(int key) { return "key" + std::to_string(key); }

const std::string& toml_text() {
  static const std::string text = [] {
    std::string built;
    for (int table = 0; table < toml_table_count; ++table) {
      built += "[" + toml_table_name(table) + "]\n";
      for (int key = 0; key < toml_keys_per_table; ++key) {
        // The number runs on through all tables and its remainder by 4 picks the type. Keys 0 to 3
        // are written as "value_0", 1, 2.5 and true. The declarations and is_toml_result use the
        // same rule, so the three must change together.
        const int number = table * toml_keys_per_table + key;
        const std::string written = std::to_string(number);
        built += toml_key_name(key) + " = ";
        switch (number % 4) {
          case 0:
            built += "\"value_" + written + "\"\n";
            break;
          case 1:
            built += written + "\n";
            break;
          case 2:
            built += written + ".5\n";
            break;
          default:
            // Switches alternate by their index within the type: number 3 has index 0 and is true,
            // number 7 has index 1 and is false.
            built += (number / 4) % 2 == 0 ? "true\n" : "false\n";
        }
      }
    }
    return built;
  }();
  return text;
}

// The texts give up their memory as the lists above do, while the other values are overwritten in
// place. No vector changes size, so bound variables keep their addresses.
void start_afresh(toml_settings& settings) {
  for (std::string& text : settings.texts) std::string().swap(text);
  std::fill(settings.numbers.begin(), settings.numbers.end(), 0);
  std::fill(settings.ratios.begin(), settings.ratios.end(), 0.0);
  std::fill(settings.switches.begin(), settings.switches.end(), flag());
}

// Each index stands for four keys in a row: index 1 covers numbers 4 to 7 and expects "value_4",
// 5, 6.5 and false. Halves are exact in a double, so the ratios can be compared without a
// tolerance.
bool is_toml_result(const toml_settings& settings) {
  for (std::size_t index = 0; index < toml_per_type; ++index) {
    const std::size_t number = index * 4;
    if (settings.texts[index] != "value_" + std::to_string(number) ||
        settings.numbers[index] != static_cast<int>(number + 1) ||
        settings.ratios[index] != static_cast<double>(number + 2) + 0.5 ||
        settings.switches[index].value != (index % 2 == 0)) {
      return false;
    }
  }
  return true;
}

std::string help_option_name(int index) { return "option-number-" + std::to_string(index); }

namespace {

// `text` with every run of blanks and line breaks made one space.
std::string single_spaced(const std::string& text) {
  // Blanks at the start are dropped, while a run at the end leaves one space. This makes help
  // texts comparable however a library indents and wraps them.
  std::string flat;
  flat.reserve(text.size());
  for (const char character : text) {
    const bool blank = character == ' ' || character == '\n' || character == '\t';
    if (!blank) {
      flat.push_back(character);
    } else if (!flat.empty() && flat.back() != ' ') {
      flat.push_back(' ');
    }
  }
  return flat;
}

}  // namespace

// Walks through the flattened text once, with `at` moving only forward, so the options must appear
// in index order, each followed by its whole paragraph. The paragraph itself is not flattened and
// must therefore already be single-spaced to be found.
bool is_help_text(const std::string& text) {
  const std::string flat = single_spaced(text);
  const std::string paragraph = help_paragraph;
  const std::string any_option = "--option-number-";
  std::size_t at = 0;
  for (int index = 0; index < help_option_count; ++index) {
    // The space at the end keeps "--option-number-1" from matching the start of
    // "--option-number-10".
    const std::string option = "--" + help_option_name(index) + " ";
    at = flat.find(option, at);
    if (at == std::string::npos) return false;
    at += option.size();
    const std::size_t described = flat.find(paragraph, at);
    const std::size_t next_option = flat.find(any_option, at);
    // The paragraph must come before the next option, or it belongs to that one. After the last
    // option next_option is npos, the largest size_t, so the comparison passes.
    if (described == std::string::npos || described > next_option) return false;
    at = described + paragraph.size();
  }
  // Another option after the last expected one makes the text wrong.
  return flat.find(any_option, at) == std::string::npos;
}

namespace {

// The vector is created on first use because register_cases runs while other files' globals are
// being initialized, in an order that is not fixed between files. A plain global here might not
// exist yet.
std::vector<library_cases>& registered_libraries() {
  static std::vector<library_cases> libraries;
  return libraries;
}

std::string case_name(const char* case_label, const char* library) {
  return std::string(case_label) + "/" + library;
}

std::string case_name(const char* case_label, long size, const char* library) {
  return std::string(case_label) + "/" + std::to_string(size) + "/" + library;
}

}  // namespace

// Stores a copy of the cases for find_cases and registers a benchmark for each timed entry that is
// not null. file_list_program is not registered; it is reached through the stored copy. The true
// result only serves to initialize a global in the caller.
bool register_cases(const library_cases& cases) {
  registered_libraries().push_back(cases);
  const char* library = cases.library;
  if (cases.typical_declare_parse != nullptr) {
    benchmark::RegisterBenchmark(case_name("typical_declare_parse", library).c_str(),
                                 cases.typical_declare_parse);
  }
  if (cases.typical_parse_store != nullptr) {
    benchmark::RegisterBenchmark(case_name("typical_parse_store", library).c_str(),
                                 cases.typical_parse_store);
  }
  if (cases.many_tokens != nullptr) {
    // One benchmark is registered per size. The lambda holds the size and the function by value
    // because it runs long after this loop has ended.
    for (const long size : many_tokens_sizes) {
      benchmark::RegisterBenchmark(
          case_name("many_tokens", size, library).c_str(),
          [size, run = cases.many_tokens](benchmark::State& state) { run(state, size); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  if (cases.many_options != nullptr) {
    for (const long size : many_options_sizes) {
      benchmark::RegisterBenchmark(
          case_name("many_options", size, library).c_str(),
          [size, run = cases.many_options](benchmark::State& state) { run(state, size); })
          ->Unit(benchmark::kMicrosecond);
    }
  }
  if (cases.config_file != nullptr) {
    benchmark::RegisterBenchmark(case_name("config_file", library).c_str(), cases.config_file)
        ->Unit(benchmark::kMillisecond);
  }
  if (cases.toml_file != nullptr) {
    benchmark::RegisterBenchmark(case_name("toml_file", library).c_str(), cases.toml_file)
        ->Unit(benchmark::kMillisecond);
  }
  if (cases.help_text != nullptr) {
    benchmark::RegisterBenchmark(case_name("help_text", library).c_str(), cases.help_text)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}

// Compares names by content and returns null for an unknown one. The pointer refers into the
// vector, so a later register_cases call may leave it dangling.
const library_cases* find_cases(const std::string& library) {
  for (const library_cases& cases : registered_libraries()) {
    if (library == cases.library) return &cases;
  }
  return nullptr;
}

}  // namespace comparison
