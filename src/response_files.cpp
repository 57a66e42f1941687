// expand_response_files: reading the arguments of a response file (words,
// quotes, escapes, comments) and replacing "@path" arguments by them, nested
// files included, with the origin of every argument.
#include "zorvat/argvane/response_files.hpp"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "response_file_expansion.hpp"
#include "zorvat/argvane/errors.hpp"

namespace zorvat::argvane {
namespace {

// A file named on the command line is level 1; one at a deeper level than
// this is refused.
constexpr int deepest_level = 16;

bool is_blank(char character) {
  return character == ' ' || character == '\t' || character == '\n' || character == '\r' ||
         character == '\v' || character == '\f';
}

// One argument of a response file: its text, the line it starts on, and
// whether it began with an unquoted, unescaped marker.
struct file_word {
  std::string text;
  int line = 1;
  bool marked = false;
};

// Splits the text of one response file into its arguments, one pass over
// the text. `written_path` names the file in the error for a quote that
// is never closed.
class word_reader {
 public:
  word_reader(std::string_view file_text, const std::string& file_path, char file_marker)
      : text(file_text), written_path(file_path), marker(file_marker) {}

  // Reads the next argument into `word`; false when only blanks and
  // comments are left.
  bool next(file_word& word) {
    skip_blanks_and_comments();
    if (at == text.size()) return false;
    word.text.clear();
    word.line = line;
    word.marked = text[at] == marker;
    while (at < text.size() && !is_blank(text[at])) read_piece(word.text);
    line_blank = false;
    return true;
  }

 private:
  // Invariant: line_blank holds when nothing but blanks precedes `at` on
  // its line, so a '#' there starts a comment.
  void skip_blanks_and_comments() {
    while (at < text.size()) {
      const char character = text[at];
      if (character == '#' && line_blank) {
        while (at < text.size() && text[at] != '\n') ++at;
      } else if (character == '\n') {
        ++at;
        ++line;
        line_blank = true;
      } else if (is_blank(character)) {
        ++at;
      } else {
        return;
      }
    }
  }

  // One character, one escaped character or one quoted part of a word.
  void read_piece(std::string& word) {
    const char character = text[at++];
    if (character == '\'' || character == '"') {
      read_quoted(character, word);
    } else if (character == '\\' && at < text.size()) {
      take_character(word);
    } else {
      word.push_back(character);  // a backslash at the very end stays as it is
    }
  }

  void read_quoted(char quote, std::string& word) {
    for (;;) {
      if (at == text.size()) {
        throw error("unterminated quote in response file '" + written_path + "'");
      }
      const char character = text[at];
      if (character == quote) {
        ++at;
        return;
      }
      if (character == '\\' && quote == '"') ++at;
      if (at < text.size()) take_character(word);
    }
  }

  void take_character(std::string& word) {
    const char character = text[at++];
    if (character == '\n') ++line;
    word.push_back(character);
  }

  std::string_view text;
  const std::string& written_path;
  char marker;
  std::size_t at = 0;
  int line = 1;
  bool line_blank = true;
};

// Replaces marked arguments by the arguments of their files, depth first,
// so the result keeps the order in which the arguments are written.
class expander {
 public:
  explicit expander(char file_marker) : marker(file_marker) {}

  detail::expanded_arguments run(std::vector<std::string> arguments) {
    result.tokens.reserve(arguments.size());
    result.origins.reserve(arguments.size());
    for (std::size_t index = 0; index < arguments.size(); ++index) {
      std::string& argument = arguments[index];
      if (names_file(argument)) {
        const std::string written = argument.substr(1);
        include(written, std::filesystem::path(written), 1);
      } else {
        add(std::move(argument), value_origin::command_line(static_cast<int>(index) + 1));
      }
    }
    return std::move(result);
  }

 private:
  // The marker alone, and everything after "--", are plain arguments.
  bool names_file(const std::string& argument) const {
    return !after_terminator && argument.size() > 1 && argument[0] == marker;
  }

  void add(std::string token, value_origin origin) {
    if (token == "--") after_terminator = true;
    result.tokens.push_back(std::move(token));
    result.origins.push_back(std::move(origin));
  }

  // Reads the file that an argument at `level` names as `written`; it is
  // found at `path`.
  void include(const std::string& written, const std::filesystem::path& path, int level) {
    std::error_code failure;
    std::filesystem::path identity = std::filesystem::canonical(path, failure);
    if (failure) throw error("cannot open response file '" + written + "'");
    for (const std::filesystem::path& open_file : open_files) {
      if (open_file == identity) throw error("response file '" + written + "' includes itself");
    }
    if (level > deepest_level) {
      throw error("response files nested too deeply at '" + written + "'");
    }
    const std::string content = read_file(path, written);
    open_files.push_back(std::move(identity));
    add_words_of(content, written, path, level);
    open_files.pop_back();
  }

  void add_words_of(const std::string& content, const std::string& written,
                    const std::filesystem::path& path, int level) {
    const value_origin::shared_name file_name = value_origin::share_name(written);
    word_reader reader(content, written, marker);
    file_word word;
    while (reader.next(word)) {
      if (word.marked && names_file(word.text)) {
        const std::string nested = word.text.substr(1);
        const std::filesystem::path nested_path(nested);
        include(nested, nested_path.is_absolute() ? nested_path : path.parent_path() / nested_path,
                level + 1);
      } else {
        add(std::move(word.text), value_origin::command_line(file_name, word.line));
        word.text = std::string();
      }
    }
  }

  // A directory opens on some systems and fails only at the first read: it
  // is refused here, as what it is.
  static std::string read_file(const std::filesystem::path& path, const std::string& written) {
    std::error_code not_a_directory;
    std::ifstream file;
    if (!std::filesystem::is_directory(path, not_a_directory)) {
      file.open(path, std::ios::in | std::ios::binary);
    }
    if (!file.is_open()) throw error("cannot open response file '" + written + "'");
    std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) throw error("cannot open response file '" + written + "'");
    return content;
  }

  char marker;
  bool after_terminator = false;
  // The files being read, outermost first, as the system names them.
  std::vector<std::filesystem::path> open_files;
  detail::expanded_arguments result;
};

}  // namespace

namespace detail {

expanded_arguments expand_response_files_with_origins(std::vector<std::string> arguments,
                                                      char marker) {
  return expander(marker).run(std::move(arguments));
}

}  // namespace detail

std::vector<std::string> expand_response_files(const std::vector<std::string>& arguments,
                                               char marker) {
  return detail::expand_response_files_with_origins(arguments, marker).tokens;
}

}  // namespace zorvat::argvane
