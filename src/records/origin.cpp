// value_origin, its shared source names and its text.
#include "zorvat/argvane/origin.hpp"

#include <cstdint>
#include <string>
#include <utility>

namespace zorvat::argvane {

// One source name and the number of names and origins that share it. The
// alignment keeps the low bits of its address free for an origin's kind.
struct alignas(8) detail::origin_name {
  // The block starts with the count that `holders` gives itself; share_name() hands a new block
  // over without a retain, so that first count belongs to the handle it returns.
  explicit origin_name(const std::string& name) : text(name) {}

  holder_count holders;
  // Handed out by reference from source_name() and by address from get(), so both results last
  // only while some name or origin still holds the block.
  const std::string text;
};

// An origin is a name block's address and a number, with nothing between.
static_assert(sizeof(value_origin) == sizeof(std::uintptr_t) + sizeof(int));
// Where a pointer needs stricter alignment than an int, this rules out an ordinary pointer member,
// which would bring padding after the number.
static_assert(alignof(value_origin) == alignof(int));

namespace {

// The name of every origin that holds none; a function-local static, so it
// exists before any use, even one during static initialisation.
const std::string& no_name() {
  static const std::string empty;
  return empty;
}

}  // namespace

void value_origin::retain(detail::origin_name* name) noexcept { detail::retain(name); }

void value_origin::release(detail::origin_name* name) noexcept { detail::release(name); }

value_origin::shared_name::shared_name(const shared_name& other) noexcept : block(other.block) {
  if (block != nullptr) retain(block);
}

// The old block leaves in `copy`, whose destructor gives up its count. Self-assignment needs no
// test: the count goes up by one and down by one.
value_origin::shared_name& value_origin::shared_name::operator=(const shared_name& other) noexcept {
  shared_name copy(other);
  std::swap(block, copy.block);
  return *this;
}

value_origin::shared_name& value_origin::shared_name::operator=(shared_name&& other) noexcept {
  shared_name taken(std::move(other));
  std::swap(block, taken.block);
  return *this;
}

value_origin::shared_name::~shared_name() {
  if (block != nullptr) release(block);
}

// Null means no name here, whereas value_origin::source_name() answers the same case with an empty
// string.
const std::string* value_origin::shared_name::get() const noexcept {
  return block != nullptr ? &block->text : nullptr;
}

long value_origin::shared_name::use_count() const noexcept {
  return block != nullptr ? block->holders.count() : 0;
}

value_origin& value_origin::operator=(const value_origin& other) noexcept {
  if (this == &other) return *this;
  if (other.name_block() != nullptr) retain(other.name_block());
  if (name_block() != nullptr) release(name_block());
  source = other.source;
  place = other.place;
  return *this;
}

// Without the self test, moving an origin onto itself would release its name and then reset it to
// none.
value_origin& value_origin::operator=(value_origin&& other) noexcept {
  if (this == &other) return *this;
  if (name_block() != nullptr) release(name_block());
  source = other.source;
  place = other.place;
  // The count moved along with `source`, with no retain, so `other` must forget the block or the
  // same count would be given up twice.
  other.store(nullptr, source_kind::none);
  other.place = -1;
  return *this;
}

// Taking the handle by value lets many origins share one block: a caller that keeps its handle
// pays one count per origin, not one string.
value_origin value_origin::command_line(shared_name file, int line) noexcept {
  return value_origin(source_kind::command_line, std::move(file), line);
}

// Allocates a new block on each call and can therefore throw, unlike the overload that takes a
// shared name.
value_origin value_origin::command_line(const std::string& file, int line) {
  return command_line(share_name(file), line);
}

value_origin value_origin::config_file(shared_name file, int line) noexcept {
  return value_origin(source_kind::config_file, std::move(file), line);
}

value_origin value_origin::config_file(const std::string& file, int line) {
  return config_file(share_name(file), line);
}

value_origin value_origin::environment(shared_name variable) noexcept {
  // A variable has no line, so -1 stands in its place, the same number a moved-from origin gets.
  return value_origin(source_kind::environment, std::move(variable), -1);
}

value_origin value_origin::environment(const std::string& variable) {
  return environment(share_name(variable));
}

value_origin::shared_name value_origin::share_name(const std::string& name) {
  shared_name shared;
  if (!name.empty()) shared.block = new detail::origin_name(name);
  return shared;
}

const std::string& value_origin::source_name() const noexcept {
  const detail::origin_name* name = name_block();
  return name != nullptr ? name->text : no_name();
}

// Compares the text of the names, not their blocks, so two origins made by separate
// config_file("app.cfg", 3) calls are equal.
bool operator==(const value_origin& first, const value_origin& second) noexcept {
  return first.kind() == second.kind() && first.location() == second.location() &&
         first.source_name() == second.source_name();
}

bool operator!=(const value_origin& first, const value_origin& second) noexcept {
  return !(first == second);
}

std::string to_string(const value_origin& origin) {
  const std::string& name = origin.source_name();
  const std::string location = std::to_string(origin.location());
  switch (origin.kind()) {
    case source_kind::command_line:
      if (name.empty()) return "command line argument " + location;
      return name + ":" + location;
    case source_kind::config_file:
      if (name.empty()) return "config line " + location;
      return name + ":" + location;
    case source_kind::environment:
      return "environment variable " + name;
    case source_kind::default_value:
      return "default value";
    // Leaves the switch for the empty text below, as does a value outside the listed kinds.
    case source_kind::none:
      break;
  }
  return "";
}

}  // namespace zorvat::argvane
