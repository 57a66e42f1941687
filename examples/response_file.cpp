// response_file: "@FILE" on the command line stands for the arguments
// written in FILE, which may name further files relative to its own folder.
//
//   response_file [options] [@FILE...] TARGET
//
// The expanded arguments are parsed as one command line.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zorvat/argvane.hpp"

namespace argvane = zorvat::argvane;

namespace {

void print(const argvane::variables_map& vm, const std::vector<std::string>& arguments) {
  std::cout << "arguments:";
  for (const std::string& argument : arguments) std::cout << ' ' << argument;
  std::cout << "\ntarget:  " << vm["target"].as<std::string>() << '\n';
  std::cout << "jobs:    " << vm["jobs"].as<int>() << '\n';
  std::cout << "verbose: " << std::boolalpha << vm["verbose"].as<bool>() << '\n';
  if (vm.count("define") != 0) {
    for (const std::string& definition : vm["define"].as<std::vector<std::string>>()) {
      std::cout << "define:  " << definition << '\n';
    }
  }
}

int run(int argc, char* argv[]) {
  // clang-format off
  argvane::options_description desc("Options");
  desc.add_options()
      ("help,h", "print this help text")
      ("verbose,v", argvane::bool_switch(), "report every step")
      ("jobs,j", argvane::value<int>()->set_default(1), "number of parallel jobs")
      ("define,D", argvane::value<std::vector<std::string>>(), "set NAME=VALUE; may be repeated")
      ("target", argvane::value<std::string>(), "what to build");
  // clang-format on
  argvane::positional_options_description positions;
  positions.add("target", 1);

  const std::vector<std::string> arguments =
      argvane::expand_response_files(std::vector<std::string>(argv + 1, argv + argc));
  argvane::variables_map vm;
  argvane::store(argvane::command_line_parser(arguments).options(desc).positional(positions).run(),
                 vm);
  if (vm.count("help") != 0) {
    std::cout << "Usage: response_file [options] [@FILE...] TARGET\n" << desc;
    return 0;
  }
  argvane::notify(vm);
  if (vm.count("target") == 0) throw argvane::error("no target given");
  print(vm, arguments);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    return run(argc, argv);
  } catch (const argvane::error& failure) {  // with the argument or line it is about
    std::cerr << "response_file: " << argvane::diagnostic(failure) << '\n';
    return 2;
  } catch (const std::logic_error& failure) {  // text that is not valid
    std::cerr << "response_file: " << failure.what() << '\n';
    return 2;
  }
}
