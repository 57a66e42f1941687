// The configuration file of a program (private to the library): reading it,
// and its sections following the commands: a key whose first dotted parts
// name commands, nested one in the next, belongs to the last of them
// ("log.oneline", "remote.add.fetch"). Defined in
// program/config_sections.cpp.
#pragma once

#include <string>
#include <vector>

#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane::detail {

// The records of the configuration file at `path`, read with the names of
// `names`; none when `required` is false and nothing is at `path`. Throws
// the errors of parse_config_file(path, names).
parsed_options read_config_file(const std::string& path, const options_description& names,
                                bool required);

// The names a program's configuration file may use, and the level each
// record of it belongs to.
class config_sections {
 public:
  // The names of `global` (those with a long name) and, with `commands`,
  // every name that begins with the name of one of its commands and a dot.
  config_sections(const options_description& global, const command_set* commands);

  const options_description& names() const { return file_names; }

  // The records of `file` (read with names()) by level: [0] the global
  // options', [d] those of the command path[d - 1], each keyed as its
  // command stores it. A key of a command not on `path` is checked but left
  // out. `path` holds the commands given, from the top. Throws
  // unknown_option (with the record's origin and, as error::command(), the
  // command path it belongs to) for a name that its command does not
  // declare.
  std::vector<std::vector<basic_option<char>>> sort(
      parsed_options&& file, const std::vector<const subcommand*>& path) const;

  // The names of the command at `level` (a path of own names) and of the
  // levels above it as the file writes them, for suggestions.
  options_description names_up_to(const std::vector<std::string>& level) const;

 private:
  const options_description& global_options;
  const command_set* tree;
  options_description file_names;
};

}  // namespace zorvat::argvane::detail
