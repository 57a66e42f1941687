// What the readers of configuration files share: the names a file may use,
// the records of aliases named by their options (for the environment too),
// and reading a file given by name with the errors parse_config_file
// documents. Private to the library.
#pragma once

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "zorvat/argvane/errors.hpp"

namespace zorvat::argvane {
class options_description;
template <class charT>
class basic_option;
}  // namespace zorvat::argvane

namespace zorvat::argvane::detail {

// Every declared long name and alias, the names a configuration file may
// use. Throws error "long name required for config file" for an option
// without a long name.
std::set<std::string> config_file_names(const options_description& description);

// Names the records that a file gave under an option's alias by the
// option's own long name, as the command line does; every other record
// stays as it is.
void key_alias_records(std::vector<basic_option<char>>& records,
                       const options_description& description);

// Opens `file_name` for reading. Throws error "cannot open config file
// 'NAME'" for a directory and for a file that does not open.
void open_config_file(std::ifstream& stream, const char* file_name);

// Opens `file_name` and returns read(stream). An argvane error thrown while
// the stream has gone bad is a failed read: it becomes error "cannot read
// config file 'NAME'" (the stream readers report it without a name).
template <class reader>
auto read_config_file(const char* file_name, reader read) {
  std::ifstream stream;
  open_config_file(stream, file_name);
  try {
    return read(stream);
  } catch (const error&) {
    // Nothing but a failed read makes this stream bad.
    if (!stream.bad()) throw;
  }
  throw error("cannot read config file '" + std::string(file_name) + "'");
}

}  // namespace zorvat::argvane::detail
