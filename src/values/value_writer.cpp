// The value writer's destructor, the key function that places its vtable
// here.
#include "zorvat/argvane/detail/value_writer.hpp"

namespace zorvat::argvane::detail {

value_writer::~value_writer() = default;

}  // namespace zorvat::argvane::detail
