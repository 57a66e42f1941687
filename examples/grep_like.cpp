// grep_like: a grep-like tool whose options say their rules where they are
// declared (bench/compile/cli11_grep_like.cpp is the same tool in CLI11).
#include <iostream>
#include <string>
#include <vector>
#include "zorvat/argvane.hpp"

namespace argvane = zorvat::argvane;

// Binds most options to local variables, lets handle_command_line parse the arguments, and prints
// a summary from those variables, with no variables_map to read. The variables are declared before
// desc, which is given their addresses, so they outlive it. No file is opened or searched.
int main(int argc, char* argv[]) {
  std::vector<std::string> patterns;
  std::vector<std::string> files;
  std::string color;
  std::string label;
  // Zero means that no limit was given: the declared range starts at 1, and the summary mentions a
  // limit only above zero.
  int max_count = 0;
  unsigned verbosity = 0;
  bool ignore_case = false;

  argvane::options_description desc("Options");  // clang-format off
  desc.add_options()("help,h", "show this help")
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
      ("verbose,v", argvane::count_switch(&verbosity), "say more (repeatable)")
      ("file", argvane::value(&files)->value_name("FILE")->hidden(), "a file to search");
  argvane::positional_options_description positional;
  // The count -1 sets no limit, so every positional word goes to the hidden "file" option.
  positional.add("file", -1);  // clang-format on
  // A returned value is the exit status and ends the program here; an empty one means carry on.
  if (auto status = argvane::handle_command_line(argc, argv, desc, positional)) return *status;

  // For example, "-e a -e b x.txt" gives "2 pattern(s), 1 file(s), colour never, verbosity 0".
  std::cout << patterns.size() << " pattern(s), " << files.size() << " file(s), colour " << color
            << ", verbosity " << verbosity << (ignore_case ? ", ignoring case" : "")
            << (max_count > 0 ? ", at most " + std::to_string(max_count) + " lines" : "") << '\n';
  return 0;
}
