// The parameter text of a typed value as help and usage show it (private to
// the library). Defined in values/typed_values.cpp.
#pragma once

#include <string>

#include "zorvat/argvane/detail/value_declaration.hpp"

namespace zorvat::argvane::detail {

// The name a parameter is shown by, without default or implicit value: the
// value name, else the choices ("{never|always|auto}"), else the global arg.
std::string shown_parameter(const value_declaration& declared);

}  // namespace zorvat::argvane::detail
