// The benchmark program's entry: Google Benchmark's usual command line, or
// `--peak_memory=LIBRARY [--tokens=N]` for the peak memory measure of one
// library's many-tokens case (peak_memory.hpp), which bench/run.sh runs in a
// fresh process per measure.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <iostream>
#include <string>

#include "peak_memory.hpp"

namespace {

// The text after `prefix` when `argument` starts with it.
bool option_value(const std::string& argument, const std::string& prefix, std::string& value) {
  if (argument.compare(0, prefix.size(), prefix) != 0) return false;
  value = argument.substr(prefix.size());
  return true;
}

int peak_memory_main(int argc, char** argv) {
  std::string library;
  std::size_t token_count = 1'000'000;
  for (int index = 1; index < argc; ++index) {
    std::string value;
    if (option_value(argv[index], "--peak_memory=", value)) {
      library = value;
    } else if (option_value(argv[index], "--tokens=", value)) {
      token_count = std::stoul(value);
    } else {
      std::cerr << "peak memory: unknown argument '" << argv[index] << "'\n";
      return 1;
    }
  }
  return comparison::measure_peak_memory(library, token_count);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]).compare(0, 14, "--peak_memory=") == 0) {
    return peak_memory_main(argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
