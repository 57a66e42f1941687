/// \file
/// The usage line: usage() writes the synopsis of a program, its options in
/// declaration order and then its positional arguments, wrapped to a line
/// length.
#pragma once

#include <string>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"

namespace zorvat::argvane {

/// "usage: " + `program`, then every option of `options` (groups included)
/// in declaration order, then the positional arguments of `positional`:
///
///     usage: grep_like [-i] [-e PATTERN]... -o FILE [--color[=WHEN]] FILE...
///
/// An option shows its short form when it has one, else its long form, and
/// the parameter of one that takes a value (its value name, else its choices
/// "{a|b}", else `arg`); an optional value follows attached in brackets
/// ("--color[=WHEN]", "-c[WHEN]"). Options not declared required() are in
/// brackets; a composing or list option is followed by "...". Wildcard
/// options, and options that `positional` names (they are shown as the
/// positional arguments they receive, whatever their description), are not
/// shown as options.
/// A positional argument is shown by its option's value name, else by its
/// name in upper case, once per position of a finite count and with "..."
/// for the name that takes every further position.
///
/// Lines are at most `line_length` columns, continuation lines indented
/// under the first option; a single part longer than that stands on a line
/// of its own. Every line ends with "\n".
ARGVANE_API std::string usage(const std::string& program, const options_description& options,
                              const positional_options_description* positional = nullptr,
                              unsigned line_length = 80);

}  // namespace zorvat::argvane
