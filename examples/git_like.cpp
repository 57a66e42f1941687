// git_like: a git-like tool written with argvane::program, which gives every
// level -h/--help, the top level --version, reads ~/.toolrc (its [log]
// section sets the log command's options) and TOOL_DIR, and reports errors
// with the usage line of the command they concern
// (bench/compile/cli11_git_like.cpp is the same tool in CLI11).
//   git_like -vv --git-dir /srv/repo.git clone https://example.org/r.git --depth 1
//   git_like log -n 5 --oneline
#include <cstdlib>
#include <iostream>
#include <string>

#include "zorvat/argvane.hpp"

namespace argvane = zorvat::argvane;

int main(int argc, char* argv[]) {
  argvane::command_set commands("git_like");  // clang-format off
  commands.options().add_options()
      ("verbose,v", argvane::count_switch(), "say more (repeatable)")
      ("git-dir", argvane::value<std::string>()->value_name("DIR")->set_default(".git")
                      ->env("TOOL_DIR"), "where the repository is");
  argvane::subcommand& clone = commands.add_subcommand("clone", "copy a repository");
  clone.options().add_options()
      ("url", argvane::value<std::string>()->required(), "the repository to copy")
      ("depth", argvane::value<int>()->value_name("N")->set_default(0), "copy the last N commits");
  clone.positional().add("url", 1);
  commands.add_subcommand("commit", "record the changes").options().add_options()
      ("message,m", argvane::value<std::string>()->value_name("MSG")->required(), "the message")
      ("amend", argvane::bool_switch(), "replace the last commit");
  commands.add_subcommand("log", "show the history").options().add_options()
      ("max-count,n", argvane::value<int>()->value_name("N")->set_default(10), "show N commits")
      ("oneline", argvane::bool_switch(), "one line per commit");  // clang-format on

  const char* home = std::getenv("HOME");
  argvane::command_values values;
  if (auto status = argvane::program()
                        .version("1.0")
                        .config_file(std::string(home != nullptr ? home : ".") + "/.toolrc")
                        .run(argc, argv, commands, values)) {
    return *status;
  }
  const argvane::variables_map& options = values.command_options;
  std::cout << "verbosity " << values.global["verbose"].as<unsigned>() << ", git dir "
            << values.global["git-dir"].as<std::string>() << ", " << values.command[0];
  if (values.command[0] == "clone") {
    std::cout << " " << options["url"].as<std::string>() << " depth " << options["depth"].as<int>();
  } else if (values.command[0] == "commit") {
    std::cout << " \"" << options["message"].as<std::string>() << "\""
              << (options["amend"].as<bool>() ? " amend" : "");
  } else {
    std::cout << " " << options["max-count"].as<int>()
              << (options["oneline"].as<bool>() ? " oneline" : "");
  }
  std::cout << '\n';
  return 0;
}
