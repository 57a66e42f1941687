// Option declarations and their lookup, the chained adder, and the help
// formatter that lays a collection out in a name column and a word-wrapped
// description column.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"

namespace zorvat::argvane {

namespace {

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
  set_name(name);
}

option_description::option_description(const char* name, const value_semantic* semantic,
                                       const char* description)
    : value_semantic_ptr(semantic) {
  description_text = description;
  set_name(name);
}

option_description::~option_description() = default;

option_description& option_description::set_name(const char* name) {
  const std::string declared(name);
  const std::size_t comma = declared.find(',');
  if (comma == std::string::npos) {
    long_form = declared;
    return *this;
  }
  long_form = declared.substr(0, comma);
  short_form = "-" + declared.substr(comma + 1, 1);
  return *this;
}

const std::string& option_description::key(const std::string& option) const {
  if (long_form.empty()) return short_form;
  if (long_form.find('*') != std::string::npos) return option;
  return long_form;
}

bool option_description::match(const std::string& option, bool prefix_allowed) const {
  bool result = false;
  if (!long_form.empty()) {
    if (long_form.back() == '*') {
      const std::string_view stem(long_form.data(), long_form.size() - 1);
      result = std::string_view(option).substr(0, stem.size()) == stem;
    }
    if (prefix_allowed) {
      result = result || long_form.compare(0, option.size(), option) == 0;
    } else {
      result = result || option == long_form;
    }
  }
  return result || option == short_form;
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
    : caption_text(caption), help_line_width(line_length) {}

options_description::options_description(unsigned line_length) : help_line_width(line_length) {}

options_description_easy_init options_description::add_options() {
  return options_description_easy_init(this);
}

// Keeps the two lists the same length even when the second push fails.
void options_description::add(shared_ptr<option_description> option) {
  option_list.push_back(std::move(option));
  try {
    group_member_flags.push_back(false);
  } catch (...) {
    option_list.pop_back();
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

const option_description* options_description::find_nothrow(const std::string& name,
                                                            bool prefix_allowed) const {
  const option_description* found = nullptr;
  for (const auto& option : option_list) {
    if (!option->match(name, prefix_allowed)) continue;
    if (found != nullptr) {
      throw ambiguous_option(name, {found->key(name), option->key(name)});
    }
    found = option.get();
  }
  return found;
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
