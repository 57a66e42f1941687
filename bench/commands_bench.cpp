// Command sets at scale: N commands side by side (declared, and the last one
// chosen by name) and a path N levels deep (read from the command line). Both
// must grow linearly with N.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace {

using zorvat::argvane::command_parse_result;
using zorvat::argvane::command_set;
using zorvat::argvane::parse_command_line;
using zorvat::argvane::subcommand;

// Declaring the commands is what is timed, and the choice of the last.
void commands_side_by_side(benchmark::State& state) {
  const long count = state.range(0);
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (long index = 0; index < count; ++index) names.push_back("command-" + std::to_string(index));
  const char* const by_name[] = {"wide", names.back().c_str()};
  std::size_t chosen = 0;
  for (auto _ : state) {
    auto commands = std::make_unique<command_set>("wide");
    for (const std::string& name : names) commands->add_subcommand(name, "");
    chosen += parse_command_line(2, by_name, *commands).command.size();
    state.PauseTiming();
    commands.reset();
    state.ResumeTiming();
  }
  if (chosen == 0) state.SkipWithError("no command chosen");
  state.SetComplexityN(count);
}
BENCHMARK(commands_side_by_side)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A path through every level, each level taking one option: the command
// line has 2 N tokens.
void command_path_depth(benchmark::State& state) {
  const long depth = state.range(0);
  command_set commands("deep");
  subcommand* level = &commands.add_subcommand("c0", "");
  std::vector<std::string> tokens{"c0"};
  for (long index = 1; index < depth; ++index) {
    tokens.push_back("c" + std::to_string(index));
    level = &level->add_subcommand(tokens.back(), "");
    level->options().add_options()("level", "");
    tokens.emplace_back("--level");
  }
  std::vector<const char*> argv{"deep"};
  for (const std::string& token : tokens) argv.push_back(token.c_str());
  std::size_t levels = 0;
  for (auto _ : state) {
    const command_parse_result result =
        parse_command_line(static_cast<int>(argv.size()), argv.data(), commands);
    levels = result.command.size();
  }
  if (levels != static_cast<std::size_t>(depth)) state.SkipWithError("path not read whole");
  state.SetComplexityN(depth);
}
BENCHMARK(command_path_depth)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
