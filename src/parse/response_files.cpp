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

#include "parse/response_file_expansion.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/parsers.hpp"

namespace zorvat::argvane {
namespace {

// A file named on the command line is level 1; one at a deeper level than
// this is refused.
constexpr int deepest_level = 16;

// Throws error `message`, with the origin of the argument that caused it.
[[noreturn]] void fail(const std::string& message, const value_origin& origin) {
  error failure(message);
  failure.set_origin(origin);
  throw failure;
}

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
// the text. `file_name` is the file as written, for the error of a quote
// that is never closed; that error's origin is the line where the argument
// with the quote starts.
class word_reader {
 public:
  word_reader(std::string_view file_text, value_origin::shared_name file_name, char file_marker)
      : text(file_text), written_path(std::move(file_name)), marker(file_marker) {}

  // Reads the next argument into `word`; false when only blanks and
  // comments are left.
  bool next(file_word& word) {
    skip_blanks_and_comments();
    if (at == text.size()) return false;
    word.text.clear();
    word.line = line;
    word.marked = text[at] == marker;
    while (at < text.size() && !is_blank(text[at])) read_piece(word);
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
  void read_piece(file_word& word) {
    const char character = text[at++];
    if (character == '\'' || character == '"') {
      read_quoted(character, word);
    } else if (character == '\\' && at < text.size()) {
      take_character(word.text);
    } else {
      word.text.push_back(character);  // a backslash at the very end stays as it is
    }
  }

  void read_quoted(char quote, file_word& word) {
    for (;;) {
      if (at == text.size()) {
        fail("unterminated quote in response file '" + *written_path + "'",
             value_origin::command_line(written_path, word.line));
      }
      const char character = text[at];
      if (character == quote) {
        ++at;
        return;
      }
      if (character == '\\' && quote == '"') ++at;
      if (at < text.size()) take_character(word.text);
    }
  }

  void take_character(std::string& word) {
    const char character = text[at++];
    if (character == '\n') ++line;
    word.push_back(character);
  }

  std::string_view text;
  value_origin::shared_name written_path;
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
      value_origin origin = value_origin::command_line(static_cast<int>(index) + 1);
      if (names_file(argument)) {
        const std::string written = argument.substr(1);
        include(written, std::filesystem::path(written), 1, origin);
      } else {
        add(std::move(argument), std::move(origin));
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

  // Reads the file that the argument at `naming` names as `written`, for
  // level `level`; it is found at `path`. Errors have the origin `naming`.
  void include(const std::string& written, const std::filesystem::path& path, int level,
               const value_origin& naming) {
    std::error_code failure;
    std::filesystem::path identity = std::filesystem::canonical(path, failure);
    if (failure) fail("cannot open response file '" + written + "'", naming);
    for (const std::filesystem::path& open_file : open_files) {
      if (open_file == identity) fail("response file '" + written + "' includes itself", naming);
    }
    if (level > deepest_level) {
      fail("response files nested too deeply at '" + written + "'", naming);
    }
    const std::string content = read_file(path, written, naming);
    open_files.push_back(std::move(identity));
    add_words_of(content, written, path, level);
    open_files.pop_back();
  }

  void add_words_of(const std::string& content, const std::string& written,
                    const std::filesystem::path& path, int level) {
    const value_origin::shared_name file_name = value_origin::share_name(written);
    word_reader reader(content, file_name, marker);
    file_word word;
    while (reader.next(word)) {
      value_origin origin = value_origin::command_line(file_name, word.line);
      if (word.marked && names_file(word.text)) {
        const std::string nested = word.text.substr(1);
        const std::filesystem::path nested_path(nested);
        include(nested, nested_path.is_absolute() ? nested_path : path.parent_path() / nested_path,
                level + 1, origin);
      } else {
        add(std::move(word.text), std::move(origin));
        word.text = std::string();
      }
    }
  }

  // A directory opens on some systems and fails only at the first read: it
  // is refused here, as what it is.
  static std::string read_file(const std::filesystem::path& path, const std::string& written,
                               const value_origin& naming) {
    std::error_code not_a_directory;
    std::ifstream file;
    if (!std::filesystem::is_directory(path, not_a_directory)) {
      file.open(path, std::ios::in | std::ios::binary);
    }
    if (!file.is_open()) fail("cannot open response file '" + written + "'", naming);
    std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) fail("cannot open response file '" + written + "'", naming);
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

// The parsers' setter lives with the expansion: a program that calls it
// links the reader, one that does not never refers to it.
template <class charT>
basic_command_line_parser<charT>& basic_command_line_parser<charT>::response_files(char marker) {
  response_file_expander = &detail::expand_response_files_with_origins;
  response_file_marker = marker;
  return *this;
}

template basic_command_line_parser<char>& basic_command_line_parser<char>::response_files(char);
template basic_command_line_parser<wchar_t>& basic_command_line_parser<wchar_t>::response_files(
    char);

}  // namespace zorvat::argvane
