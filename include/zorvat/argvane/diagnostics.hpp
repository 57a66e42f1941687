/// \file
/// Help for a person when something is wrong: `suggest_options` finds the
/// declared options closest to a mistyped name, and `diagnostic` writes an
/// error as one line with its origin and what to do next.
#pragma once

#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"

namespace zorvat::argvane {

class error;
class options_description;

/// The long names of the declared options (groups included) most similar to
/// `name`, best first, ties in declaration order, at most three. Similarity
/// is the Damerau-Levenshtein distance (insertions, deletions, substitutions
/// and transpositions of adjacent characters), ignoring ASCII case: at most 1
/// for a name of up to 4 characters, at most 2 for a longer one; a long name
/// that starts with `name` counts as distance 1. Leading dashes of `name` are
/// ignored. Never suggested: `name` itself, wildcard options, options without
/// a long name, deprecated() options; an empty name gets no suggestion. Time linear in the number
/// of options and in the length of the names, memory in the length of
/// `name`.
/// \verbatim
///   "qualty" -> {"quality"}   "colour" -> {"color"}   "xyz" -> {}
/// \endverbatim
ARGVANE_API std::vector<std::string> suggest_options(const options_description& options,
                                                     const std::string& name);

/// One line for a person: failure.what(), with the origin when it has one:
/// \verbatim
///   unknown option qualty (command line argument 2); did you mean '--quality'?
///   in option 'port': invalid option value 'abc' (environment variable APP_PORT)
///   ambiguous option col: could be '--color' or '--color-scheme' (command line argument 1)
///   multiple_occurrences for option '--level' (command line argument 4)
///   unknown command 'comit' (command line argument 1); did you mean 'commit'?
///   ambiguous option s: could be 'show' or 'stash' (command line argument 1)
/// \endverbatim
/// An unknown_option gets suggestions only when `options` is given; they are
/// written as the option's source writes names (`--quality` on the command
/// line or with no origin, `quality` in a config file or the environment).
/// multiple_occurrences and multiple_values name the option when the error
/// carries its key. Commands (the suggestions for an unknown_command, taken
/// from the commands where it stands, and the alternatives of an ambiguous
/// command prefix) are written without dashes. Throws only std::bad_alloc.
ARGVANE_API std::string diagnostic(const error& failure,
                                   const options_description* options = nullptr);

}  // namespace zorvat::argvane
