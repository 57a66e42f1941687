// The reader behind parse_config_file: input iterators over the records of
// "name = value" text. common_config_file_iterator parses UTF-8 lines that a
// virtual getline supplies; basic_config_file_iterator reads them from a stream.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane::detail {

// Base of input iterators that end by a flag. Derived provides get(), which
// fills value() with the next element or calls found_eof(). Two iterators
// are equal only when both are at their end, so a live iterator equals none,
// not even itself.
template <class Derived, class Value>
class eof_iterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using pointer = const Value*;
  using reference = const Value&;

  const Value& operator*() const { return current_value; }
  const Value* operator->() const { return &current_value; }
  // Moves the current element out, for a reader that keeps every element:
  // what is left may be read again only after the next increment.
  Value take() { return std::move(current_value); }

  Derived& operator++() {
    auto& self = static_cast<Derived&>(*this);
    self.get();
    return self;
  }
  Derived operator++(int) {
    Derived previous = static_cast<Derived&>(*this);
    ++*this;
    return previous;
  }

  friend bool operator==(const eof_iterator& left, const eof_iterator& right) {
    return left.at_end && right.at_end;
  }
  friend bool operator!=(const eof_iterator& left, const eof_iterator& right) {
    return !(left == right);
  }

 protected:
  explicit eof_iterator(bool starts_at_end = false) : at_end(starts_at_end) {}

  Value& value() { return current_value; }
  bool is_at_end() const { return at_end; }
  // Once at its end, an iterator stays there.
  void found_eof() { at_end = true; }

 private:
  bool at_end;
  Value current_value;
};

// A deleter that leaves its object alone: lets a shared_ptr refer to a
// stream that its caller owns.
struct null_deleter {
  template <class T>
  void operator()(T* /*object*/) const noexcept {}
};

// Parses configuration lines into records: "#" starts a comment, blanks
// around names and values are trimmed, "[section]" puts "section." before
// the names that follow, and "name = value" gives one record. Accepts the
// allowed names exactly and, for each allowed name ending in "*", every
// longer name that begins with the rest.
class ARGVANE_API common_config_file_iterator
    : public eof_iterator<common_config_file_iterator, basic_option<char>> {
 public:
  // The end iterator; it never reads.
  common_config_file_iterator();
  // Registers every name (throws error "bad prefixes" when one wildcard
  // prefix begins with another) and reads nothing yet.
  explicit common_config_file_iterator(const std::set<std::string>& allowed_options);
  /// The same, naming the source the lines come from in the origin of every
  /// record (and error) it gives: config_file(`source_name`, line).
  common_config_file_iterator(const std::set<std::string>& allowed_options,
                              value_origin::shared_name source_name);
  common_config_file_iterator(const common_config_file_iterator& other);
  common_config_file_iterator& operator=(const common_config_file_iterator& other);
  virtual ~common_config_file_iterator();

  // A name ending in "*" admits every name that begins with the rest; other
  // names are admitted exactly through the allowed set. Throws error
  // "bad prefixes" when the new prefix and a registered one begin with each
  // other.
  void add_option(const char* name);

  // Whether a name read from the file (section prefix included) is accepted:
  // an allowed name, or a name longer than a wildcard prefix it begins with.
  bool allowed_option(const std::string& name) const;

  // Reads lines until one gives a record, or marks the end; does nothing
  // once at the end. A UTF-8 byte-order mark (EF BB BF) that begins the
  // first line is skipped. Throws invalid_syntax ("unrecognized line", "no
  // value given"), unknown_option for the full name (both with the line's
  // origin), and what getline throws.
  void get();

 protected:
  // Stores the next line, as UTF-8, in `line` and returns true, or returns
  // false once there are no more lines. This version has none.
  virtual bool getline(std::string& line);

 private:
  // Turns one non-empty, uncommented, trimmed line into a section change
  // (returns false) or into the current record (returns true).
  bool read_line(std::string_view line);

  // The allowed names, for the test of every line: a hash and one
  // comparison instead of a walk down an ordered set.
  std::unordered_set<std::string> exact_names;
  // No element is a prefix of another, so the one element sorting right
  // before a name is the only candidate prefix of that name.
  std::set<std::string> wildcard_prefixes;
  // Empty, or a section name ending in ".".
  std::string section_prefix;
  // True until the first line is read: only that line may begin with a
  // byte-order mark.
  bool first_line_pending = true;
  // Scratch space for the line being read, kept to reuse its capacity.
  std::string line_buffer;
  // The name every record's origin shares, and the number of lines read.
  value_origin::shared_name source;
  int line_number = 0;
};

// The lines of a standard input stream of charT; wide lines are converted
// to UTF-8 (a wide byte-order mark U+FEFF becomes EF BB BF, and so is
// skipped at the start). The stream is not owned: it must outlive every
// iterator that refers to it, and copies share it and its read position.
// The stream's exception mask is left as the caller set it.
template <class charT>
class ARGVANE_API basic_config_file_iterator : public common_config_file_iterator {
 public:
  // The end iterator: no stream.
  basic_config_file_iterator();
  // Registers the names and reads up to the first record (or the end), so
  // the iterator is ready at once. Throws what get() throws.
  basic_config_file_iterator(std::basic_istream<charT>& stream,
                             const std::set<std::string>& allowed_options);
  /// The same, with the records' origins naming `source_name`.
  basic_config_file_iterator(std::basic_istream<charT>& stream,
                             const std::set<std::string>& allowed_options,
                             value_origin::shared_name source_name);
  basic_config_file_iterator(const basic_config_file_iterator& other);
  basic_config_file_iterator& operator=(const basic_config_file_iterator& other);
  ~basic_config_file_iterator() override;

 protected:
  // One line up to the stream's newline. The end of the input, and a
  // stream that has failed, report the end, whatever exceptions the stream
  // is set to throw; a stream that has gone bad (a read failed) throws error
  // "cannot read config stream" instead of its own exception.
  bool getline(std::string& line) override;

 private:
  shared_ptr<std::basic_istream<charT>> input_stream;
};

extern template class basic_config_file_iterator<char>;
extern template class basic_config_file_iterator<wchar_t>;

}  // namespace zorvat::argvane::detail
