// The two-column layout of option help, for sections that list other
// things than options (the commands of a command set, the arguments of a
// command), and the help of options in a name column shared with such
// sections; private to the library. Defined in output/help_formatter.cpp.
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
