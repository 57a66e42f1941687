// The peak memory measure of the many-tokens case (see peak_memory.hpp).
// Linux only: the sizes come from /proc/self/status, and writing "5" to
// /proc/self/clear_refs resets the peak (VmHWM) to the present size, so the
// inputs built before the run are not part of what is measured.
#include "peak_memory.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "workloads.hpp"

namespace comparison {
namespace {

// A "Name:   1234 kB" line of /proc/self/status, in bytes; -1 when missing.
long long status_bytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() &&
        line[name.size()] == ':') {
      return std::stoll(line.substr(name.size() + 1)) * 1024;
    }
  }
  return -1;
}

bool reset_peak() {
  std::ofstream clear_refs("/proc/self/clear_refs");
  clear_refs << "5";
  clear_refs.close();
  return !clear_refs.fail();
}

}  // namespace

int measure_peak_memory(const std::string& library, std::size_t token_count) {
  const library_cases* cases = find_cases(library);
  if (cases == nullptr || cases->file_list_program == nullptr) {
    std::cerr << "peak memory: no many-tokens program for '" << library << "'\n";
    return 1;
  }
  const argument_vector command_line(file_list_tokens(token_count));
  file_list_settings settings;
  // The reset must bring the peak down to the present size, or the peak
  // before the run could hide the run's own.
  constexpr long long reset_slack = 1 << 20;
  if (!reset_peak() || status_bytes("VmHWM") - status_bytes("VmRSS") > reset_slack) {
    std::cerr << "peak memory: cannot reset the peak resident size (/proc/self/clear_refs)\n";
    return 1;
  }
  const long long before = status_bytes("VmRSS");
  cases->file_list_program(command_line, settings);
  const long long peak = status_bytes("VmHWM");
  if (before < 0 || peak < 0) {
    std::cerr << "peak memory: /proc/self/status gives no VmRSS or VmHWM\n";
    return 1;
  }
  if (!is_file_list_result(settings, command_line)) {
    std::cerr << "peak memory: " << library << " gave wrong values\n";
    return 1;
  }
  std::cout << "peak_memory_bytes " << library << " " << peak - before << "\n";
  return 0;
}

}  // namespace comparison
