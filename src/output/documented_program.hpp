// A program's declarations as the documents written from them show them
// (private to the library): each level (the top, then every command, depth
// first in declaration order) with its usage, its option sections, its
// arguments and its commands, and the environment variables the options
// name. Everything is taken from the help text's own helpers, so that a
// manual page or a Markdown page shows what help shows. Defined in
// output/documented_program.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "output/help_layout.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane::detail {

// One option as help shows it.
struct documented_option {
  std::string names;        // "-s [ --long ]"
  std::string parameter;    // "arg (=90)"; empty for an option that takes no value
  std::string description;  // the help text, with "[env: NAME]" as help shows it
};

// One section of a level's options: its own collection (depth 0) or a group.
struct documented_section {
  std::string caption;
  std::size_t depth = 0;
  std::vector<documented_option> options;
};

// The top level of a program or one of its commands.
struct documented_level {
  std::vector<std::string> path;  // the commands' own names; empty for the top
  std::string name;               // the program and the path: "vcs remote add"
  std::string summary;            // a command's summary
  std::vector<std::string> aliases;
  // The usage line as usage() writes it ("usage: vcs commit -m arg [-a]\n"),
  // and its parts, before they are wrapped, after the program and the path.
  std::string usage;
  std::vector<std::string> usage_parts;
  std::vector<documented_section> sections;  // only those help shows
  std::vector<two_column_row> arguments;     // "URL", "FILE..." and their help texts
  std::vector<two_column_row> commands;      // "clone, cl" and their summaries
};

// An environment variable that an option names with env().
struct documented_variable {
  std::string name;
  std::string command;       // the level of a command's option ("vcs clone"); empty for the top
  std::string option_names;  // as help shows them
  std::string description;   // the option's help text
};

struct documented_program {
  std::string name;
  std::vector<documented_level> levels;  // the top first
  std::vector<documented_variable> environment;
};

// A flat program: one level, whose arguments are those `positional` (null:
// none) names and whose options leave those out.
documented_program document_program(const std::string& program, const options_description& options,
                                    const positional_options_description* positional);

// A command set: its top level, then each command, depth first in
// declaration order, with a walk that needs no recursion.
documented_program document_program(const command_set& commands);

}  // namespace zorvat::argvane::detail
