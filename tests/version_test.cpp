// The version macros and version(): one version, spelled the same way by the
// header and by the library, and usable in the preprocessor.
#include <gtest/gtest.h>

#include <string>

#include "zorvat/argvane.hpp"

#if !defined(ARGVANE_VERSION) || ARGVANE_VERSION < 200
#error "ARGVANE_VERSION must be a number that #if can compare"
#endif

namespace zorvat::argvane {
namespace {

// Two digits each for minor and patch, or the combined number is ambiguous.
static_assert(ARGVANE_VERSION_MINOR < 100 && ARGVANE_VERSION_PATCH < 100);

TEST(version_test, macros_and_library_agree) {
  EXPECT_EQ(ARGVANE_VERSION,
            ARGVANE_VERSION_MAJOR * 10000 + ARGVANE_VERSION_MINOR * 100 + ARGVANE_VERSION_PATCH);
  EXPECT_EQ(std::string(version()), std::to_string(ARGVANE_VERSION_MAJOR) + "." +
                                        std::to_string(ARGVANE_VERSION_MINOR) + "." +
                                        std::to_string(ARGVANE_VERSION_PATCH));
}

}  // namespace
}  // namespace zorvat::argvane
