// environment_variables: options that the environment may set, read two
// ways: the variables that options name themselves (env), and every FETCH_
// variable that names a declared option, others (FETCH_HOME) ignored.
//
//   [FETCH_SERVER=...] [FETCH_RETRIES=...] [API_TOKEN=...] environment_variables [options]
//
// The command line is stored first, so it wins over the environment.
#include <iostream>
#include <stdexcept>
#include <string>

#include "zorvat/argvane.hpp"

namespace argvane = zorvat::argvane;

namespace {

int run(int argc, char* argv[]) {
  // clang-format off
  argvane::options_description desc("Options");
  desc.add_options()
      ("help,h", "print this help text")
      ("server", argvane::value<std::string>()->set_default("example.org")->env("FETCH_SERVER"),
       "where to fetch from")
      ("retries", argvane::value<int>()->set_default(3), "how often to try again")
      ("token", argvane::value<std::string>()->env("API_TOKEN"), "the access token");
  // clang-format on

  argvane::variables_map vm;
  argvane::store(argvane::parse_command_line(argc, argv, desc), vm);
  argvane::store(argvane::parse_environment(desc), vm);
  argvane::store(
      argvane::parse_environment(desc, "FETCH_", argvane::environment_policy::ignore_undeclared),
      vm);
  if (vm.count("help") != 0) {
    std::cout << "Usage: environment_variables [options]\n" << desc;
    return 0;
  }
  argvane::notify(vm);

  std::cout << "server:  " << vm["server"].as<std::string>() << '\n';
  std::cout << "retries: " << vm["retries"].as<int>() << '\n';
  std::cout << "token:   " << (vm.count("token") != 0 ? "given" : "none") << '\n';
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    return run(argc, argv);
  } catch (const argvane::error& failure) {
    std::cerr << "environment_variables: " << argvane::diagnostic(failure) << '\n';
    return 2;
  } catch (const std::logic_error& failure) {  // a text that cannot be converted
    std::cerr << "environment_variables: " << failure.what() << '\n';
    return 2;
  }
}
