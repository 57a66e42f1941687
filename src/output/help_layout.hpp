// The two-column layout of option help, for sections that list other
// things than options (the commands of a command set, the arguments of a
// command), and the help of options in a name column shared with such
// sections; what help shows of each option and which sections it prints,
// for the writers of other documents to show the same; private to the
// library. Defined in output/help_formatter.cpp.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace zorvat::argvane {
class option_description;
class options_description;
}  // namespace zorvat::argvane

namespace zorvat::argvane::detail {

// What the help shows of `option`: its names ("-s [ --long ]",
// "--[no-]long" for a negatable option), its parameter ("arg (=90)"; "" for
// an option that takes no value), its help text with "[env: NAME]" at the
// end for an option that names its environment variable, and whether it is
// shown at all (neither hidden() nor deprecated()).
std::string help_names(const option_description& option);
std::string help_parameter(const option_description& option);
std::string help_description(const option_description& option);
bool is_shown_in_help(const option_description& option);

// One section of a collection's help: the collection itself or a group.
struct help_section {
  const options_description* collection;
  std::size_t depth;  // 0 for the collection itself, 1 for its groups, 2 for theirs...
  // The width of its name column (two spaces of indent included): at least
  // 23, and at least what was asked for; the widest of its own options and
  // of the groups inside it, or of the whole collection that aligns groups.
  std::size_t name_width;
  std::vector<const option_description*> options;  // the options it shows, in order
};

// The sections the help of `options` prints, in order (each collection,
// then its groups, depth first), leaving out the options in `left_out` as
// it leaves out hidden ones, and the sections whose options (their own and
// those of their groups) are all left out. Every name column is at least
// `name_width` wide.
std::vector<help_section> help_sections(const options_description& options,
                                        const std::vector<const option_description*>& left_out,
                                        std::size_t name_width);

// One line of a section: a name and its help text.
struct two_column_row {
  std::string name;
  std::string text;
};

// The widths of the name column (the widest name with its indent, at least
// 23; the descriptions start one column further): of the options of
// `options` that its help shows, leaving out `left_out` too, and of `rows`.
std::size_t name_column_width(const options_description& options,
                              const std::vector<const option_description*>& left_out);
std::size_t name_column_width(const std::vector<two_column_row>& rows);

// Writes `caption` + ":\n" (nothing for an empty caption), then one entry
// per row: two spaces and the name, then the text from the description
// column on, word-wrapped to `line_length` as option help texts are. The
// column is placed as in an option section: one past the widest name (two
// spaces included), at least at 24, and at least one past `name_width`.
// Throws error for a paragraph with two tabs.
void print_two_column_section(std::ostream& out, const std::string& caption,
                              const std::vector<two_column_row>& rows, unsigned line_length,
                              std::size_t name_width = 0);

// Writes the help of `options` as operator<< does, leaving out the options
// in `left_out` as it leaves out hidden ones, with a name column at least
// `name_width` wide in every section.
void print_options(std::ostream& out, const options_description& options,
                   const std::vector<const option_description*>& left_out, std::size_t name_width);

}  // namespace zorvat::argvane::detail
