// The library's instance of typed_value for double, in a unit of its own
// so that a program that reads no such value does not link it.
#include <string>

#include "zorvat/argvane/typed_value.hpp"

namespace zorvat::argvane {

template class typed_value<double, char>;

}  // namespace zorvat::argvane
