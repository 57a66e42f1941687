// The help formatter: a collection's options in an indented name column and
// a word-wrapped description column, then every group in a section of its
// own. Widths are counted in characters: code points for text that is valid
// UTF-8, bytes otherwise; a line never ends inside a UTF-8 character.
#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "declare/declaration_access.hpp"
#include "output/help_layout.hpp"
#include "text/utf8_text.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

namespace {

using detail::character_starts;
using detail::column_count;
using detail::is_ascii;
using detail::utf8_sequence_length;

// The name column never gets narrower than this (before the one space of gap).
constexpr std::size_t minimum_name_column = 23;

// The two views of a paragraph that wrapping works on. Positions count the
// paragraph's characters; a space is always a character of its own.
//
// Counted in bytes: ASCII, or text that is not valid UTF-8. In the latter a
// line end inside a well-formed UTF-8 sequence moves back to its start, or
// past its end when the line would otherwise be empty.
class byte_text {
 public:
  byte_text(std::string_view text, bool keeps_sequences)
      : bytes(text), keeps_sequences_whole(keeps_sequences) {}

  std::size_t length() const { return bytes.size(); }
  char at(std::size_t position) const { return bytes[position]; }
  std::string_view slice(std::size_t from, std::size_t to) const {
    return bytes.substr(from, to - from);
  }
  std::size_t offset(std::size_t position) const { return position; }
  std::size_t position_of(std::size_t byte_offset) const { return byte_offset; }
  std::size_t line_end_within(std::size_t line_start, std::size_t line_end) const {
    if (!keeps_sequences_whole || line_end >= bytes.size()) return line_end;
    for (std::size_t back = 1; back <= 3 && back <= line_end; ++back) {
      const std::size_t length = utf8_sequence_length(bytes.substr(line_end - back));
      if (length > back) {
        return line_end - back > line_start ? line_end - back : line_end - back + length;
      }
      if (length != 0) return line_end;
    }
    return line_end;
  }

 private:
  std::string_view bytes;
  bool keeps_sequences_whole;
};

// Valid UTF-8 counted in code points.
class code_point_text {
 public:
  code_point_text(std::string_view text, std::vector<std::size_t> character_starts)
      : bytes(text), starts(std::move(character_starts)) {}

  std::size_t length() const { return starts.size() - 1; }
  char at(std::size_t position) const { return bytes[starts[position]]; }
  std::string_view slice(std::size_t from, std::size_t to) const {
    return bytes.substr(starts[from], starts[to] - starts[from]);
  }
  std::size_t offset(std::size_t position) const { return starts[position]; }
  std::size_t position_of(std::size_t byte_offset) const {
    return static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), byte_offset) -
                                    starts.begin());
  }
  std::size_t line_end_within(std::size_t, std::size_t line_end) const { return line_end; }

 private:
  std::string_view bytes;
  std::vector<std::size_t> starts;  // byte offset of each character, then the end
};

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
  return "  " + detail::help_names(option) + " " + detail::help_parameter(option);
}

// Removes the paragraph's only tab and returns its byte offset, or npos
// when there is none. Throws error when the paragraph holds a second tab.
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
template <class text_view>
std::size_t protect_word(const text_view& text, std::size_t line_start, std::size_t line_end,
                         std::size_t line_width) {
  const bool splits_word =
      text.at(line_end - 1) != ' ' && line_end < text.length() && text.at(line_end) != ' ';
  if (!splits_word || line_end - line_start < 2) return line_end;
  // The search stays within the line, so wrapping an unbroken word of any
  // length costs time linear in its length. The line's last character is
  // known not to be a space.
  const std::string_view line_but_last = text.slice(line_start, line_end - 1);
  const std::size_t last_space = line_but_last.rfind(' ');
  if (last_space == std::string_view::npos) return line_end;
  const std::size_t after_space = text.position_of(text.offset(line_start) + last_space + 1);
  return line_end - after_space < line_width / 2 ? after_space : line_end;
}

// Writes one paragraph (its tab, at byte `tab`, already removed) starting at
// column `name_width` of a line that is already written up to there;
// continuation lines are indented by name_width plus the tab indent.
// `line_length` is already reduced and larger than name_width.
template <class text_view>
void wrap_paragraph(std::ostream& out, const text_view& text, std::size_t tab,
                    std::size_t name_width, std::size_t line_length) {
  const std::size_t description_width = line_length - name_width;
  if (text.length() < description_width) {
    write_text(out, text.slice(0, text.length()));
    return;
  }
  const std::size_t tab_position = tab == std::string::npos ? tab : text.position_of(tab);
  const std::size_t tab_indent = tab_position < description_width ? tab_position : 0;

  // Invariant: [0, line_start) is written, and the output stands at column
  // `indent` of its current line. Every line width is at least 1 because
  // tab_indent < description_width, so each pass makes progress.
  std::size_t line_start = 0;
  std::size_t indent = name_width;
  bool first_line = true;
  while (line_start < text.length()) {
    if (!first_line && text.at(line_start) == ' ' && line_start + 1 < text.length() &&
        text.at(line_start + 1) != ' ') {
      ++line_start;
    }
    const std::size_t line_width = line_length - indent;
    std::size_t line_end = line_start + std::min(line_width, text.length() - line_start);
    line_end = protect_word(text, line_start, line_end, line_width);
    line_end = text.line_end_within(line_start, line_end);
    write_text(out, text.slice(line_start, line_end));
    if (first_line) {
      indent = name_width + tab_indent;
      first_line = false;
    }
    if (line_end != text.length()) {
      out << '\n';
      write_spaces(out, indent);
    }
    line_start = line_end;
  }
}

// Writes one paragraph as wrap_paragraph does, in the view its text needs.
// With no room for a description (name_width >= line_length) nothing is
// wrapped; this also keeps line_length - name_width from wrapping around.
void format_paragraph(std::ostream& out, std::string paragraph, std::size_t name_width,
                      std::size_t line_length) {
  const std::size_t tab = take_tab(paragraph);
  if (name_width >= line_length) {
    write_text(out, paragraph);
    return;
  }
  if (is_ascii(paragraph)) {
    wrap_paragraph(out, byte_text(paragraph, false), tab, name_width, line_length);
    return;
  }
  std::vector<std::size_t> starts = character_starts(paragraph);
  if (starts.empty()) {
    wrap_paragraph(out, byte_text(paragraph, true), tab, name_width, line_length);
  } else {
    wrap_paragraph(out, code_point_text(paragraph, std::move(starts)), tab, name_width,
                   line_length);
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
// exceeds the width of every name column text of the collection.
void format_one(std::ostream& out, const option_description& option, std::size_t name_width,
                unsigned line_length) {
  const std::string names = name_column_text(option);
  write_text(out, names);
  const std::string description = detail::help_description(option);
  if (description.empty()) return;
  write_spaces(out, name_width - column_count(names));
  format_description(out, description, name_width, line_length);
}

}  // namespace

namespace detail {

std::string help_names(const option_description& option) { return option.format_name(); }

std::string help_parameter(const option_description& option) { return option.format_parameter(); }

std::string help_description(const option_description& option) {
  const value_declaration* declared = declaration_access::declaration(option);
  if (declared == nullptr || declared->environment_variable.empty()) return option.description();
  std::string text = option.description();
  if (!text.empty()) text += ' ';
  return text + "[env: " + declared->environment_variable + "]";
}

bool is_shown_in_help(const option_description& option) {
  const value_declaration* declared = declaration_access::declaration(option);
  return declared == nullptr || (!declared->is_hidden && !declared->is_deprecated);
}

void print_two_column_section(std::ostream& out, const std::string& caption,
                              const std::vector<two_column_row>& rows, unsigned line_length,
                              std::size_t name_width) {
  if (!caption.empty()) out << caption << ":\n";
  const std::size_t widest = std::max(name_column_width(rows), name_width);
  for (const two_column_row& row : rows) {
    out << "  ";
    write_text(out, row.name);
    if (!row.text.empty()) {
      write_spaces(out, widest + 1 - column_count(row.name) - 2);
      format_description(out, row.text, widest + 1, line_length);
    }
    out << '\n';
  }
}

}  // namespace detail

namespace {

using detail::declaration_access;
using detail::help_section;

// What the walk knows of a section besides what it hands out: the section
// it stands in, what its options and the groups inside it hold, and whether
// it is shown and takes the name column of an aligning collection.
struct section_state {
  std::size_t parent;
  bool holds_shown = false;
  bool holds_unshown = false;
  bool shown = true;
  bool aligned = false;
};

// Every section, shown or not, with the state of each at the same place.
struct section_layout {
  std::vector<help_section> sections;
  std::vector<section_state> states;
};

bool is_shown(const option_description& option,
              const std::vector<const option_description*>& left_out) {
  return detail::is_shown_in_help(option) &&
         std::find(left_out.begin(), left_out.end(), &option) == left_out.end();
}

// A section comes before the sections inside it, so walking the sections
// backwards reaches every inner one before its parent (widths and what is
// held are summed up from the innermost sections outwards), and walking them
// forwards every parent before the sections inside it. A section is shown
// unless it holds options, itself or in a group inside it, none of which is
// shown. Inside a collection that aligns its groups, every section takes
// that collection's width, which the backward walk made the widest of all.
void finish_sections(section_layout& layout) {
  std::vector<help_section>& sections = layout.sections;
  std::vector<section_state>& states = layout.states;
  for (std::size_t inner = sections.size(); inner-- > 1;) {
    const std::size_t parent = states[inner].parent;
    sections[parent].name_width = std::max(sections[parent].name_width, sections[inner].name_width);
    states[parent].holds_shown = states[parent].holds_shown || states[inner].holds_shown;
    states[parent].holds_unshown = states[parent].holds_unshown || states[inner].holds_unshown;
  }
  for (std::size_t current = 0; current < sections.size(); ++current) {
    section_state& state = states[current];
    const bool inner = current != 0;
    state.shown =
        (state.holds_shown || !state.holds_unshown) && (!inner || states[state.parent].shown);
    const bool parent_aligned = inner && states[state.parent].aligned;
    state.aligned =
        parent_aligned || declaration_access::aligns_groups(*sections[current].collection);
    if (parent_aligned) sections[current].name_width = sections[state.parent].name_width;
  }
}

// Sections are laid out in the order they are printed (each collection,
// then its groups, depth first), found with an explicit stack, as groups may
// nest as deep as memory allows. A section's name column is sized over its
// own options and those of every group inside it, and is at least
// `name_width` wide.
section_layout lay_out_sections(const options_description& options,
                                const std::vector<const option_description*>& left_out,
                                std::size_t name_width) {
  using entry = declaration_access::entry;
  const std::size_t least = std::max(minimum_name_column, name_width);
  section_layout layout;
  layout.sections.push_back(help_section{&options, 0, least, {}});
  layout.states.push_back(section_state{0});
  std::vector<std::pair<std::size_t, std::size_t>> open_sections{{0, 0}};  // section, next entry
  while (!open_sections.empty()) {
    const std::size_t current = open_sections.back().first;
    const std::size_t next = open_sections.back().second++;
    const std::vector<entry>& held =
        declaration_access::entries(*layout.sections[current].collection);
    if (next == held.size()) {
      open_sections.pop_back();
    } else if (held[next].option) {
      help_section& holder = layout.sections[current];
      section_state& state = layout.states[current];
      const option_description& option = *held[next].option;
      const bool shown = is_shown(option, left_out);
      state.holds_shown = state.holds_shown || shown;
      state.holds_unshown = state.holds_unshown || !shown;
      if (shown) {
        holder.name_width = std::max(holder.name_width, column_count(name_column_text(option)));
        holder.options.push_back(&option);
      }
    } else {
      const std::size_t depth = layout.sections[current].depth + 1;
      layout.sections.push_back(help_section{held[next].group.get(), depth, least, {}});
      layout.states.push_back(section_state{current});
      open_sections.emplace_back(layout.sections.size() - 1, 0);
    }
  }
  finish_sections(layout);
  return layout;
}

}  // namespace

namespace detail {

std::vector<help_section> help_sections(const options_description& options,
                                        const std::vector<const option_description*>& left_out,
                                        std::size_t name_width) {
  section_layout layout = lay_out_sections(options, left_out, name_width);
  std::vector<help_section> shown;
  for (std::size_t current = 0; current < layout.sections.size(); ++current) {
    if (layout.states[current].shown) shown.push_back(std::move(layout.sections[current]));
  }
  return shown;
}

std::size_t name_column_width(const options_description& options,
                              const std::vector<const option_description*>& left_out) {
  return lay_out_sections(options, left_out, 0).sections.front().name_width;
}

std::size_t name_column_width(const std::vector<two_column_row>& rows) {
  std::size_t widest = minimum_name_column;
  for (const two_column_row& row : rows) widest = std::max(widest, column_count(row.name) + 2);
  return widest;
}

void print_options(std::ostream& out, const options_description& options,
                   const std::vector<const option_description*>& left_out, std::size_t name_width) {
  const std::vector<help_section> sections = help_sections(options, left_out, name_width);
  for (const help_section& section : sections) {
    const options_description& shown = *section.collection;
    if (section.depth != 0) out << '\n';
    if (!declaration_access::caption(shown).empty()) {
      out << declaration_access::caption(shown) << ":\n";
    }
    for (const option_description* option : section.options) {
      format_one(out, *option, section.name_width + 1, declaration_access::line_length(shown));
      out << '\n';
    }
  }
}

}  // namespace detail

void options_description::print(std::ostream& out) const {
  detail::print_options(out, *this, {}, 0);
}

std::ostream& operator<<(std::ostream& out, const options_description& description) {
  description.print(out);
  return out;
}

}  // namespace zorvat::argvane
