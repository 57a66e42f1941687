// The completion scripts of every input of completion_fuzz's corpus and
// regressions (completion_scripts.hpp), each written to a scratch file and
// read by its shell without running it (bash -n, zsh -n, fish -n): hostile
// names and texts must leave the scripts well formed. One test per shell;
// a shell that is not installed is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "completion_scripts.hpp"
#include "fuzz_scene.hpp"
#include "support/shell_completion.hpp"

namespace {

namespace fs = std::filesystem;
namespace po = zorvat::argvane;

const fs::path fuzz_folder = fs::path(__FILE__).parent_path();

// The files of the corpus and the regressions, in name order.
std::vector<fs::path> inputs() {
  std::vector<fs::path> found;
  for (const char* folder : {"corpus", "regressions"}) {
    const fs::path directory = fuzz_folder / folder / "completion_fuzz";
    if (!fs::is_directory(directory)) continue;
    for (const auto& entry : fs::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && name.front() != '.') found.push_back(entry.path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class completion_shells : public testing::TestWithParam<po::shell> {};

TEST_P(completion_shells, read_the_scripts_of_every_input) {
  const std::string shell = argvane_fuzz::shell_name(GetParam());
  if (!argvane_test::shell_available(shell)) GTEST_SKIP() << shell << " is not installed";
  const argvane_test::scratch_directory scratch;
  std::vector<std::pair<std::string, fs::path>> written;  // input, script
  for (const fs::path& input : inputs()) {
    const std::string bytes = bytes_of(input);
    const auto given =
        argvane_fuzz::read_scene(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const auto built = argvane_fuzz::build_program(given);
    for (const auto& script : argvane_fuzz::completion_scripts(given, *built)) {
      if (script.which != GetParam()) continue;
      const fs::path file =
          scratch.work() / ("script" + std::to_string(written.size()) + "." + shell);
      argvane_test::write_file(file, script.text);
      written.emplace_back(input.filename().string() + (script.of_commands ? " (commands)" : ""),
                           file);
    }
  }
  ASSERT_FALSE(written.empty()) << "no input in " << fuzz_folder / "corpus" / "completion_fuzz";
  // One shell process reads every script; it names those that do not parse.
  std::string driver;
  for (std::size_t index = 0; index < written.size(); ++index) {
    driver += shell + " -n " + argvane_test::sh_word(written[index].second.string()) +
              " 2>/dev/null || echo " + std::to_string(index) + "\n";
  }
  const fs::path driver_file = scratch.path() / "driver.sh";
  argvane_test::write_file(driver_file, driver);
  const fs::path output = scratch.path() / "failed.txt";
  ASSERT_TRUE(argvane_test::run_in(scratch, "sh " + argvane_test::sh_word(driver_file.string()) +
                                                " >" + argvane_test::sh_word(output.string())));
  std::ifstream failed(output);
  std::size_t index = 0;
  while (failed >> index) {
    ADD_FAILURE() << shell << " -n refuses the script of " << written.at(index).first << ":\n"
                  << argvane_test::read_file(written.at(index).second);
  }
}

INSTANTIATE_TEST_SUITE_P(shells, completion_shells,
                         testing::Values(po::shell::bash, po::shell::zsh, po::shell::fish),
                         [](const testing::TestParamInfo<po::shell>& parameter) {
                           return std::string(argvane_fuzz::shell_name(parameter.param));
                         });

}  // namespace
