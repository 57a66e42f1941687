/// \file
/// Declared options: `option_description` is one option (long and short name,
/// help text, value semantic); `options_description` is an ordered collection
/// with groups, looked up by name; add_options() returns a chained adder; the
/// collection prints itself as the help text.
#pragma once

#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/types.hpp"
// The declarations need only the interface; the whole value area comes with
// it for programs that declare with value<T>() and include only this header.
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

class option_description;

/// \cond internal
namespace detail {
// The library's own units reach the internals below through one friend
// class; the index behind lookups is held by pointer.
class declaration_access;
class name_index;
struct value_declaration;
}  // namespace detail
/// \endcond

/// One declared option. The declared name is "long", "long,s" or ",s"; the
/// short form keeps its dash ("-s"). A long name ending in "*" is a wildcard
/// that matches every name beginning with the rest.
class ARGVANE_API option_description {
 public:
  /// No names, no help text and no value semantic (treated as taking no value).
  option_description();
  ///@{
  /// Adopt `semantic` and split `name` with set_name. Throws error for a null
  /// name or description; the semantic is released then.
  option_description(const char* name, const value_semantic* semantic);
  option_description(const char* name, const value_semantic* semantic, const char* description);
  ///@}
  /// Copies the names, the help text and the semantic.
  option_description(const option_description& other);
  /// Copies every field; like set_name, it may change the names of an option
  /// that collections already hold, which then find it by its new names.
  option_description& operator=(const option_description& other);
  virtual ~option_description();

  /// Splits "long,s" at the first comma; only one character after it is kept.
  /// Collections that hold the option then find it by its new names; none of
  /// them may be in use meanwhile. Throws error for a null name, before
  /// anything changes.
  option_description& set_name(const char* name);

  /// The long name without dashes; "" for a short-only option.
  const std::string& long_name() const { return long_form; }
  /// The help text.
  const std::string& description() const { return description_text; }
  /// The value semantic; null for an option built without one.
  shared_ptr<const value_semantic> semantic() const { return value_semantic_ptr; }

  /// The name values are stored under: the short form for a short-only option,
  /// `option` itself for a wildcard, else the long name.
  const std::string& key(const std::string& option) const;

  /// Whether `option` names this option: the dashed short form, the long name
  /// or an alias exactly, a name covered by the wildcard, or (prefix_allowed)
  /// a prefix of the long name or of an alias. The empty name matches no
  /// option; neither does a negated name ("no-verbose"), which only the
  /// command line knows.
  bool match(const std::string& option, bool prefix_allowed) const;

  /// `"-s [ --long ]"` or `"--long"`: the name column of the help text;
  /// `"--[no-]long"` for a negatable option.
  std::string format_name() const;
  /// The semantic's name() when the option takes tokens, else "".
  std::string format_parameter() const;

 private:
  friend class detail::declaration_access;

  // Tells the name indexes that hold this option that its names changed.
  void names_changed();

  std::string short_form;
  std::string long_form;
  std::string description_text;
  shared_ptr<const value_semantic> value_semantic_ptr;
  // What the semantic declares (value_semantic::declaration()), asked once
  // when it is adopted: lookups, store() and the checks read it for every
  // option, and need no virtual call for it. Null without a semantic or
  // for a semantic that declares nothing.
  const detail::value_declaration* declared_rules = nullptr;
  // The name indexes whose tables hold this option, one per place they hold
  // it at (the first, usually the only one, or null; then the others), and
  // the lock over them: the indexes of several collections may make their
  // tables in several threads at once. None of it is copied.
  detail::name_index* first_index = nullptr;
  std::vector<detail::name_index*> more_indexes;
  std::mutex indexes_guard;
};

class options_description;

/// The adder returned by add_options(): each call adds one option and returns
/// the adder, so a declaration is one chain. Must not outlive its collection.
class ARGVANE_API options_description_easy_init {
 public:
  /// An adder for `target`; add_options() makes one.
  explicit options_description_easy_init(options_description* target);

  /// An option that takes no value (a switch whose presence counts). Every
  /// form throws error for a null name or description, and what
  /// options_description::add() throws (a negatable() option without a long
  /// name), before anything changes, and releases the semantic then.
  options_description_easy_init& operator()(const char* name, const char* description);
  ///@{
  /// An option with `semantic`, which it adopts, and optionally a help text.
  options_description_easy_init& operator()(const char* name, const value_semantic* semantic);
  options_description_easy_init& operator()(const char* name, const value_semantic* semantic,
                                            const char* description);
  ///@}

 private:
  options_description* target_description;
};

/// An ordered collection of options with a caption, a help line length and
/// the groups added to it. Copies share the option objects. A lookup gives
/// what a scan in declaration order would: two matches are an ambiguity.
/// Const members may be called from several threads at once; add() and
/// assignment must not overlap with any other use.
class ARGVANE_API options_description {
 public:
  ///@{
  /// An empty collection, with a caption or none, whose help text is wrapped
  /// at `line_length` columns.
  explicit options_description(const std::string& caption, unsigned line_length = 80);
  explicit options_description(unsigned line_length = 80);
  ///@}
  ///@{
  /// Copying shares the option objects; a moved-from collection is empty.
  options_description(const options_description& other);
  options_description(options_description&& other) noexcept;
  options_description& operator=(const options_description& other);
  options_description& operator=(options_description&& other) noexcept;
  ///@}
  ~options_description();

  /// A chained adder: `desc.add_options()("help", "show help")("level", value<int>())`.
  options_description_easy_init add_options();

  /// Appends one option. Throws error "options_description::add: null
  /// option" for a null option, and error "option '-v' cannot be negated
  /// without a long name" for a negatable() option without a long name;
  /// nothing else is checked.
  void add(shared_ptr<option_description> option);
  /// Appends a copy of `group` (printed under its own caption) and shares its
  /// options with this collection. Adding a collection to itself copies its
  /// current list once. Costs the same for any depth of nesting.
  options_description& add(const options_description& group);

  /// Every option, those of groups included, in order of addition. The list
  /// is made on first use after an add; the reference stays valid and
  /// follows later additions.
  const std::vector<shared_ptr<option_description>>& options() const;

  /// The one option that `name` denotes, or null; throws ambiguous_option when
  /// two options match. Without prefix matching this costs the same for any
  /// number of options.
  const option_description* find_nothrow(const std::string& name, bool prefix_allowed) const;
  /// As find_nothrow, but throws unknown_option when nothing matches.
  const option_description& find(const std::string& name, bool prefix_allowed) const;

  /// Has the help text print every section, this collection's own and those
  /// of its groups at any depth, with one name column: the widest of them
  /// all, so that every help text starts in the same column. Without it each
  /// section's column is sized over its own options and those of the groups
  /// inside it. Copies, and copies added as groups, keep the setting.
  options_description& align_groups();

  /// Exactly one of the options `names` names (long names, or "-x" for an
  /// option with only a short name) must be given by a source other than a
  /// default; notify() checks it with the other constraints: none given
  /// throws missing_one_of "one of '--json', '--yaml', '--text' is
  /// required", two or more throw option_conflict for the first two given in
  /// declaration order. A collection it is added to as a group checks it
  /// too. An empty list asks for nothing.
  options_description& require_one_of(std::vector<std::string> names);

  /// Writes the help text: caption, the collection's own options, then every
  /// group in its own section. Throws error for a paragraph with two tabs.
  void print(std::ostream& out) const;

 private:
  friend class detail::declaration_access;

  // One addition: an option, or a copy of a group. Group copies are never
  // changed after they are made, so copies of a collection share them.
  struct entry {
    shared_ptr<option_description> option;
    shared_ptr<options_description> group;
  };
  struct group_copy_tag {};

  // A copy for the group list: it holds the entries only (its own lookups
  // are never made; print reads its entries).
  options_description(const options_description& group, group_copy_tag);

  std::string caption_text;
  unsigned help_line_width;
  bool groups_aligned = false;
  std::vector<entry> entries;
  // The groups of names require_one_of() was given, in order, and whether
  // this collection or a group it holds has one.
  std::vector<std::vector<std::string>> one_of_groups;
  bool holds_one_of_groups = false;
  // The option list and name index derived from the entries. Null only in
  // group copies and in a moved-from collection, whose entries are empty.
  std::unique_ptr<detail::name_index> index;
};

/// Prints the help text of `description`; returns `out`.
ARGVANE_API std::ostream& operator<<(std::ostream& out, const options_description& description);

}  // namespace zorvat::argvane
