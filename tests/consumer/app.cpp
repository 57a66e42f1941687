// The consumer checks' program: declares two options, parses a fixed command
// line, prints what it got and the version of the library it is linked with,
// and fails when that version is not the one its header gives.
#include <iostream>
#include <string>
#include <vector>

#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;

int main() {
  po::options_description desc("Consumer");
  desc.add_options()("name", po::value<std::string>(), "who to greet")(
      "count,c", po::value<int>()->set_default(1), "how often");
  po::variables_map vm;
  po::store(po::command_line_parser(std::vector<std::string>{"--name=world", "-c", "2"})
                .options(desc)
                .run(),
            vm);
  po::notify(vm);
  std::cout << "hello " << vm["name"].as<std::string>() << " x" << vm["count"].as<int>() << "\n";
  std::cout << "argvane " << po::version() << "\n";
  const std::string header_version = std::to_string(ARGVANE_VERSION_MAJOR) + "." +
                                     std::to_string(ARGVANE_VERSION_MINOR) + "." +
                                     std::to_string(ARGVANE_VERSION_PATCH);
  return vm["count"].as<int>() == 2 && header_version == po::version() ? 0 : 1;
}
