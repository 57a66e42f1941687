// The declaration record of a typed value: its destruction, written once
// for every value type, and the texts few options have, held apart.
#include "zorvat/argvane/detail/value_declaration.hpp"

#include <string>
#include <utility>
#include <vector>

namespace zorvat::argvane::detail {

// Keeps the seldom used texts of a declaration behind one pointer, which stays null until a text
// is written. held_rare_texts owns that record: copies are deep and moves pass the pointer on. The
// readers of value_declaration answer from shared empty objects while there is no record, and the
// writers create it through own().
struct rare_texts {
  std::vector<std::string> aliases;
  std::string deprecation_advice;
};

held_rare_texts::held_rare_texts(const held_rare_texts& other)
    : texts(other.texts != nullptr ? new rare_texts(*other.texts) : nullptr) {}

held_rare_texts::held_rare_texts(held_rare_texts&& other) noexcept
    : texts(std::exchange(other.texts, nullptr)) {}

held_rare_texts& held_rare_texts::operator=(const held_rare_texts& other) {
  // Copies into a temporary first and then swaps with it, so a copy that throws leaves this object
  // as it was.
  if (this != &other) *this = held_rare_texts(other);
  return *this;
}

held_rare_texts& held_rare_texts::operator=(held_rare_texts&& other) noexcept {
  // The old record goes to `other`, whose destructor frees it.
  std::swap(texts, other.texts);
  return *this;
}

held_rare_texts::~held_rare_texts() { delete texts; }

// Creates the record on first use, so call it to write; reading through it would allocate for
// nothing.
rare_texts& held_rare_texts::own() {
  if (texts == nullptr) texts = new rare_texts();
  return *texts;
}

value_declaration::~value_declaration() = default;

const std::vector<std::string>& value_declaration::aliases() const {
  // A reference is returned, so the empty result has to outlive the call.
  static const std::vector<std::string> none;
  return rare.get() != nullptr ? rare.get()->aliases : none;
}

const std::string& value_declaration::deprecation_advice() const {
  static const std::string none;
  return rare.get() != nullptr ? rare.get()->deprecation_advice : none;
}

void value_declaration::add_alias(const std::string& name) { rare.own().aliases.push_back(name); }

void value_declaration::set_deprecation_advice(const std::string& advice) {
  rare.own().deprecation_advice = advice;
}

}  // namespace zorvat::argvane::detail
