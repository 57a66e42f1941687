// Option declarations: one option's names, key and match rules, copying and
// assigning it; the chained adder; and the collection's entries (own options
// and group copies), whose lookups go through its name index.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "declare/declaration_access.hpp"
#include "lookup/name_index.hpp"
#include "text/text_helpers.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/options_description.hpp"

namespace zorvat::argvane {

namespace {

// Splits "long,s" at the first comma; only one character after it is kept.
// Without a comma the short form is left as it is.
void split_declared_name(const char* name, std::string& long_form, std::string& short_form) {
  const std::string_view declared(name);
  const std::size_t comma = declared.find(',');
  if (comma == std::string_view::npos) {
    long_form.assign(declared);
    return;
  }
  long_form.assign(declared.substr(0, comma));
  short_form.assign(1, '-');
  short_form.append(declared.substr(comma + 1, 1));
}

// Throws error "<call>: null <argument>" for a null text.
void require_text(const char* text, const char* call, const char* argument) {
  if (text == nullptr) throw error(std::string(call) + ": null " + argument);
}

bool same_text(std::string_view first, std::string_view second) {
  return first.size() == second.size() && detail::begins_with(first, second);
}

const detail::value_declaration* declaration_of(const value_semantic* semantic) {
  return semantic != nullptr ? semantic->declaration() : nullptr;
}

// An option that negates needs a long name to negate.
void check_negation(const option_description& option) {
  const detail::value_declaration* declared = detail::declaration_access::declaration(option);
  if (declared == nullptr || !declared->is_negatable || !option.long_name().empty()) return;
  throw error("option '" + option.key(std::string()) + "' cannot be negated without a long name");
}

const std::vector<shared_ptr<option_description>>& no_options() {
  static const std::vector<shared_ptr<option_description>> none;
  return none;
}

}  // namespace

option_description::option_description() = default;

// The semantic is adopted before anything that may throw, so it is released
// when the rest of the construction fails.
option_description::option_description(const char* name, const value_semantic* semantic)
    : value_semantic_ptr(semantic), declared_rules(declaration_of(semantic)) {
  require_text(name, "option_description", "name");
  split_declared_name(name, long_form, short_form);
}

option_description::option_description(const char* name, const value_semantic* semantic,
                                       const char* description)
    : value_semantic_ptr(semantic), declared_rules(declaration_of(semantic)) {
  require_text(name, "option_description", "name");
  require_text(description, "option_description", "description");
  description_text = description;
  split_declared_name(name, long_form, short_form);
}

option_description::~option_description() = default;

option_description& option_description::set_name(const char* name) {
  require_text(name, "option_description::set_name", "name");
  split_declared_name(name, long_form, short_form);
  names_changed();
  return *this;
}

void option_description::names_changed() { detail::name_index::names_changed(*this); }

const std::string& option_description::key(const std::string& option) const {
  if (long_form.empty()) return short_form;
  if (long_form.find('*') != std::string::npos) return option;
  return long_form;
}

// No option has the empty name: it would otherwise equal the empty short
// form of every long-only option and begin every long name.
bool option_description::match(const std::string& option, bool prefix_allowed) const {
  if (option.empty()) return false;
  if (same_text(option, short_form)) return true;
  const auto matches_long = [&](const std::string& name) {
    return prefix_allowed ? detail::begins_with(name, option) : same_text(option, name);
  };
  if (declared_rules != nullptr && declared_rules->has_rare_texts()) {
    for (const std::string& alias : declared_rules->aliases()) {
      if (matches_long(alias)) return true;
    }
  }
  if (long_form.empty()) return false;
  if (detail::is_wildcard(long_form) &&
      detail::begins_with(option, std::string_view(long_form.data(), long_form.size() - 1))) {
    return true;
  }
  return matches_long(long_form);
}

std::string option_description::format_name() const {
  std::string long_text = declared_rules != nullptr && declared_rules->is_negatable
                              ? "--[no-]" + long_form
                              : "--" + long_form;
  if (!short_form.empty()) return short_form + " [ " + long_text + " ]";
  return long_text;
}

std::string option_description::format_parameter() const {
  if (!value_semantic_ptr || value_semantic_ptr->max_tokens() == 0) return std::string();
  return value_semantic_ptr->name();
}

options_description_easy_init::options_description_easy_init(options_description* target)
    : target_description(target) {}

options_description_easy_init& options_description_easy_init::operator()(const char* name,
                                                                         const char* description) {
  require_text(name, "options_description_easy_init", "name");
  require_text(description, "options_description_easy_init", "description");
  return (*this)(name, new untyped_value(true), description);
}

options_description_easy_init& options_description_easy_init::operator()(
    const char* name, const value_semantic* semantic) {
  return (*this)(name, semantic, "");
}

// The guard owns the semantic until the description has adopted it, so it
// is released when a text is null and when allocating the description fails.
options_description_easy_init& options_description_easy_init::operator()(
    const char* name, const value_semantic* semantic, const char* description) {
  std::unique_ptr<const value_semantic> guard(semantic);
  require_text(name, "options_description_easy_init", "name");
  require_text(description, "options_description_easy_init", "description");
  shared_ptr<option_description> option(new option_description(name, guard.release(), description));
  target_description->add(std::move(option));
  return *this;
}

options_description::options_description(const std::string& caption, unsigned line_length)
    : caption_text(caption),
      help_line_width(line_length),
      index(std::make_unique<detail::name_index>()) {}

options_description::options_description(unsigned line_length)
    : help_line_width(line_length), index(std::make_unique<detail::name_index>()) {}

options_description::options_description(options_description&& other) noexcept
    : caption_text(std::move(other.caption_text)),
      help_line_width(other.help_line_width),
      groups_aligned(other.groups_aligned),
      entries(std::move(other.entries)),
      one_of_groups(std::move(other.one_of_groups)),
      holds_one_of_groups(other.holds_one_of_groups),
      index(std::move(other.index)) {
  other.entries.clear();
  other.one_of_groups.clear();
  other.holds_one_of_groups = false;
}

// Releasing a group copy releases the groups it holds, which would recurse
// as deep as the nesting. Instead the nested group copies that this
// collection is the last owner of are taken out of their parents onto a
// list first, so each is destroyed without nested groups of its own. Should
// that list not get memory, the rest is released the ordinary way.
options_description::~options_description() {
  std::vector<shared_ptr<options_description>> pending;
  const auto take_groups = [&pending](std::vector<entry>& from) {
    for (entry& held : from) {
      if (held.group) pending.push_back(std::move(held.group));
    }
  };
  try {
    take_groups(entries);
    while (!pending.empty()) {
      shared_ptr<options_description> group = std::move(pending.back());
      pending.pop_back();
      if (group.use_count() == 1) {
        // Sees every change the other owners made before letting go.
        std::atomic_thread_fence(std::memory_order_acquire);
        take_groups(group->entries);
      }
    }
  } catch (...) {
  }
}

options_description& options_description::align_groups() {
  groups_aligned = true;
  return *this;
}

options_description& options_description::require_one_of(std::vector<std::string> names) {
  if (names.empty()) return *this;
  one_of_groups.push_back(std::move(names));
  holds_one_of_groups = true;
  return *this;
}

options_description_easy_init options_description::add_options() {
  return options_description_easy_init(this);
}

void options_description::add(shared_ptr<option_description> option) {
  if (!option) throw error("options_description::add: null option");
  check_negation(*option);
  if (!index) index = std::make_unique<detail::name_index>();
  entries.push_back(entry{std::move(option), nullptr});
  try {
    index->entry_added(*this);
  } catch (...) {
    entries.pop_back();
    throw;
  }
}

const std::vector<shared_ptr<option_description>>& options_description::options() const {
  return index ? index->options(*this) : no_options();
}

const option_description* options_description::find_nothrow(const std::string& name,
                                                            bool prefix_allowed) const {
  return index ? index->find(*this, name, prefix_allowed) : nullptr;
}

const option_description& options_description::find(const std::string& name,
                                                    bool prefix_allowed) const {
  const option_description* found = find_nothrow(name, prefix_allowed);
  if (found == nullptr) throw unknown_option(name);
  return *found;
}

// A copy is held by no collection yet, so no index lists it.
option_description::option_description(const option_description& other)
    : short_form(other.short_form),
      long_form(other.long_form),
      description_text(other.description_text),
      value_semantic_ptr(other.value_semantic_ptr),
      declared_rules(other.declared_rules) {}

// Assigning an option to itself changes nothing, so it tells no index.
option_description& option_description::operator=(const option_description& other) {
  if (this == &other) return *this;
  short_form = other.short_form;
  long_form = other.long_form;
  description_text = other.description_text;
  value_semantic_ptr = other.value_semantic_ptr;
  declared_rules = other.declared_rules;
  names_changed();
  return *this;
}

// The entries are shared, not copied; the copy derives its own list and
// index on first use.
options_description::options_description(const options_description& other)
    : caption_text(other.caption_text),
      help_line_width(other.help_line_width),
      groups_aligned(other.groups_aligned),
      entries(other.entries),
      one_of_groups(other.one_of_groups),
      holds_one_of_groups(other.holds_one_of_groups),
      index(std::make_unique<detail::name_index>()) {}

options_description::options_description(const options_description& group, group_copy_tag)
    : caption_text(group.caption_text),
      help_line_width(group.help_line_width),
      groups_aligned(group.groups_aligned),
      entries(group.entries),
      one_of_groups(group.one_of_groups),
      holds_one_of_groups(group.holds_one_of_groups) {}

// Everything that may throw comes first, so a failure changes nothing. The
// index object stays, so a reference to options() stays valid.
options_description& options_description::operator=(const options_description& other) {
  if (this == &other) return *this;
  std::string caption = other.caption_text;
  std::vector<entry> copied = other.entries;
  std::vector<std::vector<std::string>> copied_groups = other.one_of_groups;
  if (!index) index = std::make_unique<detail::name_index>();
  caption_text.swap(caption);
  help_line_width = other.help_line_width;
  groups_aligned = other.groups_aligned;
  entries.swap(copied);
  one_of_groups.swap(copied_groups);
  holds_one_of_groups = other.holds_one_of_groups;
  index->entries_replaced(*this);
  return *this;
}

// The index object stays, so a reference to options() stays valid; a
// moved-from collection forgets what its index derived.
options_description& options_description::operator=(options_description&& other) noexcept {
  if (this == &other) return *this;
  caption_text = std::move(other.caption_text);
  help_line_width = other.help_line_width;
  groups_aligned = other.groups_aligned;
  entries.swap(other.entries);
  other.entries.clear();
  one_of_groups = std::move(other.one_of_groups);
  other.one_of_groups.clear();
  holds_one_of_groups = std::exchange(other.holds_one_of_groups, false);
  if (!index) {
    index = std::move(other.index);
    return *this;
  }
  index->entries_replaced(*this);
  if (other.index) other.index->clear();
  return *this;
}

// The copy is made before it is appended: when `group` is this collection,
// the copy holds the entries as they were, so the group holds them once.
options_description& options_description::add(const options_description& group) {
  shared_ptr<options_description> copy(new options_description(group, group_copy_tag{}));
  if (!index) index = std::make_unique<detail::name_index>();
  entries.push_back(entry{nullptr, std::move(copy)});
  try {
    index->entry_added(*this);
  } catch (...) {
    entries.pop_back();
    throw;
  }
  holds_one_of_groups = holds_one_of_groups || group.holds_one_of_groups;
  return *this;
}

}  // namespace zorvat::argvane
