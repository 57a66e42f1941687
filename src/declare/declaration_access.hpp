// The internals of option_description and options_description that other
// units of the library read and keep up to date (private to the library):
// the one friend of both classes, so that their public header names no
// internal function. The name index keeps the options' lists of indexes up
// to date; the engine, store, help, usage, completion and the checks read.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane::detail {

class declaration_access {
 public:
  using entry = options_description::entry;

  // The semantic of `declared` without sharing its ownership (semantic()
  // hands out a copy, whose reference count costs two atomic operations);
  // null when the option has none. For the parsers, which ask for it once
  // per record.
  static const value_semantic* semantic(const option_description& declared) {
    return declared.value_semantic_ptr.get();
  }

  // The declaration record of `declared`'s semantic (value name, constraints,
  // env(), hidden(), aliases...), or null when it has no semantic or no
  // record: asked of the semantic once, when the option adopted it.
  static const value_declaration* declaration(const option_description& declared) {
    return declared.declared_rules;
  }

  // The dashed short form ("-s"), or "" for none.
  static const std::string& short_form(const option_description& declared) {
    return declared.short_form;
  }

  // The name indexes whose tables hold `declared`, one per place: the first
  // (or null) and the others; and the lock to hold while reading or changing
  // them.
  static name_index*& first_index(option_description& declared) { return declared.first_index; }
  static std::vector<name_index*>& more_indexes(option_description& declared) {
    return declared.more_indexes;
  }
  static std::mutex& indexes_guard(option_description& declared) { return declared.indexes_guard; }

  // The caption `collection` prints its help under; empty for none.
  static const std::string& caption(const options_description& collection) {
    return collection.caption_text;
  }

  // The line length `collection` wraps its help text to.
  static unsigned line_length(const options_description& collection) {
    return collection.help_line_width;
  }

  // Whether `collection` prints its groups in its own name column
  // (align_groups()).
  static bool aligns_groups(const options_description& collection) {
    return collection.groups_aligned;
  }

  // The name index behind the lookups of `collection`; null for a group
  // copy or a moved-from collection. For store(), which works with places.
  static name_index* index(const options_description& collection) { return collection.index.get(); }

  // The groups of names `collection` itself requires one of, and whether it
  // or a group it holds (at any depth) has one.
  static const std::vector<std::vector<std::string>>& one_of_groups(
      const options_description& collection) {
    return collection.one_of_groups;
  }
  static bool holds_one_of_groups(const options_description& collection) {
    return collection.holds_one_of_groups;
  }

  // The additions made to `collection`, in order.
  static const std::vector<entry>& entries(const options_description& collection) {
    return collection.entries;
  }
};

}  // namespace zorvat::argvane::detail
