// The peak memory measure of the many-tokens case: run from bench/main.cpp
// as `argvane_bench --peak_memory=LIBRARY [--tokens=N]`, one library per
// process, so that no other case's memory is counted.
#pragma once

#include <cstddef>
#include <string>

namespace comparison {

// Builds the command line of `token_count` file names, resets the process's
// peak resident size, runs the library's many-tokens program once (declare,
// parse, store, notify) and prints "peak_memory_bytes <library> <bytes>": how
// far the peak resident size rose above the resident size before the run.
// Returns the process's exit status: 0, or 1 (with a message on stderr) for
// an unknown library, a wrong result or a peak that cannot be measured.
int measure_peak_memory(const std::string& library, std::size_t token_count);

}  // namespace comparison
