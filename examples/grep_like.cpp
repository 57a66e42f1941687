// grep_like: the options of a grep-like tool, every rule said where the
// option is declared: a required pattern, a range, choices, value names, an
// optional value, a counter, an option that needs another and two that
// exclude each other. Prints the settings it read.
//   grep_like -e TODO -i --color -vv src/main.cpp
#include <iostream>
#include <string>
#include <vector>

#include "zorvat/argvane.hpp"

namespace argvane = zorvat::argvane;

int main(int argc, char* argv[]) {
  std::vector<std::string> patterns;
  std::vector<std::string> files;
  std::string color;
  std::string label;
  int max_count = 0;
  unsigned verbosity = 0;
  bool ignore_case = false;

  // clang-format off
  argvane::options_description desc("Options");
  desc.add_options()
      ("help,h", "show this help")
      ("regexp,e", argvane::value(&patterns)->value_name("PATTERN")->required(),
       "a pattern to look for (repeatable)")
      ("ignore-case,i", argvane::bool_switch(&ignore_case), "ignore case")
      ("max-count,m", argvane::value(&max_count)->value_name("NUM")->range(1, 100),
       "stop after NUM matching lines")
      ("color", argvane::value(&color)->value_name("WHEN")->set_default("never")
                    ->implicit_value("always")->choices({"never", "always", "auto"}),
       "colour the matches: never, always or auto")
      ("with-filename,H", argvane::bool_switch(), "print the file name of each match")
      ("label", argvane::value(&label)->value_name("TEXT")->needs("with-filename"),
       "the name shown for standard input")
      ("quiet,q", argvane::bool_switch()->excludes("verbose"), "print nothing")
      ("verbose,v", argvane::count_switch(&verbosity), "say more (repeatable)");
  argvane::options_description all;  // the help shows desc, without the files
  all.add(desc).add_options()("file", argvane::value(&files)->value_name("FILE"), "");
  argvane::positional_options_description positional;
  positional.add("file", -1);
  // clang-format on

  argvane::variables_map vm;
  try {
    argvane::store(
        argvane::command_line_parser(argc, argv).options(all).positional(positional).run(), vm);
    if (vm.count("help") != 0) {
      std::cout << argvane::usage("grep_like", all, &positional) << '\n' << desc;
      return 0;
    }
    argvane::notify(vm);
  } catch (const argvane::error& failure) {
    std::cerr << "grep_like: " << argvane::diagnostic(failure, &all) << '\n'
              << argvane::usage("grep_like", all, &positional);
    return 2;
  }

  std::cout << patterns.size() << " pattern(s), " << files.size() << " file(s), colour " << color
            << ", verbosity " << verbosity << (ignore_case ? ", ignoring case" : "")
            << (max_count > 0 ? ", at most " + std::to_string(max_count) + " lines" : "") << '\n';
  return 0;
}
