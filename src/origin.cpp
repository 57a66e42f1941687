// value_origin and its text.
#include "zorvat/argvane/origin.hpp"

#include <utility>

namespace zorvat::argvane {

namespace {

// The name of every origin that holds none; a function-local static, so it
// exists before any use, even one during static initialisation.
const std::string& no_name() {
  // source_name() hands out a reference, so an origin without a name needs a string that outlives
  // the call; a temporary would dangle.
  static const std::string empty;
  return empty;
}

}  // namespace

// Taking over the pointer allocates nothing, which lets the factories that receive a shared name
// be noexcept. The kinds without a place, environment and default_value, pass -1 as the location.
value_origin::value_origin(source_kind kind, shared_name text, int location) noexcept
    : shared_source(std::move(text)), place(location), source(kind) {}

value_origin value_origin::command_line(int argument) noexcept {
  return value_origin(source_kind::command_line, nullptr, argument);
}

// Takes a name that is already shared, so the origins of many lines of one file can hold a single
// string.
value_origin value_origin::command_line(shared_name file, int line) noexcept {
  return value_origin(source_kind::command_line, std::move(file), line);
}

// Not noexcept, unlike the overload it calls: share_name() allocates a copy of a non-empty name.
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
  return value_origin(source_kind::environment, std::move(variable), -1);
}

value_origin value_origin::environment(const std::string& variable) {
  return environment(share_name(variable));
}

value_origin value_origin::default_value() noexcept {
  return value_origin(source_kind::default_value, nullptr, -1);
}

// An empty name becomes null, which source_name() turns back into an empty string, so nothing is
// allocated for it.
value_origin::shared_name value_origin::share_name(const std::string& name) {
  if (name.empty()) return nullptr;
  return std::make_shared<const std::string>(name);
}

const std::string& value_origin::source_name() const noexcept {
  return shared_source ? *shared_source : no_name();
}

// Compares the text and not the pointers: two origins that each copied "a.cfg" are equal, given
// the same kind and location.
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
  // The name decides the form: command_line with location 3 gives "command line argument 3"
  // without a name and "args.txt:3" with the name "args.txt".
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
    // Leaves the switch for the empty string below, so an origin of kind none has no text.
    case source_kind::none:
      break;
  }
  return "";
}

}  // namespace zorvat::argvane
