// The warnings of a store() call and how the program fronts write them
// (private to the library). Defined in report/warnings.cpp.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "zorvat/argvane/origin.hpp"

namespace zorvat::argvane::detail {

// "option '--NAME' is deprecated: ADVICE (ORIGIN)": a source gave the
// deprecated option with the key `key`. Without advice the text ends after
// "deprecated", without an origin (kind none) it has no parenthesis.
std::string deprecation_warning(const std::string& key, const std::string& advice,
                                const value_origin& origin);

// Writes "PROGRAM: warning: TEXT" and a newline for each of `warnings` from
// the place `first` on.
void write_warnings(std::ostream& out, const std::string& program,
                    const std::vector<std::string>& warnings, std::size_t first);

}  // namespace zorvat::argvane::detail
