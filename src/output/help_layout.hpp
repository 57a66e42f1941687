// The two-column layout of option help, for sections that list other
// things than options (the commands of a command set); private to the
// library. Defined in output/help_formatter.cpp.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zorvat::argvane::detail {

// One line of a section: a name and its help text.
struct two_column_row {
  std::string name;
  std::string text;
};

// Writes `caption` + ":\n" (nothing for an empty caption), then one entry
// per row: two spaces and the name, then the text from the description
// column on, word-wrapped to `line_length` as option help texts are. The
// column is placed as in an option section: one past the widest name (two
// spaces included), and at least at 24. Throws error for a paragraph with
// two tabs.
void print_two_column_section(std::ostream& out, const std::string& caption,
                              const std::vector<two_column_row>& rows, unsigned line_length);

}  // namespace zorvat::argvane::detail
