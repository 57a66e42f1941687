// The TOML functions of a build without toml++: each says so.
#include <istream>
#include <ostream>
#include <string>

#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/toml.hpp"

namespace zorvat::argvane {
namespace {

[[noreturn]] void not_built_in() { throw error("TOML support is not built in"); }

}  // namespace

parsed_options parse_toml(std::istream& /*in*/, const options_description& /*options*/,
                          const std::string& /*source_name*/, bool /*allow_unregistered*/) {
  not_built_in();
}

parsed_options parse_toml_file(const std::string& /*path*/, const options_description& /*options*/,
                               bool /*allow_unregistered*/) {
  not_built_in();
}

void write_toml(std::ostream& /*out*/, const variables_map& /*values*/,
                const options_description& /*options*/, bool /*with_origins*/) {
  not_built_in();
}

bool toml_supported() { return false; }

}  // namespace zorvat::argvane
