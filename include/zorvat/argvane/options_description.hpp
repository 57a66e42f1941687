// Declared options: `option_description` is one option (long and short name,
// help text, value semantic); `options_description` is an ordered collection
// with groups, looked up by name; add_options() returns a chained adder.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/types.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

class option_description;

namespace detail {
// The semantic of `declared` without sharing its ownership (semantic() hands
// out a copy, whose reference count costs two atomic operations); null when
// the option has none. For the parsers, which ask for it once per record.
const value_semantic* semantic_pointer(const option_description& declared);
}  // namespace detail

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
  option_description(const option_description& other) = default;
  // Copies every field; like set_name, it may change the names of an option
  // that collections already hold.
  option_description& operator=(const option_description& other);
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
  friend class options_description;  // reads the names for its lookup summaries
  friend const value_semantic* detail::semantic_pointer(const option_description& declared);

  std::string short_form;
  std::string long_form;
  std::string description_text;
  shared_ptr<const value_semantic> value_semantic_ptr;
};

inline const value_semantic* detail::semantic_pointer(const option_description& declared) {
  return declared.value_semantic_ptr.get();
}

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
  // What a lookup needs to rule options out without reading them: for each
  // option, in the order of option_list, a hash of each name (equal names
  // have equal hashes) and the first sixteen characters of the long name,
  // in two numbers of eight, zero-padded. They sit in arrays of their own,
  // so that a scan of many options reads one or two dense numbers per
  // option.
  struct name_summaries {
    std::vector<unsigned long long> long_hashes;
    std::vector<unsigned long long> long_starts;
    std::vector<unsigned long long> long_continuations;
    std::vector<unsigned long long> short_hashes;
    std::vector<unsigned char> wildcard_flags;
    std::size_t wildcard_count = 0;
    std::size_t longest_short_name = 0;

    // Appends one option's summary, or changes nothing when it throws.
    void append(const std::string& long_name, const std::string& short_name);
    void pop_back();
  };

  // Appends the summary of `option`; null is never ruled out.
  void summarize(const option_description* option);
  // Whether the summaries still describe the options: false once any
  // option's names were changed after they were made.
  bool summaries_current() const;
  // find_nothrow with current summaries.
  const option_description* find_by_summaries(const std::string& name, bool prefix_allowed) const;

  std::string caption_text;
  unsigned help_line_width;
  std::vector<shared_ptr<option_description>> option_list;
  std::vector<bool> group_member_flags;
  std::vector<shared_ptr<options_description>> group_list;
  name_summaries summaries;
  unsigned long long summaries_revision;
};

// Prints the help text of `description`; returns `out`.
ARGVANE_API std::ostream& operator<<(std::ostream& out, const options_description& description);

}  // namespace zorvat::argvane
