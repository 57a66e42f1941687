// Printing help texts: a typical collection of 100 options, and one very long
// paragraph that must wrap in time linear in its length.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace {

using zorvat::argvane::options_description;
using zorvat::argvane::untyped_value;

void print_hundred_options(benchmark::State& state) {
  options_description collection("Allowed options", 80);
  const std::string help =
      "Sets the size of the buffer that is used while reading the input files. Larger buffers "
      "use more memory but need fewer reads from the disk.";
  for (int index = 0; index < 100; ++index) {
    const std::string name = "option-number-" + std::to_string(index);
    collection.add_options()(name.c_str(), new untyped_value(), help.c_str());
  }
  for (auto _ : state) {
    std::ostringstream out;
    out << collection;
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(print_hundred_options);

void print_long_paragraph(benchmark::State& state) {
  std::string paragraph;
  while (paragraph.size() < 100000) paragraph += "lorem ipsum dolor sit amet consectetur ";
  paragraph.resize(100000);
  options_description collection(80);
  collection.add_options()("text", paragraph.c_str());
  for (auto _ : state) {
    std::ostringstream out;
    out << collection;
    benchmark::DoNotOptimize(out.str().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 100000);
}
BENCHMARK(print_long_paragraph)->Unit(benchmark::kMicrosecond);

// A paragraph without spaces: every line looks for a space to break at and
// finds none, which must not cost more than the line itself.
void print_unbroken_word(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  options_description collection(80);
  collection.add_options()("text", std::string(length, 'w').c_str());
  for (auto _ : state) {
    std::ostringstream out;
    out << collection;
    benchmark::DoNotOptimize(out.str().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(print_unbroken_word)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
