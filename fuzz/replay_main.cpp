// Replays fuzz inputs without libFuzzer, so that any compiler can build a
// target and ctest can run its seeds and saved crash inputs: calls the
// target's LLVMFuzzerTestOneInput once for every file named on the command
// line and for every file of every directory named (in name order, hidden
// files such as .gitkeep skipped). A broken property aborts as it does under
// libFuzzer; a missing path is an error, an empty directory is not.
//   cmdline_fuzz_replay fuzz/corpus/cmdline_fuzz fuzz/regressions/cmdline_fuzz
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace filesystem = std::filesystem;

bool is_hidden(const filesystem::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && name.front() == '.';
}

// The files `given` stands for: itself, or the visible regular files directly
// inside it, sorted. False when it does not exist.
bool collect_inputs(const filesystem::path& given, std::vector<filesystem::path>& inputs) {
  std::error_code failure;
  if (filesystem::is_regular_file(given, failure)) {
    inputs.push_back(given);
    return true;
  }
  if (!filesystem::is_directory(given, failure)) return false;
  std::vector<filesystem::path> found;
  for (const filesystem::directory_entry& entry : filesystem::directory_iterator(given)) {
    if (entry.is_regular_file() && !is_hidden(entry.path())) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

bool read_file(const filesystem::path& path, std::vector<char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE_OR_DIRECTORY...\n", argv[0]);
    return 2;
  }
  std::vector<filesystem::path> inputs;
  for (int index = 1; index < argc; ++index) {
    if (!collect_inputs(argv[index], inputs)) {
      std::fprintf(stderr, "%s: no such file or directory\n", argv[index]);
      return 1;
    }
  }
  std::vector<char> bytes;
  for (const filesystem::path& input : inputs) {
    if (!read_file(input, bytes)) {
      std::fprintf(stderr, "%s: cannot read\n", input.string().c_str());
      return 1;
    }
    // Named first, so that an abort shows which input it was.
    std::fprintf(stderr, "replaying %s (%zu bytes)\n", input.string().c_str(), bytes.size());
    // An exactly sized copy, as libFuzzer hands it over, so that
    // AddressSanitizer sees a read past its end.
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
  }
  std::printf("%zu inputs replayed, no property broken\n", inputs.size());
  return 0;
}
