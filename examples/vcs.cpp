// vcs: a git-like tool with subcommands, run by argvane::program. Global
// options come before the command, each command has options of its own,
// "remote" has commands of its own, and every level answers --help. Two
// hidden options write its manual page and a Markdown page.
//   vcs -C src --verbose commit -a -m "fix the build"
//   vcs remote add origin https://example.org/vcs.git
//   vcs help remote add
//   vcs --manual > vcs.1
#include <iostream>
#include <string>
#include <vector>

#include "zorvat/argvane.hpp"

namespace argvane = zorvat::argvane;

namespace {

// clang-format off
void declare(argvane::command_set& commands) {
  commands.options().add_options()
      ("directory,C", argvane::value<std::string>()->set_default(".")
                          ->value_hint(argvane::value_kind::directory),
       "run as if started in DIR")
      ("verbose,v", "say what is done")
      ("completion", argvane::value<std::string>()->choices({"bash", "zsh", "fish"})
                         ->value_name("SHELL"),
       "print the completion script for SHELL and exit");

  argvane::subcommand& commit = commands.add_subcommand("commit", "record the changes").alias("ci");
  commit.options().add_options()
      ("message,m", argvane::value<std::string>()->value_hint(argvane::value_kind::none)
                        ->required(),
       "the commit message")
      ("all,a", "take every changed file");

  argvane::subcommand& remote = commands.add_subcommand("remote", "manage the remote repositories");
  argvane::subcommand& add = remote.add_subcommand("add", "add a remote NAME at URL");
  add.options().add_options()
      ("name", argvane::value<std::string>()->value_hint(argvane::value_kind::none)->required(),
       "the remote's name")
      ("url", argvane::value<std::string>()->value_hint(argvane::value_kind::none)->required(),
       "where it is");
  add.positional().add("name", 1).add("url", 1);

  argvane::subcommand& help = commands.add_subcommand("help", "show the help of a command");
  help.options().add_options()
      ("topic", argvane::value<std::vector<std::string>>()->value_hint(argvane::value_kind::none),
       "the command, e.g. remote add");
  help.positional().add("topic", -1);

  // Hidden: help, and the pages they print, leave them out.
  commands.options().add_options()
      ("manual", argvane::bool_switch()->hidden(), "print the manual page and exit")
      ("markdown", argvane::bool_switch()->hidden(), "print the help as Markdown and exit");
}
// clang-format on

// The shell that --completion names; its choices are these three.
argvane::shell shell_named(const std::string& name) {
  if (name == "zsh") return argvane::shell::zsh;
  if (name == "fish") return argvane::shell::fish;
  // Bash is also the fall-through, so a shell added to the choices of --completion needs its own
  // line above, or it would get the bash script.
  return argvane::shell::bash;
}

// Returns the exit status 2, so that a caller can report and leave in one statement.
int refuse(const std::string& problem) {
  std::cerr << "vcs: " << problem << '\n';
  return 2;
}

// Runs the command the values name; returns the exit status.
int run(const argvane::command_set& commands, const argvane::command_values& values) {
  const argvane::variables_map& global = values.global;
  const argvane::variables_map& options = values.command_options;

  // zsh: vcs --completion zsh > ~/.zfunc/_vcs
  if (global.count("completion") != 0) {
    argvane::write_completion(std::cout, shell_named(global["completion"].as<std::string>()),
                              commands);
    return 0;
  }
  // man -l <(vcs --manual); vcs --markdown > vcs.md
  if (global["manual"].as<bool>()) {
    argvane::manual_page page;
    page.date = "2027-01-03";
    page.version = "1.0";
    page.summary = "a version control tool with commands";
    page.description =
        "vcs records changes and manages remote repositories.\n"
        "Every command answers --help; vcs help COMMAND shows the same.";
    argvane::write_manual(std::cout, commands, page);
    return 0;
  }
  if (global["markdown"].as<bool>()) {
    argvane::write_markdown(std::cout, commands);
    return 0;
  }
  const std::vector<std::string>& command = values.command;
  if (command.empty()) return refuse("name a command (vcs --help lists them)");
  const auto& directory = global["directory"].as<std::string>();
  if (global.count("verbose") != 0) std::cout << "in " << directory << ":\n";
  if (command == std::vector<std::string>{"commit"}) {
    std::cout << "commit" << (options.count("all") != 0 ? " (every changed file)" : "") << ": "
              << options["message"].as<std::string>() << '\n';
  } else if (command == std::vector<std::string>{"remote", "add"}) {
    std::cout << "remote " << options["name"].as<std::string>() << " is now "
              << options["url"].as<std::string>() << '\n';
  } else if (command == std::vector<std::string>{"help"}) {
    std::vector<std::string> topic;
    if (options.count("topic") != 0) topic = options["topic"].as<std::vector<std::string>>();
    std::cout << commands.help_for(topic);
  } else {
    return refuse("name a command of remote: vcs help remote");
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  argvane::command_set commands("vcs");
  declare(commands);
  argvane::command_values values;
  // --completion needs no command, so a command line may name none.
  if (auto status = argvane::program().optional_command().run(argc, argv, commands, values)) {
    return *status;
  }
  try {
    return run(commands, values);
  } catch (const argvane::error& failure) {  // help_for of a topic that names no command
    std::cerr << "vcs: " << argvane::diagnostic(failure) << '\n';
    return 2;
  }
}
