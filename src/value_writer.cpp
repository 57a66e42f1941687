// The value writer's destructor, the key function that places its vtable
// here. Apart from write_config (src/config_writer.cpp) so that a program
// whose typed values can write themselves does not link the configuration
// writer, and from the floating-point texts (src/floating_text.cpp), which
// only a program with a floating-point value links.
#include "zorvat/argvane/detail/value_writer.hpp"

namespace zorvat::argvane::detail {

value_writer::~value_writer() = default;

}  // namespace zorvat::argvane::detail
