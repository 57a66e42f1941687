// Declares two options, parses a fixed command line and prints what it got.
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
  return vm["count"].as<int>() == 2 ? 0 : 1;
}
