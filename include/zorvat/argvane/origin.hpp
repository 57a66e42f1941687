/// \file
/// Where a value came from: `value_origin` names the source (command line,
/// configuration file, environment, default) and the place in it, and
/// `to_string` writes it for a person.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zorvat/argvane/detail/shared_block.hpp"
#include "zorvat/argvane/export.hpp"

namespace zorvat::argvane {

/// The kind of source a value came from: none (no origin set), the command
/// line (response files included), a configuration file or stream, the
/// environment, or a declared default.
enum class source_kind { none, command_line, config_file, environment, default_value };

namespace detail {
/// The counted text of one source name.
struct origin_name;
}  // namespace detail

/// One place in one source. An origin is small (12 bytes) and cheap to copy:
/// the source's name (a file name, a variable name) is shared between all the
/// origins made from one shared_name, so copying an origin never allocates,
/// and an origin without a name (the command line, a default, kind none)
/// touches no count at all.
class ARGVANE_API value_origin {
 public:
  /// The text a source is named by, shared by every origin made from it: a
  /// counted, immutable string, used like a shared pointer to it (get(),
  /// *, ->, use_count(), a test for null). Safe to copy and release from
  /// several threads at once.
  class ARGVANE_API shared_name {
   public:
    /// No name.
    shared_name() noexcept = default;
    /// No name (so that `nullptr` converts to one).
    shared_name(std::nullptr_t) noexcept {}
    ///@{
    /// Copies share the text; a moved-from name holds none.
    shared_name(const shared_name& other) noexcept;
    shared_name(shared_name&& other) noexcept : block(other.block) { other.block = nullptr; }
    shared_name& operator=(const shared_name& other) noexcept;
    shared_name& operator=(shared_name&& other) noexcept;
    ///@}
    ~shared_name();

    /// The text, or null for no name.
    const std::string* get() const noexcept;
    /// The text; only for a name that holds one.
    const std::string& operator*() const noexcept { return *get(); }
    /// The text; only for a name that holds one.
    const std::string* operator->() const noexcept { return get(); }
    /// Whether the name holds a text.
    explicit operator bool() const noexcept { return block != nullptr; }
    /// The number of names and origins sharing the text; 0 for no name.
    long use_count() const noexcept;

    /// Whether the name holds no text.
    friend bool operator==(const shared_name& name, std::nullptr_t) noexcept {
      return name.block == nullptr;
    }
    /// Whether the name holds a text.
    friend bool operator!=(const shared_name& name, std::nullptr_t) noexcept {
      return name.block != nullptr;
    }

   private:
    friend class value_origin;

    detail::origin_name* block = nullptr;
  };

  value_origin() noexcept { store(nullptr, source_kind::none); }  ///< kind none, location -1
  ///@{
  /// Copies share the source's name; a moved-from origin is of kind none.
  value_origin(const value_origin& other) noexcept : source(other.source), place(other.place) {
    if (name_block() != nullptr) retain(name_block());
  }
  value_origin(value_origin&& other) noexcept : source(other.source), place(other.place) {
    other.store(nullptr, source_kind::none);
    other.place = -1;
  }
  value_origin& operator=(const value_origin& other) noexcept;
  value_origin& operator=(value_origin&& other) noexcept;
  ///@}
  ~value_origin() {
    if (name_block() != nullptr) release(name_block());
  }

  /// Argument `argument` of the command line: argv[argument] for the
  /// argc/argv forms, element argument - 1 of a token vector.
  static value_origin command_line(int argument) noexcept {
    return value_origin(source_kind::command_line, nullptr, argument);
  }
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
  /// A declared default.
  static value_origin default_value() noexcept {
    return value_origin(source_kind::default_value, nullptr, -1);
  }

  /// A shared copy of `name` for the factories above: one allocation that any
  /// number of origins then share; null (no allocation) for an empty name.
  static shared_name share_name(const std::string& name);

  source_kind kind() const noexcept { return static_cast<source_kind>(source.tag()); }
  /// Config file: its name; environment: the variable; a response file: its
  /// path; otherwise empty. The reference lives as long as this origin.
  const std::string& source_name() const noexcept;
  /// Command line: argument number; config file or response file: line
  /// number; otherwise -1.
  int location() const noexcept { return place; }

 private:
  value_origin(source_kind kind, detail::origin_name* name, int location) noexcept
      : place(location) {
    store(name, kind);
  }
  // Takes over the name's share.
  value_origin(source_kind kind, shared_name&& name, int location) noexcept
      : value_origin(kind, name.block, location) {
    name.block = nullptr;
  }

  detail::origin_name* name_block() const noexcept {
    return static_cast<detail::origin_name*>(source.block());
  }
  void store(detail::origin_name* name, source_kind kind) noexcept {
    source.set(name, static_cast<std::uintptr_t>(kind));
  }
  static void retain(detail::origin_name* name) noexcept;
  static void release(detail::origin_name* name) noexcept;

  // The address of the name's block (null for none) with the kind in its
  // low bits, which the name blocks' alignment leaves free; the origin needs
  // only 4-byte alignment.
  detail::tagged_address<3> source;
  int place = -1;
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
