// The typed values built into the library: the instance for bool with
// bool_switch, and the parameter name of every typed value. The other
// instances that typed_value.hpp declares extern have a unit each
// (src/typed_value_*.cpp), so that a program links only those it uses.
#include <memory>
#include <string>

#include "zorvat/argvane/typed_value.hpp"

namespace zorvat::argvane {

std::string detail::parameter_name(bool has_default, const std::string& default_text) {
  if (has_default && !default_text.empty()) return arg + " (=" + default_text + ")";
  return arg;
}

template class typed_value<bool, char>;

typed_value<bool, char>* bool_switch(bool* target) {
  auto switch_value = std::make_unique<typed_value<bool, char>>(target);
  switch_value->set_default(false)->set_no_tokens();
  return switch_value.release();
}

typed_value<bool, char>* bool_switch() { return bool_switch(nullptr); }

}  // namespace zorvat::argvane
