// The warnings of a store() call: the text of each, and the lines the
// program fronts write them as.
#include "report/warnings.hpp"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "text/text_helpers.hpp"

namespace zorvat::argvane::detail {

std::string deprecation_warning(const std::string& key, const std::string& advice,
                                const value_origin& origin) {
  std::string text = "option " + quoted_option(key) + " is deprecated";
  if (!advice.empty()) text += ": " + advice;
  if (origin.kind() != source_kind::none) text += " (" + to_string(origin) + ")";
  return text;
}

void write_warnings(std::ostream& out, const std::string& program,
                    const std::vector<std::string>& warnings, std::size_t first) {
  for (std::size_t index = first; index < warnings.size(); ++index) {
    out << program << ": warning: " << warnings[index] << '\n';
  }
}

}  // namespace zorvat::argvane::detail
