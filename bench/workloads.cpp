// The shared inputs of the comparison benchmarks.
#include "workloads.hpp"

#include <random>
#include <utility>

namespace comparison {

argument_vector::argument_vector(std::vector<std::string> arguments)
    : tokens(std::move(arguments)) {
  pointers.reserve(tokens.size() + 1);
  pointers.push_back("program");
  for (const std::string& token : tokens) pointers.push_back(token.c_str());
}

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

bool is_typical_result(const typical_settings& settings) {
  const std::array<bool, 10> switches = {true, true, true,  true,  true,
                                         true, true, false, false, false};
  const std::array<int, 10> numbers = {8, 3, 5, 0, 0, 0, 30, 8080, 0, 0};
  const std::array<std::string, 5> texts = {"a.out", "json", "", "alice", ""};
  const std::array<std::vector<std::string>, 5> lists = {
      std::vector<std::string>{"include"},
      {"NAME=1"},
      {},
      {"tmp"},
      {"one.txt", "two.txt", "three.txt", "four.txt", "five.txt"}};
  return settings.switches == switches && settings.numbers == numbers && settings.texts == texts &&
         settings.lists == lists;
}

std::vector<std::string> file_list_tokens(std::size_t count) {
  std::vector<std::string> tokens;
  tokens.reserve(count + 1);
  tokens.emplace_back("--verbose");
  for (std::size_t index = 0; index < count; ++index) {
    const std::string number = std::to_string(index);
    const std::string padding(number.size() < 6 ? 6 - number.size() : 0, '0');
    tokens.push_back("dir/file_" + padding + number + ".txt");
  }
  return tokens;
}

std::string many_options_name(std::size_t index) {
  const std::string number = std::to_string(index);
  return "opt_" + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number;
}

std::vector<std::string> many_options_tokens(std::size_t option_count) {
  // A fixed engine and seed give every library, and every run, the same list.
  std::mt19937 engine(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, option_count - 1);
  std::vector<std::string> tokens;
  tokens.reserve(many_options_token_count);
  for (std::size_t index = 0; index < many_options_token_count; ++index) {
    tokens.push_back("--" + many_options_name(pick(engine)) + "=" + std::to_string(index));
  }
  return tokens;
}

std::string config_section_name(int section) { return "section" + std::to_string(section); }

std::string config_key_name(int key) { return "key" + std::to_string(key); }

const std::string& config_text() {
  // Blocks of one header and 19 key lines; sections and keys cycle, so every
  // option is set about a thousand times.
  static const std::string text = [] {
    constexpr int lines_per_block = 20;
    std::string built;
    for (int line = 0; line < config_line_count; ++line) {
      const int block = line / lines_per_block;
      const int within = line % lines_per_block;
      if (within == 0) {
        built += "[" + config_section_name(block % config_section_count) + "]\n";
      } else {
        built += config_key_name((block + within) % config_keys_per_section) + " = value_" +
                 std::to_string(line) + "\n";
      }
    }
    return built;
  }();
  return text;
}

std::string help_option_name(int index) { return "option-number-" + std::to_string(index); }

namespace {

std::string case_name(const char* case_label, const char* library) {
  return std::string(case_label) + "/" + library;
}

std::string case_name(const char* case_label, long size, const char* library) {
  return std::string(case_label) + "/" + std::to_string(size) + "/" + library;
}

}  // namespace

bool register_cases(const library_cases& cases) {
  const char* library = cases.library;
  benchmark::RegisterBenchmark(case_name("typical_declare_parse", library).c_str(),
                               cases.typical_declare_parse);
  benchmark::RegisterBenchmark(case_name("typical_parse_store", library).c_str(),
                               cases.typical_parse_store);
  for (const long size : many_tokens_sizes) {
    benchmark::RegisterBenchmark(
        case_name("many_tokens", size, library).c_str(),
        [size, run = cases.many_tokens](benchmark::State& state) { run(state, size); })
        ->Unit(benchmark::kMillisecond);
  }
  for (const long size : many_options_sizes) {
    benchmark::RegisterBenchmark(
        case_name("many_options", size, library).c_str(),
        [size, run = cases.many_options](benchmark::State& state) { run(state, size); })
        ->Unit(benchmark::kMicrosecond);
  }
  if (cases.config_file != nullptr) {
    benchmark::RegisterBenchmark(case_name("config_file", library).c_str(), cases.config_file)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark(case_name("help_text", library).c_str(), cases.help_text)
      ->Unit(benchmark::kMicrosecond);
  return true;
}

}  // namespace comparison
