// The user's guide shows only code that compiles: every ```cpp block of
// docs/guide.md must appear, line for line, as one contiguous run of lines
// of one of examples/*.cpp (trailing white space aside). The files are found
// relative to this source file, so the test needs no build settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path repository_root = fs::path(__FILE__).parent_path().parent_path();

std::string without_trailing_space(std::string line) {
  line.erase(line.find_last_not_of(" \t\r") + 1);
  return line;
}

std::vector<std::string> lines_of(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(without_trailing_space(line));
  return lines;
}

struct code_block {
  std::size_t first_line;  // 1-based line of the opening fence in the guide
  std::vector<std::string> lines;
};

// The ```cpp blocks of a Markdown text, in order. A block that is never
// closed runs to the end of the text.
std::vector<code_block> cpp_blocks(const std::vector<std::string>& text) {
  std::vector<code_block> blocks;
  bool inside = false;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const std::string& line = text[index];
    if (!inside && line == "```cpp") {
      blocks.push_back({index + 1, {}});
      inside = true;
    } else if (inside && line == "```") {
      inside = false;
    } else if (inside) {
      blocks.back().lines.push_back(line);
    }
  }
  return blocks;
}

// Whether `excerpt` is a contiguous run of `source`.
bool is_excerpt_of(const std::vector<std::string>& excerpt,
                   const std::vector<std::string>& source) {
  return std::search(source.begin(), source.end(), excerpt.begin(), excerpt.end()) != source.end();
}

std::vector<std::vector<std::string>> example_sources() {
  std::vector<std::vector<std::string>> sources;
  for (const fs::directory_entry& entry : fs::directory_iterator(repository_root / "examples")) {
    if (entry.path().extension() == ".cpp") sources.push_back(lines_of(entry.path()));
  }
  return sources;
}

TEST(guide_test, every_cpp_block_is_an_excerpt_of_an_example) {
  const std::vector<std::string> guide = lines_of(repository_root / "docs" / "guide.md");
  const std::vector<code_block> blocks = cpp_blocks(guide);
  const std::vector<std::vector<std::string>> sources = example_sources();
  // Guards against a vacuous pass when the files are not where they belong.
  ASSERT_FALSE(blocks.empty()) << "no ```cpp block in " << repository_root / "docs" / "guide.md";
  ASSERT_FALSE(sources.empty()) << "no example in " << repository_root / "examples";

  for (const code_block& block : blocks) {
    SCOPED_TRACE("the ```cpp block at docs/guide.md:" + std::to_string(block.first_line));
    EXPECT_FALSE(block.lines.empty());
    const bool quoted = std::any_of(sources.begin(), sources.end(), [&](const auto& source) {
      return is_excerpt_of(block.lines, source);
    });
    EXPECT_TRUE(quoted) << "is not a verbatim excerpt of any examples/*.cpp";
  }
}

// The lines of the ```text block of `text` that begins with `first_line`;
// empty when there is none.
std::vector<std::string> text_block(const std::vector<std::string>& text,
                                    const std::string& first_line) {
  for (std::size_t index = 0; index + 1 < text.size(); ++index) {
    if (text[index] != "```text" || text[index + 1] != first_line) continue;
    std::vector<std::string> block;
    for (std::size_t line = index + 1; line < text.size() && text[line] != "```"; ++line) {
      block.push_back(text[line]);
    }
    return block;
  }
  return {};
}

// The standard output recorded in an examples/expected file.
std::vector<std::string> recorded_output(const std::string& file) {
  const std::vector<std::string> recorded =
      lines_of(repository_root / "examples" / "expected" / file);
  const auto start = std::find(recorded.begin(), recorded.end(), "==> stdout <==");
  const auto end = std::find(recorded.begin(), recorded.end(), "==> stderr <==");
  if (start == recorded.end() || end < start) return {};
  return std::vector<std::string>(start + 1, end);
}

// Output the guide shows is what the example prints, as its checked output
// records it.
TEST(guide_test, output_samples_are_what_the_examples_print) {
  const std::vector<std::string> guide = lines_of(repository_root / "docs" / "guide.md");
  struct sample {
    std::string first_line;
    std::string expected_file;
  };
  const std::vector<sample> samples = {
      {"Usage: imgproc [options] IMAGE [IMAGE...]", "imgproc.help.txt"},
      {"usage: sync_like [-h] [-v]... [-n] [-r] [--exclude PATTERN]...", "sync_like.help.txt"},
      {"build_like would build:", "build_like.build.txt"},
  };
  for (const sample& shown : samples) {
    SCOPED_TRACE(shown.expected_file);
    const std::vector<std::string> block = text_block(guide, shown.first_line);
    ASSERT_FALSE(block.empty()) << "no ```text block begins with " << shown.first_line;
    EXPECT_EQ(block, recorded_output(shown.expected_file));
  }
}

// The checker itself: what counts as a verbatim excerpt.
TEST(guide_test, an_excerpt_is_a_contiguous_run_of_equal_lines) {
  const std::vector<std::string> source = {"int main() {", "  int a = 1;", "", "  return a;", "}"};
  struct excerpt_case {
    const char* what;
    std::vector<std::string> excerpt;
    bool expected;
  };
  const std::vector<excerpt_case> cases = {
      {"the whole file", source, true},
      {"a run in the middle, empty line included", {"  int a = 1;", "", "  return a;"}, true},
      {"lines with a gap between them", {"  int a = 1;", "  return a;"}, false},
      {"lines out of order", {"  return a;", "  int a = 1;"}, false},
      {"another indentation", {"int a = 1;"}, false},
      {"a changed line", {"  int a = 2;"}, false},
      {"more lines than the file",
       {"int main() {", "  int a = 1;", "", "  return a;", "}", "}"},
       false},
  };
  for (const excerpt_case& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(is_excerpt_of(test.excerpt, source), test.expected);
  }
}

TEST(guide_test, cpp_blocks_are_found_between_their_fences) {
  const std::vector<std::string> text = {"# Title", "```cpp", "a();", "",       "b();", "```",
                                         "```sh",   "ls",     "```",  "```cpp", "c();"};
  const std::vector<code_block> blocks = cpp_blocks(text);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].first_line, 2u);
  EXPECT_EQ(blocks[0].lines, (std::vector<std::string>{"a();", "", "b();"}));
  EXPECT_EQ(blocks[1].first_line, 10u);
  EXPECT_EQ(blocks[1].lines, (std::vector<std::string>{"c();"}));
}

}  // namespace
