/// \file
/// Where a value came from: `value_origin` names the source (command line,
/// configuration file, environment, default) and the place in it, and
/// `to_string` writes it for a person. Defined in src/origin.cpp.
#pragma once

#include <memory>
#include <string>

#include "zorvat/argvane/export.hpp"

namespace zorvat::argvane {

/// The kind of source a value came from: none (no origin set), the command
/// line (response files included), a configuration file or stream, the
/// environment, or a declared default.
enum class source_kind { none, command_line, config_file, environment, default_value };

/// One place in one source. An origin is small and cheap to copy: the source's
/// name (a file name, a variable name) is shared between all the origins made
/// from one shared_name, so copying an origin never allocates, and a default
/// origin (kind none) holds no name at all.
class ARGVANE_API value_origin {
 public:
  /// The text a source is named by, shared by every origin made from it.
  using shared_name = std::shared_ptr<const std::string>;

  value_origin() noexcept = default;  ///< kind none, no name, location -1

  /// Argument `argument` of the command line: argv[argument] for the
  /// argc/argv forms, element argument - 1 of a token vector.
  static value_origin command_line(int argument) noexcept;
  ///@{
  /// Line `line` (1-based) of the response file `file`, named as written by
  /// the argument or file that included it.
  static value_origin command_line(shared_name file, int line) noexcept;
  static value_origin command_line(const std::string& file, int line);
  ///@}
  ///@{
  /// Line `line` (1-based) of a configuration stream; `file` may be empty
  /// (or null) for a stream without a name.
  static value_origin config_file(shared_name file, int line) noexcept;
  static value_origin config_file(const std::string& file, int line);
  ///@}
  ///@{
  /// The environment variable `variable`.
  static value_origin environment(shared_name variable) noexcept;
  static value_origin environment(const std::string& variable);
  ///@}
  /// A declared default.
  static value_origin default_value() noexcept;

  /// A shared copy of `name` for the factories above: one allocation that any
  /// number of origins then share; null (no allocation) for an empty name.
  static shared_name share_name(const std::string& name);

  /// The kind of source.
  source_kind kind() const noexcept { return source; }
  /// Config file: its name; environment: the variable; a response file: its
  /// path; otherwise empty. The reference lives as long as this origin.
  const std::string& source_name() const noexcept;
  /// Command line: argument number; config file or response file: line
  /// number; otherwise -1.
  int location() const noexcept { return place; }

 private:
  value_origin(source_kind kind, shared_name text, int location) noexcept;

  shared_name shared_source;
  int place = -1;
  source_kind source = source_kind::none;
};

///@{
/// Equal when kind, location and the text of the source name are equal.
ARGVANE_API bool operator==(const value_origin& first, const value_origin& second) noexcept;
ARGVANE_API bool operator!=(const value_origin& first, const value_origin& second) noexcept;
///@}

/// "command line argument 3", "x.rsp:3" (a response file), "app.ini:12",
/// "config line 12" (a configuration stream without a name), "environment
/// variable APP_PORT", "default value", and "" for kind none.
ARGVANE_API std::string to_string(const value_origin& origin);

}  // namespace zorvat::argvane
