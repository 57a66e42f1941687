// Declared options: `option_description` is one option (long and short name,
// help text, value semantic); `options_description` is an ordered collection
// with groups, looked up by name; add_options() returns a chained adder.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/types.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

// One declared option. The declared name is "long", "long,s" or ",s"; the
// short form keeps its dash ("-s"). A long name ending in "*" is a wildcard
// that matches every name beginning with the rest.
class ARGVANE_API option_description {
 public:
  // No names, no help text and no value semantic (treated as taking no value).
  option_description();
  // Adopt `semantic`, which must not be null, and split `name` with set_name.
  option_description(const char* name, const value_semantic* semantic);
  option_description(const char* name, const value_semantic* semantic, const char* description);
  virtual ~option_description();

  // Splits "long,s" at the first comma; only one character after it is kept.
  option_description& set_name(const char* name);

  const std::string& long_name() const { return long_form; }
  const std::string& description() const { return description_text; }
  shared_ptr<const value_semantic> semantic() const { return value_semantic_ptr; }

  // The name values are stored under: the short form for a short-only option,
  // `option` itself for a wildcard, else the long name.
  const std::string& key(const std::string& option) const;

  // Whether `option` names this option: the dashed short form, the long name
  // exactly, a name covered by the wildcard, or (prefix_allowed) a prefix of
  // the long name.
  bool match(const std::string& option, bool prefix_allowed) const;

  // "-s [ --long ]" or "--long": the name column of the help text.
  std::string format_name() const;
  // The semantic's name() when the option takes tokens, else "".
  std::string format_parameter() const;

 private:
  std::string short_form;
  std::string long_form;
  std::string description_text;
  shared_ptr<const value_semantic> value_semantic_ptr;
};

class options_description;

// The adder returned by add_options(): each call adds one option and returns
// the adder, so a declaration is one chain. Must not outlive its collection.
class ARGVANE_API options_description_easy_init {
 public:
  explicit options_description_easy_init(options_description* target);

  // An option that takes no value (a switch whose presence counts).
  options_description_easy_init& operator()(const char* name, const char* description);
  options_description_easy_init& operator()(const char* name, const value_semantic* semantic);
  options_description_easy_init& operator()(const char* name, const value_semantic* semantic,
                                            const char* description);

 private:
  options_description* target_description;
};

// An ordered collection of options with a caption, a help line length and
// the groups added to it. Copies share the option objects. Lookups are a
// scan in declaration order; two matches are an ambiguity.
class ARGVANE_API options_description {
 public:
  explicit options_description(const std::string& caption, unsigned line_length = 80);
  explicit options_description(unsigned line_length = 80);

  options_description_easy_init add_options();

  // Appends one option; nothing is checked.
  void add(shared_ptr<option_description> option);
  // Appends a copy of `group` (printed under its own caption) and shares its
  // options with this collection. Adding a collection to itself copies its
  // current list once.
  options_description& add(const options_description& group);

  const std::vector<shared_ptr<option_description>>& options() const { return option_list; }

  // The one option that `name` denotes, or null; throws ambiguous_option when
  // two options match.
  const option_description* find_nothrow(const std::string& name, bool prefix_allowed) const;
  // As find_nothrow, but throws unknown_option when nothing matches.
  const option_description& find(const std::string& name, bool prefix_allowed) const;

  // Writes the help text: caption, the collection's own options, then every
  // group in its own section. Throws error for a paragraph with two tabs.
  void print(std::ostream& out) const;

 private:
  std::string caption_text;
  unsigned help_line_width;
  std::vector<shared_ptr<option_description>> option_list;
  std::vector<bool> group_member_flags;
  std::vector<shared_ptr<options_description>> group_list;
};

// Prints the help text of `description`; returns `out`.
ARGVANE_API std::ostream& operator<<(std::ostream& out, const options_description& description);

}  // namespace zorvat::argvane
