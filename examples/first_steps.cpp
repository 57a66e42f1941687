// first_steps: one option, read from the command line, stored, and read back.
//   first_steps --name Ada      prints "Hello, Ada!"
#include <iostream>
#include <string>

#include "zorvat/argvane.hpp"

namespace argvane = zorvat::argvane;

int main(int argc, char* argv[]) {
  // clang-format off
  argvane::options_description desc("Options");
  desc.add_options()
      ("name,n", argvane::value<std::string>()->set_default("world"), "whom to greet");
  // clang-format on

  argvane::variables_map vm;
  try {
    argvane::store(argvane::parse_command_line(argc, argv, desc), vm);
    argvane::notify(vm);
  } catch (const argvane::error& failure) {
    // One line that says what is wrong, where, and what was probably meant.
    std::cerr << "first_steps: " << argvane::diagnostic(failure, &desc) << '\n' << desc;
    return 2;
  }

  std::cout << "Hello, " << vm["name"].as<std::string>() << "!\n";
  return 0;
}
