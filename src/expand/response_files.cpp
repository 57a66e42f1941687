// expand_response_files: reading the arguments of a response file (words,
// quotes, escapes, comments) and replacing "@path" arguments by them, nested
// files included, with the origin of every argument.
#include "zorvat/argvane/response_files.hpp"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expand/response_file_expansion.hpp"
#include "zorvat/argvane/errors.hpp"

namespace zorvat::argvane {
namespace {

// A file named on the command line is level 1; one at a deeper level than
// this is refused.
constexpr int deepest_level = 16;

// Files that name each other again and again would expand without end: at
// most this many arguments are read from files (those that name a further
// file count too, so that files are opened at most this often), and at most
// this much of their text, a file read again counting again.
constexpr std::size_t most_arguments = 1000000;
constexpr std::size_t most_text = std::size_t{64} << 20;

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
// so the result keeps the order in which the arguments are written. A file
// named again is not looked up or read again: its identity and text are
// kept from the first time, so that the bounds, not the system, set the
// cost of files that name each other many times.
class expander {
  // A file's text, read the first time the file is named.
  struct known_file {
    std::string text;
    bool read = false;
  };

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
    known_file& file = file_at(path, written, naming);
    for (const known_file* open_file : open_files) {
      if (open_file == &file) fail("response file '" + written + "' includes itself", naming);
    }
    if (level > deepest_level) {
      fail("response files nested too deeply at '" + written + "'", naming);
    }
    if (!file.read) {
      file.text = read_file(path, written, naming, most_text - text_read);
      file.read = true;
    }
    if (file.text.size() > most_text - text_read) {
      fail("response files expand to more than " + std::to_string(most_text >> 20) + " MiB of text",
           naming);
    }
    text_read += file.text.size();
    open_files.push_back(&file);
    add_words_of(file.text, written, path, level);
    open_files.pop_back();
  }

  // The file at `path`; the system is asked which file that is once per
  // path.
  known_file& file_at(const std::filesystem::path& path, const std::string& written,
                      const value_origin& naming) {
    known_file*& reached = files_by_path[path.native()];
    if (reached != nullptr) return *reached;
    std::error_code failure;
    const std::filesystem::path identity = std::filesystem::canonical(path, failure);
    if (failure) {
      files_by_path.erase(path.native());
      fail("cannot open response file '" + written + "'", naming);
    }
    reached = &files[identity.native()];
    return *reached;
  }

  void add_words_of(const std::string& content, const std::string& written,
                    const std::filesystem::path& path, int level) {
    const value_origin::shared_name file_name = value_origin::share_name(written);
    word_reader reader(content, file_name, marker);
    file_word word;
    while (reader.next(word)) {
      value_origin origin = value_origin::command_line(file_name, word.line);
      if (++arguments_read > most_arguments) {
        fail("response files expand to more than " + std::to_string(most_arguments) + " arguments",
             origin);
      }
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

  // The file's text, or, when it is longer than `limit`, its first limit + 1
  // bytes (all that is needed to tell it is too long). A directory opens on
  // some systems and fails only at the first read: it is refused here, as
  // what it is.
  static std::string read_file(const std::filesystem::path& path, const std::string& written,
                               const value_origin& naming, std::size_t limit) {
    std::error_code not_a_directory;
    std::ifstream file;
    if (!std::filesystem::is_directory(path, not_a_directory)) {
      file.open(path, std::ios::in | std::ios::binary);
    }
    if (!file.is_open()) fail("cannot open response file '" + written + "'", naming);
    std::string content;
    constexpr std::size_t chunk = 65536;
    while (file && content.size() <= limit) {
      const std::size_t size = content.size();
      content.resize(size + chunk);
      file.read(&content[size], static_cast<std::streamsize>(chunk));
      content.resize(size + static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) fail("cannot open response file '" + written + "'", naming);
    return content;
  }

  char marker;
  bool after_terminator = false;
  std::size_t arguments_read = 0;  // from files, as counted against most_arguments
  std::size_t text_read = 0;       // of files, each time one is read
  // Every file met, by the name the system gives it, and the file each path
  // reached it by: nodes of an unordered map stay where they are, so the
  // pointers stay valid while further files are added.
  std::unordered_map<std::filesystem::path::string_type, known_file> files;
  std::unordered_map<std::filesystem::path::string_type, known_file*> files_by_path;
  // The files being read, outermost first.
  std::vector<const known_file*> open_files;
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
