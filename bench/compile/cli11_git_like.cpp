// The git-like tool of examples/git_like.cpp written with CLI11, for
// comparing how long the two are: the same options, commands, sources and
// settings line.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>
#include <string>

// Binds local variables to the global options and to the clone, commit and log commands, lets
// CLI11 fill them, and prints the outcome on one line. A variable that no source sets keeps its
// initial value, and all of them must live until parsing is done, since the app refers to them.
int main(int argc, char* argv[]) {
  int verbosity = 0;
  std::string git_dir = ".git";
  std::string url;
  int depth = 0;
  std::string message;
  bool amend = false;
  int max_count = 10;
  bool oneline = false;

  CLI::App app("Options", "git_like");
  app.set_version_flag("--version", "git_like 1.0", "print the version and exit");
  const char* home = std::getenv("HOME");
  // Building a std::string from a null pointer is undefined, so without HOME the path falls back
  // to "./.toolrc".
  app.set_config("--config", std::string(home != nullptr ? home : ".") + "/.toolrc",
                 "read a configuration file");
  app.require_subcommand(1);
  app.add_flag("-v,--verbose", verbosity, "say more (repeatable)");
  app.add_option("--git-dir", git_dir, "where the repository is")
      ->type_name("DIR")
      ->envname("TOOL_DIR")
      ->capture_default_str();
  CLI::App* clone = app.add_subcommand("clone", "copy a repository")->configurable();
  clone->add_option("url", url, "the repository to copy")->required();
  clone->add_option("--depth", depth, "copy the last N commits")
      ->type_name("N")
      ->capture_default_str();
  CLI::App* commit = app.add_subcommand("commit", "record the changes")->configurable();
  commit->add_option("-m,--message", message, "the message")->type_name("MSG")->required();
  commit->add_flag("--amend", amend, "replace the last commit");
  CLI::App* log = app.add_subcommand("log", "show the history")->configurable();
  log->add_option("-n,--max-count", max_count, "show N commits")
      ->type_name("N")
      ->capture_default_str();
  log->add_flag("--oneline", oneline, "one line per commit");

  // The macro returns from main with the app's exit code on a parse error, and also after --help
  // or --version, so the lines below run only after a full parse.
  CLI11_PARSE(app, argc, argv);
  std::cout << "verbosity " << verbosity << ", git dir " << git_dir << ", ";
  if (clone->parsed()) {
    std::cout << "clone " << url << " depth " << depth;
  } else if (commit->parsed()) {
    std::cout << "commit \"" << message << "\"" << (amend ? " amend" : "");
  } else {
    // Exactly one command is required, so this can only be log.
    std::cout << "log " << max_count << (oneline ? " oneline" : "");
  }
  std::cout << '\n';
  return 0;
}
