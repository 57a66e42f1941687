// vcs: a git-like tool with subcommands. Global options come before the
// command, each command has options of its own, and "remote" has commands
// of its own.
//   vcs -C src --verbose commit -a -m "fix the build"
//   vcs remote add origin https://example.org/vcs.git
//   vcs help remote add
#include <iostream>
#include <string>
#include <vector>

#include "zorvat/argvane.hpp"

namespace argvane = zorvat::argvane;

namespace {

// clang-format off
void declare(argvane::command_set& commands) {
  // These options end up in the global map in run(). The default "." lets run() read "directory"
  // without checking first that it was given.
  commands.options().add_options()
      ("directory,C", argvane::value<std::string>()->set_default(".")
                          ->value_hint(argvane::value_kind::directory),
       "run as if started in DIR")
      ("verbose,v", "say what is done")
      ("completion", argvane::value<std::string>()->choices({"bash", "zsh", "fish"})
                         ->value_name("SHELL"),
       "print the completion script for SHELL and exit");

  // Kept as a reference so that the options below are added to the command inside the set, not to
  // a copy.
  argvane::subcommand& commit = commands.add_subcommand("commit", "record the changes");
  commit.options().add_options()
      ("message,m", argvane::value<std::string>()->value_hint(argvane::value_kind::none),
       "the commit message")
      ("all,a", "take every changed file");

  argvane::subcommand& remote = commands.add_subcommand("remote", "manage the remote repositories");
  argvane::subcommand& add = remote.add_subcommand("add", "add a remote NAME at URL");
  add.options().add_options()
      ("name", argvane::value<std::string>()->value_hint(argvane::value_kind::none),
       "the remote's name")
      ("url", argvane::value<std::string>()->value_hint(argvane::value_kind::none), "where it is");
  // The order matters: the first word fills "name" and the second "url", one word each.
  add.positional().add("name", 1).add("url", 1);

  argvane::subcommand& help = commands.add_subcommand("help", "show the help of a command");
  help.options().add_options()
      ("topic", argvane::value<std::vector<std::string>>()->value_hint(argvane::value_kind::none),
       "the command, e.g. remote add");
  // With no limit on the count, "vcs help remote add" gathers the topic {"remote", "add"}.
  help.positional().add("topic", -1);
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

// Runs the command the result names; returns the exit status.
int run(const argvane::command_set& commands, const argvane::command_parse_result& parsed) {
  // Global options and the command's own are stored in separate maps, so a name looked up in one
  // is not answered by the other.
  argvane::variables_map global;
  argvane::store(parsed.global, global);
  argvane::variables_map options;
  argvane::store(parsed.command_options, options);
  argvane::notify(global);
  argvane::notify(options);

  // zsh: vcs --completion zsh > ~/.zfunc/_vcs
  if (global.count("completion") != 0) {
    // This comes before the check for an empty command, because "vcs --completion zsh" names none.
    argvane::write_completion(std::cout, shell_named(global["completion"].as<std::string>()),
                              commands);
    return 0;
  }
  const std::vector<std::string>& command = parsed.command;
  if (command.empty()) {
    std::cerr << "vcs: name a command\n" << commands;
    return 2;
  }
  const auto& directory = global["directory"].as<std::string>();
  if (global.count("verbose") != 0) std::cout << "in " << directory << ":\n";
  // The whole path of names is compared, so "remote add" matches only as the two elements "remote"
  // and "add", in that order.
  if (command == std::vector<std::string>{"commit"}) {
    // The message is not declared as required, so its presence is checked here, before the value
    // is read below.
    if (options.count("message") == 0) return refuse("commit needs a message (-m TEXT)");
    std::cout << "commit" << (options.count("all") != 0 ? " (every changed file)" : "") << ": "
              << options["message"].as<std::string>() << '\n';
  } else if (command == std::vector<std::string>{"remote", "add"}) {
    if (options.count("url") == 0) return refuse("remote add needs a NAME and a URL");
    std::cout << "remote " << options["name"].as<std::string>() << " is now "
              << options["url"].as<std::string>() << '\n';
  } else if (command == std::vector<std::string>{"help"}) {
    std::vector<std::string> topic;
    // For a plain "vcs help" the topic stays empty, and help_for() receives an empty path.
    if (options.count("topic") != 0) topic = options["topic"].as<std::vector<std::string>>();
    std::cout << commands.help_for(topic);
  } else {
    // Of the declared commands, only "remote" without a command of its own gets here.
    return refuse("name a command of remote: vcs help remote");
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  argvane::command_set commands("vcs");
  declare(commands);
  try {
    // Parsing happens inside the try block too, so argvane errors from it and from the store and
    // notify calls in run() reach the same handler and end with status 2.
    return run(commands, argvane::parse_command_line(argc, argv, commands));
  } catch (const argvane::error& failure) {
    std::cerr << "vcs: " << argvane::diagnostic(failure) << '\n';
    return 2;
  }
}
