// response_file: "@FILE" on the command line stands for the options written
// in FILE. The syntax is the program's own, added through the single-token
// hook, which sees every token before the built-in parsers do.
//
//   response_file [options] [@FILE...] TARGET
//
// A response file is parsed like a command line and stored after it, so a
// value the command line gives wins; --define lists gather every source.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "zorvat/argvane.hpp"

namespace argvane = zorvat::argvane;

namespace {

// Claims "@FILE" as a value of the option response-file; an empty name leaves
// every other token to the built-in parsers.
std::pair<std::string, std::string> response_file_hook(const std::string& token) {
  if (token.size() > 1 && token[0] == '@') return {"response-file", token.substr(1)};
  return {};
}

// The words of a response file, separated by white space; a word that begins
// with '#' starts a comment that runs to the end of its line.
std::vector<std::string> read_response_file(const std::string& file_name) {
  std::ifstream file(file_name);
  if (!file) throw argvane::error("cannot open response file '" + file_name + "'");
  std::vector<std::string> tokens;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string word;
    while (words >> word && word[0] != '#') tokens.push_back(word);
  }
  return tokens;
}

argvane::parsed_options parse(const std::vector<std::string>& tokens,
                              const argvane::options_description& desc,
                              const argvane::positional_options_description& positions) {
  return argvane::command_line_parser(tokens)
      .options(desc)
      .positional(positions)
      .extra_parser(response_file_hook)
      .run();
}

// Stores every response file the map names, in order, and returns their
// names. A response file may name another; one that was read already is
// skipped, so a cycle ends.
std::vector<std::string> store_response_files(
    const argvane::options_description& desc,
    const argvane::positional_options_description& positions, argvane::variables_map& vm) {
  std::vector<std::string> read;
  for (std::size_t next = 0; vm.count("response-file") != 0; ++next) {
    const auto& files = vm["response-file"].as<std::vector<std::string>>();
    if (next >= files.size()) break;
    const std::string file_name = files[next];  // a copy: store() grows the list
    if (std::find(read.begin(), read.end(), file_name) != read.end()) continue;
    argvane::store(parse(read_response_file(file_name), desc, positions), vm);
    read.push_back(file_name);
  }
  return read;
}

void print(const argvane::variables_map& vm, const std::vector<std::string>& response_files) {
  std::cout << "target:  " << vm["target"].as<std::string>() << '\n';
  std::cout << "jobs:    " << vm["jobs"].as<int>() << '\n';
  std::cout << "verbose: " << std::boolalpha << vm["verbose"].as<bool>() << '\n';
  if (vm.count("define") != 0) {
    for (const std::string& definition : vm["define"].as<std::vector<std::string>>()) {
      std::cout << "define:  " << definition << '\n';
    }
  }
  for (const std::string& file : response_files) std::cout << "read:    " << file << '\n';
}

int run(int argc, char* argv[]) {
  // clang-format off
  argvane::options_description desc("Options");
  desc.add_options()
      ("help,h", "print this help text")
      ("verbose,v", argvane::bool_switch(), "report every step")
      ("jobs,j", argvane::value<int>()->set_default(1), "number of parallel jobs")
      ("define,D", argvane::value<std::vector<std::string>>()->set_composing(),
       "set NAME=VALUE; may be repeated")
      ("response-file", argvane::value<std::vector<std::string>>()->set_composing(),
       "read further options from this file; also written @FILE")
      ("target", argvane::value<std::string>(), "what to build");
  // clang-format on
  argvane::positional_options_description positions;
  positions.add("target", 1);

  argvane::variables_map vm;
  argvane::store(parse(std::vector<std::string>(argv + 1, argv + argc), desc, positions), vm);
  if (vm.count("help") != 0) {
    std::cout << "Usage: response_file [options] [@FILE...] TARGET\n" << desc;
    return 0;
  }
  const std::vector<std::string> response_files = store_response_files(desc, positions, vm);
  argvane::notify(vm);

  if (vm.count("target") == 0) throw argvane::error("no target given");
  print(vm, response_files);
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
