// handle_command_line(): what it writes where and what it returns for a run
// that goes on, asks for help, or fails, and what it leaves in the map.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zorvat/argvane/program.hpp"
#include "zorvat/argvane/typed_value.hpp"

namespace po = zorvat::argvane;

namespace {

// Declares a small tool and catches what handle_command_line() writes to
// std::cout and std::cerr.
class program : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the string streams already exist when their
  // buffers are handed to std::cout and std::cerr.
  program() {
    // The hidden file option is left out of the help text but still appears in the usage line, as
    // FILE.
    options.add_options()                                                         //
        ("help,h", "show this help")                                              //
        ("level,l", po::value(&level)->value_name("N")->range(1, 9), "how hard")  //
        ("name", po::value(&name)->required(), "who")                             //
        ("file", po::value(&files)->value_name("FILE")->hidden(), "a file to read");
    positional.add("file", -1);
    saved_out = std::cout.rdbuf(out.rdbuf());
    saved_err = std::cerr.rdbuf(err.rdbuf());
  }
  ~program() override {
    // The old buffers go back here, before the members are destroyed; otherwise std::cout and
    // std::cerr would point into streams that no longer exist.
    std::cout.rdbuf(saved_out);
    std::cerr.rdbuf(saved_err);
  }

  // The array has no closing null pointer, so the count is its only bound. An empty list passes a
  // count of 0, meaning that there is not even a program name.
  std::optional<int> run(std::vector<const char*> arguments) {
    return po::handle_command_line(static_cast<int>(arguments.size()), arguments.data(), options,
                                   positional, map);
  }

  // Zero lies outside the declared range of 1 to 9, so finding it after a run shows that nothing
  // was written.
  int level = 0;
  std::string name;
  std::vector<std::string> files;
  po::options_description options{"Options"};
  po::positional_options_description positional;
  po::variables_map map;
  std::ostringstream out;
  std::ostringstream err;
  std::streambuf* saved_out = nullptr;
  std::streambuf* saved_err = nullptr;
};

// The required --name stands without brackets, and the dots after FILE come from the unlimited
// positional name.
const std::string tool_usage = "usage: tool [-h] [-l N] --name arg FILE...\n";

TEST_F(program, a_good_command_line_notifies_and_goes_on) {
  // An empty optional tells the caller to go on, while a number is the exit code to return.
  EXPECT_EQ(run({"/usr/bin/tool", "--name", "ann", "-l", "3", "a.txt", "b.txt"}), std::nullopt);
  EXPECT_EQ(name, "ann");
  EXPECT_EQ(level, 3);
  EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(map["level"].as<int>(), 3);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
}

// Help wins over a missing required option: notify() is not called, so no
// variable is written either.
TEST_F(program, help_prints_usage_and_the_help_text_and_returns_0) {
  EXPECT_EQ(run({"tool", "-h", "-l", "4"}), 0);
  EXPECT_EQ(out.str(), tool_usage + "\n" +
                           "Options:\n"
                           "  -h [ --help ]         show this help\n"
                           "  -l [ --level ] N      how hard\n"
                           "  --name arg            who\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(level, 0);
}

TEST_F(program, errors_print_the_diagnostic_and_the_usage_line_and_return_2) {
  struct error_case {
    std::vector<const char*> arguments;
    std::string message;
  };
  // Only the last part of the program path is shown, with either kind of slash, and a missing or
  // empty path becomes "program". A bad value is reported at its option: 12 is argument 4, but the
  // message names argument 3, where -l stands.
  const std::vector<error_case> cases = {
      {{"C:\\tools\\tool.exe", "a.txt"}, "tool.exe: missing required option '--name'\n"},
      {{"./tool", "--name", "x", "--levle", "2"},
       "tool: unknown option levle (command line argument 3); did you mean '--level'?\n"},
      {{"tool", "--name", "x", "-l", "12"},
       "tool: in option 'level': value 12 out of range [1, 9] (command line argument 3)\n"},
      {{}, "program: missing required option '--name'\n"},
      {{""}, "program: missing required option '--name'\n"},
  };
  for (const error_case& tried : cases) {
    SCOPED_TRACE(tried.message);
    // The rows share one fixture, so old output and stored values must go first; a name stored by
    // one row could satisfy the required option in a later one.
    out.str("");
    err.str("");
    map.clear();
    EXPECT_EQ(run(tried.arguments), 2);
    // The expected name is the text before the first colon, so no row may use a name with a colon
    // in it.
    const std::string program_name = tried.message.substr(0, tried.message.find(':'));
    EXPECT_EQ(err.str(), tried.message + "usage: " + program_name +
                             tool_usage.substr(std::string("usage: tool").size()));
    EXPECT_EQ(out.str(), "");
  }
}

// A "help" switch has the default false: only giving it asks for help.
TEST(program_alone, a_help_switch_asks_only_when_given_and_other_exceptions_pass) {
  bool help = false;
  po::options_description options;
  options.add_options()                                   //
      ("help", po::bool_switch(&help), "show this help")  //
      ("fail", po::value<int>()->set_notify_callback([](const int&) {
        throw std::runtime_error("callback failed");
      }),
       "a callback that throws");
  std::ostringstream out;
  // There is no fixture here, so the redirection is done and undone by hand.
  std::streambuf* const saved_out = std::cout.rdbuf(out.rdbuf());
  const char* plain[] = {"tool"};
  const char* asking[] = {"tool", "--help"};
  const char* failing[] = {"tool", "--fail", "1"};
  // The switch is stored as false even when not given, so its mere presence in the map must not
  // count as asking.
  EXPECT_EQ(po::handle_command_line(1, plain, options), std::nullopt);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(po::handle_command_line(2, asking, options), 0);
  EXPECT_EQ(
      out.str(), "usage: tool [--help] [--fail arg]\n\n" + [&] {
        std::ostringstream help_text;
        help_text << options;
        return help_text.str();
      }());
  // The buffer is restored before the string stream goes out of scope.
  std::cout.rdbuf(saved_out);
  // An exception of the callback's own type reaches the caller and is not turned into return code
  // 2.
  EXPECT_THROW(po::handle_command_line(3, failing, options), std::runtime_error);
}

}  // namespace
