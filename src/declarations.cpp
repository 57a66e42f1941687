// Option declarations and their lookup, the chained adder, and the help
// formatter that lays a collection out in a name column and a word-wrapped
// description column.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"

namespace zorvat::argvane {

namespace {

// Counts the changes of names of existing options (set_name, assignment);
// constructing an option does not count, as no collection holds it yet. A
// collection's name summaries are good while this count is what it was
// when they were made.
std::atomic<unsigned long long> name_revision{0};

unsigned long long current_name_revision() { return name_revision.load(std::memory_order_relaxed); }

// Splits "long,s" at the first comma; only one character after it is kept.
// Without a comma the short form is left as it is.
void split_declared_name(const char* name, std::string& long_form, std::string& short_form) {
  const std::string_view declared(name);
  const std::size_t comma = declared.find(',');
  if (comma == std::string_view::npos) {
    long_form.assign(declared);
    return;
  }
  long_form.assign(declared.substr(0, comma));
  short_form.assign(1, '-');
  short_form.append(declared.substr(comma + 1, 1));
}

// Eight characters of `text` from `from` on as one number, character
// from + i in bits 8i to 8i+7, zero-padded past the end of the text.
unsigned long long eight_characters(const std::string& text, std::size_t from) {
  unsigned long long characters = 0;
  const std::size_t end = std::min(text.size(), from + 8);
  for (std::size_t index = from; index < end; ++index) {
    characters |= static_cast<unsigned long long>(static_cast<unsigned char>(text[index]))
                  << (8 * (index - from));
  }
  return characters;
}

// Selects the first `count` characters of an eight_characters() number.
unsigned long long character_mask(std::size_t count) {
  return count >= 8 ? ~0ULL : (1ULL << (8 * count)) - 1;
}

// FNV-1a over the length and the characters: a name's summary hash.
unsigned long long name_hash(const std::string& text) {
  unsigned long long hash = 14695981039346656037ULL ^ text.size();
  for (const char character : text) {
    hash ^= static_cast<unsigned char>(character);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// Grows `values` by doubling, so that a push_back after it cannot throw;
// the first room suffices for the options of a typical program.
template <class value_type>
void make_room(std::vector<value_type>& values) {
  if (values.size() == values.capacity()) {
    values.reserve(std::max<std::size_t>(32, 2 * values.size()));
  }
}

// The name column never gets narrower than this (before the one space of gap).
constexpr std::size_t minimum_name_column = 23;

// Writes `count` spaces without building a string of that length.
void write_spaces(std::ostream& out, std::size_t count) {
  static constexpr char spaces[] =
      "                                                                ";
  constexpr std::size_t chunk = sizeof(spaces) - 1;
  for (; count > chunk; count -= chunk) out.write(spaces, static_cast<std::streamsize>(chunk));
  out.write(spaces, static_cast<std::streamsize>(count));
}

void write_text(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Whether `text` starts with `start`. Names that share their start (as
// options of one program often do) differ near their end, so the
// characters are compared from the last one back.
bool begins_with(std::string_view text, std::string_view start) {
  if (start.size() > text.size()) return false;
  for (std::size_t index = start.size(); index-- > 0;) {
    if (text[index] != start[index]) return false;
  }
  return true;
}

bool same_text(std::string_view first, std::string_view second) {
  return first.size() == second.size() && begins_with(first, second);
}

// "  " + names + " " + parameter: what precedes the help text of an option.
std::string name_column_text(const option_description& option) {
  return "  " + option.format_name() + " " + option.format_parameter();
}

// Removes the paragraph's only tab and returns its position, or npos when
// there is none. Throws error when the paragraph holds a second tab.
std::size_t take_tab(std::string& paragraph) {
  const std::size_t tab = paragraph.find('\t');
  if (tab == std::string::npos) return tab;
  if (paragraph.find('\t', tab + 1) != std::string::npos) {
    throw error("Only one tab per paragraph is allowed");
  }
  paragraph.erase(tab, 1);
  return tab;
}

// Where the line [line_start, line_end) should end so that it does not cut a
// word: just after its last space when that leaves fewer than half the line
// width for the word being moved on; otherwise line_end (the word is split).
std::size_t protect_word(const std::string& paragraph, std::size_t line_start, std::size_t line_end,
                         std::size_t line_width) {
  const bool splits_word =
      paragraph[line_end - 1] != ' ' && line_end < paragraph.size() && paragraph[line_end] != ' ';
  if (!splits_word || line_end - line_start < 2) return line_end;
  // The search stays within the line, so wrapping an unbroken word of any
  // length costs time linear in its length. The line's last character is
  // known not to be a space.
  const std::string_view line_but_last(paragraph.data() + line_start, line_end - line_start - 1);
  const std::size_t last_space = line_but_last.rfind(' ');
  if (last_space == std::string_view::npos) return line_end;
  const std::size_t after_space = line_start + last_space + 1;
  return line_end - after_space < line_width / 2 ? after_space : line_end;
}

// Writes one paragraph starting at column `name_width` of a line that is
// already written up to there; continuation lines are indented by
// name_width plus the tab indent. `line_length` is already reduced.
void format_paragraph(std::ostream& out, std::string paragraph, std::size_t name_width,
                      std::size_t line_length) {
  const std::size_t tab = take_tab(paragraph);
  // With no room for a description (name_width >= line_length) nothing is
  // wrapped; this also keeps line_length - name_width from wrapping around.
  if (name_width >= line_length) {
    write_text(out, paragraph);
    return;
  }
  const std::size_t description_width = line_length - name_width;
  if (paragraph.size() < description_width) {
    write_text(out, paragraph);
    return;
  }
  const std::size_t tab_indent = tab != std::string::npos && tab < description_width ? tab : 0;

  // Invariant: [0, line_start) is written, and the output stands at column
  // `indent` of its current line. Every line width is at least 1 because
  // tab_indent < description_width, so each pass makes progress.
  std::size_t line_start = 0;
  std::size_t indent = name_width;
  bool first_line = true;
  while (line_start < paragraph.size()) {
    if (!first_line && paragraph[line_start] == ' ' && line_start + 1 < paragraph.size() &&
        paragraph[line_start + 1] != ' ') {
      ++line_start;
    }
    const std::size_t line_width = line_length - indent;
    std::size_t line_end = line_start + std::min(line_width, paragraph.size() - line_start);
    line_end = protect_word(paragraph, line_start, line_end, line_width);
    write_text(out, std::string_view(paragraph).substr(line_start, line_end - line_start));
    if (first_line) {
      indent = name_width + tab_indent;
      first_line = false;
    }
    if (line_end != paragraph.size()) {
      out << '\n';
      write_spaces(out, indent);
    }
    line_start = line_end;
  }
}

// Writes a help text of newline-separated paragraphs, each starting at
// column `name_width`; empty paragraphs are kept.
void format_description(std::ostream& out, const std::string& text, std::size_t name_width,
                        unsigned line_length) {
  const std::size_t reduced_length = line_length > 1 ? line_length - 1 : line_length;
  std::size_t start = 0;
  for (;;) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t end = newline == std::string::npos ? text.size() : newline;
    format_paragraph(out, text.substr(start, end - start), name_width, reduced_length);
    if (newline == std::string::npos) return;
    out << '\n';
    write_spaces(out, name_width);
    start = newline + 1;
  }
}

// Writes one option's line(s) without the final newline. `name_width`
// exceeds the length of every name column text of the collection.
void format_one(std::ostream& out, const option_description& option, std::size_t name_width,
                unsigned line_length) {
  const std::string names = name_column_text(option);
  write_text(out, names);
  if (option.description().empty()) return;
  write_spaces(out, name_width - names.size());
  format_description(out, option.description(), name_width, line_length);
}

}  // namespace

option_description::option_description() = default;

// The semantic is adopted before anything that may throw, so it is released
// when the rest of the construction fails.
option_description::option_description(const char* name, const value_semantic* semantic)
    : value_semantic_ptr(semantic) {
  split_declared_name(name, long_form, short_form);
}

option_description::option_description(const char* name, const value_semantic* semantic,
                                       const char* description)
    : value_semantic_ptr(semantic) {
  description_text = description;
  split_declared_name(name, long_form, short_form);
}

option_description& option_description::operator=(const option_description& other) {
  short_form = other.short_form;
  long_form = other.long_form;
  description_text = other.description_text;
  value_semantic_ptr = other.value_semantic_ptr;
  name_revision.fetch_add(1, std::memory_order_relaxed);
  return *this;
}

option_description::~option_description() = default;

option_description& option_description::set_name(const char* name) {
  split_declared_name(name, long_form, short_form);
  name_revision.fetch_add(1, std::memory_order_relaxed);
  return *this;
}

const std::string& option_description::key(const std::string& option) const {
  if (long_form.empty()) return short_form;
  if (long_form.find('*') != std::string::npos) return option;
  return long_form;
}

bool option_description::match(const std::string& option, bool prefix_allowed) const {
  if (same_text(option, short_form)) return true;  // also "" for no short name
  if (long_form.empty()) return false;
  if (long_form.back() == '*' &&
      begins_with(option, std::string_view(long_form.data(), long_form.size() - 1))) {
    return true;
  }
  return prefix_allowed ? begins_with(long_form, option) : same_text(option, long_form);
}

std::string option_description::format_name() const {
  if (!short_form.empty()) return short_form + " [ --" + long_form + " ]";
  return "--" + long_form;
}

std::string option_description::format_parameter() const {
  if (!value_semantic_ptr || value_semantic_ptr->max_tokens() == 0) return std::string();
  return value_semantic_ptr->name();
}

options_description_easy_init::options_description_easy_init(options_description* target)
    : target_description(target) {}

options_description_easy_init& options_description_easy_init::operator()(const char* name,
                                                                         const char* description) {
  return (*this)(name, new untyped_value(true), description);
}

options_description_easy_init& options_description_easy_init::operator()(
    const char* name, const value_semantic* semantic) {
  return (*this)(name, semantic, "");
}

// The guard owns the semantic until the description has adopted it, so it
// is released even when allocating the description fails.
options_description_easy_init& options_description_easy_init::operator()(
    const char* name, const value_semantic* semantic, const char* description) {
  std::unique_ptr<const value_semantic> guard(semantic);
  shared_ptr<option_description> option(new option_description(name, guard.release(), description));
  target_description->add(std::move(option));
  return *this;
}

options_description::options_description(const std::string& caption, unsigned line_length)
    : caption_text(caption),
      help_line_width(line_length),
      summaries_revision(current_name_revision()) {}

options_description::options_description(unsigned line_length)
    : help_line_width(line_length), summaries_revision(current_name_revision()) {}

options_description_easy_init options_description::add_options() {
  return options_description_easy_init(this);
}

void options_description::name_summaries::append(const std::string& long_name,
                                                 const std::string& short_name) {
  const bool wildcard = !long_name.empty() && long_name.back() == '*';
  const unsigned long long hashes[] = {name_hash(long_name), name_hash(short_name)};
  make_room(long_hashes);
  make_room(long_starts);
  make_room(long_continuations);
  make_room(short_hashes);
  make_room(wildcard_flags);
  long_hashes.push_back(hashes[0]);
  long_starts.push_back(eight_characters(long_name, 0));
  long_continuations.push_back(eight_characters(long_name, 8));
  short_hashes.push_back(hashes[1]);
  wildcard_flags.push_back(wildcard ? 1 : 0);
  wildcard_count += wildcard ? 1 : 0;
  longest_short_name = std::max(longest_short_name, short_name.size());
}

void options_description::name_summaries::pop_back() {
  wildcard_count -= wildcard_flags.back();
  long_hashes.pop_back();
  long_starts.pop_back();
  long_continuations.pop_back();
  short_hashes.pop_back();
  wildcard_flags.pop_back();
}

void options_description::summarize(const option_description* option) {
  if (option == nullptr) {
    // A wildcard is never ruled out: match() decides, as it does for any.
    summaries.append("*", std::string());
    return;
  }
  summaries.append(option->long_form, option->short_form);
}

bool options_description::summaries_current() const {
  return summaries_revision == current_name_revision();
}

// Keeps the lists the same length even when a later push fails. Summaries
// that an option's change of name made stale are rebuilt here, where the
// collection may be changed; a lookup never writes.
void options_description::add(shared_ptr<option_description> option) {
  if (!summaries_current()) {
    const unsigned long long revision = current_name_revision();
    summaries = name_summaries();
    for (const auto& held : option_list) summarize(held.get());
    summaries_revision = revision;
  }
  summarize(option.get());
  try {
    option_list.push_back(std::move(option));
    try {
      group_member_flags.push_back(false);
    } catch (...) {
      option_list.pop_back();
      throw;
    }
  } catch (...) {
    summaries.pop_back();
    throw;
  }
}

// Walks the copy, not `group`: when `group` is this collection, the copy
// holds the list as it was, so the loop ends.
options_description& options_description::add(const options_description& group) {
  auto copy = std::make_shared<options_description>(group);
  group_list.push_back(copy);
  for (const auto& option : copy->option_list) {
    add(option);
    group_member_flags.back() = true;
  }
  return *this;
}

namespace {

// Takes `option` as the match when it matches `name`; a second match is an
// ambiguity, reported with both keys in declaration order.
void ask_option(const option_description* option, const std::string& name, bool prefix_allowed,
                const option_description*& found) {
  if (!option->match(name, prefix_allowed)) return;
  if (found != nullptr) throw ambiguous_option(name, {found->key(name), option->key(name)});
  found = option;
}

// Asks match() of every option that `possible` (given an index) does not
// rule out, in declaration order; a second match is an ambiguity. Options
// are tested in groups of four with one branch per group, as nearly every
// group holds no candidate.
template <class possible_test>
const option_description* scan_options(const std::vector<shared_ptr<option_description>>& options,
                                       const std::string& name, bool prefix_allowed,
                                       possible_test possible) {
  const option_description* found = nullptr;
  const std::size_t count = options.size();
  std::size_t index = 0;
  for (; index + 4 <= count; index += 4) {
    // A sum, not ||: all four tests run without branches.
    const int candidates =
        possible(index) + possible(index + 1) + possible(index + 2) + possible(index + 3);
    if (candidates != 0) {
      for (std::size_t member = index; member < index + 4; ++member) {
        if (possible(member)) ask_option(options[member].get(), name, prefix_allowed, found);
      }
    }
  }
  for (; index < count; ++index) {
    if (possible(index)) ask_option(options[index].get(), name, prefix_allowed, found);
  }
  return found;
}

}  // namespace

// The summaries rule out, without reading the options, every option whose
// names cannot match; match() decides the others. An exact name must hash
// like one of the option's names; a prefix must agree with the first
// sixteen characters of the long name. Short names and wildcards are only
// tested where the collection has any that could match, so the usual scan
// reads one or two numbers per option.
const option_description* options_description::find_nothrow(const std::string& name,
                                                            bool prefix_allowed) const {
  if (summaries_current()) return find_by_summaries(name, prefix_allowed);
  return scan_options(option_list, name, prefix_allowed, [](std::size_t) { return true; });
}

const option_description* options_description::find_by_summaries(const std::string& name,
                                                                 bool prefix_allowed) const {
  const bool others = summaries.wildcard_count != 0 || name.size() <= summaries.longest_short_name;
  // The hash is made only where a scan compares hashes.
  const unsigned long long hash = !prefix_allowed || others ? name_hash(name) : 0;
  const unsigned long long* const short_hashes = summaries.short_hashes.data();
  const unsigned char* const wildcards = summaries.wildcard_flags.data();
  const auto other_names = [&](std::size_t index) {
    return (short_hashes[index] == hash) | (wildcards[index] != 0);
  };
  if (!prefix_allowed) {
    const unsigned long long* const long_hashes = summaries.long_hashes.data();
    if (!others) {
      return scan_options(option_list, name, false,
                          [&](std::size_t index) { return long_hashes[index] == hash; });
    }
    return scan_options(option_list, name, false, [&](std::size_t index) {
      return (long_hashes[index] == hash) || other_names(index);
    });
  }
  const unsigned long long start = eight_characters(name, 0);
  const unsigned long long start_mask = character_mask(name.size());
  const unsigned long long* const long_starts = summaries.long_starts.data();
  if (!others && name.size() <= 8) {
    return scan_options(option_list, name, true, [&](std::size_t index) {
      return ((long_starts[index] ^ start) & start_mask) == 0;
    });
  }
  const unsigned long long continuation = eight_characters(name, 8);
  const unsigned long long continuation_mask =
      character_mask(name.size() > 8 ? name.size() - 8 : 0);
  const unsigned long long* const long_continuations = summaries.long_continuations.data();
  const auto long_possible = [&](std::size_t index) {
    return (((long_starts[index] ^ start) & start_mask) |
            ((long_continuations[index] ^ continuation) & continuation_mask)) == 0;
  };
  if (!others) return scan_options(option_list, name, true, long_possible);
  return scan_options(option_list, name, true, [&](std::size_t index) {
    return long_possible(index) || other_names(index);
  });
}

const option_description& options_description::find(const std::string& name,
                                                    bool prefix_allowed) const {
  const option_description* found = find_nothrow(name, prefix_allowed);
  if (found == nullptr) throw unknown_option(name);
  return *found;
}

// The name column is sized over every option, group options included, so a
// wide group option also widens this collection's own section.
void options_description::print(std::ostream& out) const {
  if (!caption_text.empty()) out << caption_text << ":\n";
  std::size_t widest = minimum_name_column;
  for (const auto& option : option_list) {
    widest = std::max(widest, name_column_text(*option).size());
  }
  const std::size_t name_width = widest + 1;
  for (std::size_t index = 0; index < option_list.size(); ++index) {
    if (group_member_flags[index]) continue;
    format_one(out, *option_list[index], name_width, help_line_width);
    out << '\n';
  }
  for (const auto& group : group_list) {
    out << '\n';
    group->print(out);
  }
}

std::ostream& operator<<(std::ostream& out, const options_description& description) {
  description.print(out);
  return out;
}

}  // namespace zorvat::argvane
