// handle_command_line(): the parse, store, help, notify and error-report
// sequence a program's main() would otherwise write by hand.
#include "zorvat/argvane/program.hpp"

#include <cstddef>
#include <iostream>
#include <string>

#include "program/program_name.hpp"
#include "report/warnings.hpp"
#include "zorvat/argvane/diagnostics.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/usage.hpp"

namespace zorvat::argvane {

namespace {

// "help" declared and given by a source other than a default (a switch
// declared for it has the default false).
bool asks_for_help(const options_description& options, const variables_map& map) {
  if (options.find_nothrow("help", false) == nullptr) return false;
  const auto found = map.find("help");
  return found != map.end() && !found->second.is_defaulted();
}

std::optional<int> handle(int argc, const char* const argv[], const options_description& options,
                          const positional_options_description* positional, variables_map& map) {
  const std::string program = detail::program_name(argc, argv);
  try {
    command_line_parser parser(argc, argv);
    parser.options(options);
    if (positional != nullptr) parser.positional(*positional);
    const std::size_t warnings_before = map.warnings().size();
    store(parser.run(), map);
    if (asks_for_help(options, map)) {
      std::cout << usage(program, options, positional) << '\n' << options;
      return 0;
    }
    detail::write_warnings(std::cerr, program, map.warnings(), warnings_before);
    notify(map);
  } catch (const error& failure) {
    std::cerr << program << ": " << diagnostic(failure, &options) << '\n';
    // Declarations whose usage line cannot be made (a positional name that
    // two options declare) have the error reported without it.
    std::string usage_line;
    try {
      usage_line = usage(program, options, positional);
    } catch (const error&) {
      return 2;
    }
    std::cerr << usage_line;
    return 2;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> handle_command_line(int argc, const char* const argv[],
                                       const options_description& options,
                                       const positional_options_description& positional,
                                       variables_map& map) {
  return handle(argc, argv, options, &positional, map);
}

std::optional<int> handle_command_line(int argc, const char* const argv[],
                                       const options_description& options, variables_map& map) {
  return handle(argc, argv, options, nullptr, map);
}

std::optional<int> handle_command_line(int argc, const char* const argv[],
                                       const options_description& options,
                                       const positional_options_description& positional) {
  variables_map map;
  return handle(argc, argv, options, &positional, map);
}

}  // namespace zorvat::argvane
