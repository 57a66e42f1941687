// The benchmark program's entry: Google Benchmark's usual command line;
// `--peak_memory=LIBRARY [--tokens=N]` for the peak memory measure of one
// library's many-tokens case (peak_memory.hpp), which bench/run.sh runs in a
// fresh process per measure; or `--memory_probe`, which prints how long the
// machine takes to hand out 64 MiB of new pages (bench/run.sh shows it before
// and after the run: on a virtual machine it can change severalfold within
// minutes, and the large cases change with it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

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

// The median of five: allocate 64 MiB, write one byte per 4 KiB page, free.
int memory_probe_main() {
  constexpr std::size_t size = std::size_t{64} << 20;
  std::vector<double> milliseconds;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<char[]> block(new char[size]);
    for (std::size_t offset = 0; offset < size; offset += 4096) block[offset] = 1;
    benchmark::DoNotOptimize(block.get());
    milliseconds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf("%.0f\n", milliseconds[2]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]).compare(0, 14, "--peak_memory=") == 0) {
    return peak_memory_main(argc, argv);
  }
  if (argc == 2 && std::string(argv[1]) == "--memory_probe") return memory_probe_main();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
