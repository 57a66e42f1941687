// Copying and assigning option declarations and collections, and adding a
// collection as a group, in a unit of their own: a program that declares its
// options once in place links neither these nor the index paths they call.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "name_index.hpp"
#include "zorvat/argvane/options_description.hpp"

namespace zorvat::argvane {

// A copy is held by no collection yet, so it watches for none.
option_description::option_description(const option_description& other)
    : short_form(other.short_form),
      long_form(other.long_form),
      description_text(other.description_text),
      value_semantic_ptr(other.value_semantic_ptr) {}

// Assigning an option to itself changes nothing, so it tells no index.
option_description& option_description::operator=(const option_description& other) {
  if (this == &other) return *this;
  short_form = other.short_form;
  long_form = other.long_form;
  description_text = other.description_text;
  value_semantic_ptr = other.value_semantic_ptr;
  names_changed();
  return *this;
}

// The entries are shared, not copied; the copy derives its own list and
// index on first use.
options_description::options_description(const options_description& other)
    : caption_text(other.caption_text),
      help_line_width(other.help_line_width),
      entries(other.entries),
      index(std::make_unique<detail::name_index>()) {}

options_description::options_description(const options_description& group, group_copy_tag)
    : caption_text(group.caption_text),
      help_line_width(group.help_line_width),
      entries(group.entries) {}

// Everything that may throw comes first, so a failure changes nothing. The
// index object stays, so a reference to options() stays valid.
options_description& options_description::operator=(const options_description& other) {
  if (this == &other) return *this;
  std::string caption = other.caption_text;
  std::vector<entry> copied = other.entries;
  if (!index) index = std::make_unique<detail::name_index>();
  caption_text.swap(caption);
  help_line_width = other.help_line_width;
  entries.swap(copied);
  index->entries_replaced(*this);
  return *this;
}

options_description& options_description::operator=(options_description&& other) noexcept {
  if (this == &other) return *this;
  caption_text = std::move(other.caption_text);
  help_line_width = other.help_line_width;
  entries.swap(other.entries);
  other.entries.clear();
  if (index && other.index) {
    index->take(*other.index);
  } else if (other.index) {
    index = std::move(other.index);
  } else if (index) {
    index->clear();
  }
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
  return *this;
}

}  // namespace zorvat::argvane
