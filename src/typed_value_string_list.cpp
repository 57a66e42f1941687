// The library's instance of typed_value for a list of std::string, in a unit of its own
// so that a program that reads no such value does not link it.
#include <string>
#include <vector>

#include "zorvat/argvane/typed_value.hpp"

namespace zorvat::argvane {

template class typed_value<std::vector<std::string>, char>;

}  // namespace zorvat::argvane
