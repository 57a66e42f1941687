/// \file
/// The width of the terminal, for help text as wide as the user's window:
/// `options_description("Options", terminal_columns())`.
#pragma once

#include "zorvat/argvane/export.hpp"

namespace zorvat::argvane {

/// The number of columns to wrap help text to: the value of the environment
/// variable COLUMNS when it is a decimal number from 20 to 1000 (digits
/// only), else the width of the terminal that standard output is (on POSIX
/// systems; elsewhere none is looked for), else `fallback`. Reads the
/// environment and asks the terminal on every call; throws nothing.
ARGVANE_API unsigned terminal_columns(unsigned fallback = 80);

}  // namespace zorvat::argvane
