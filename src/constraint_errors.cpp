// The errors of the checks notify() runs for required(), needs() and
// excludes(), in a unit of their own: only a program that declares such a
// constraint links them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zorvat/argvane/errors.hpp"

namespace zorvat::argvane {

namespace {

// An option key as a message quotes it: '--name', or '-x' for a short-only
// option, whose key keeps its dash.
std::string quoted_option(const std::string& key) {
  if (!key.empty() && key.front() == '-') return "'" + key + "'";
  return "'--" + key + "'";
}

std::shared_ptr<const std::vector<std::string>> shared_names(std::vector<std::string> names) {
  return std::make_shared<const std::vector<std::string>>(std::move(names));
}

}  // namespace

required_option::required_option(const std::string& option)
    : error("missing required option " + quoted_option(option)), names(shared_names({option})) {
  error::set_option_name(option);
}
required_option::~required_option() = default;

const std::vector<std::string>& required_option::option_names() const noexcept { return *names; }

missing_dependency::missing_dependency(const std::string& option, const std::string& needed)
    : error("option " + quoted_option(option) + " needs option " + quoted_option(needed)),
      names(shared_names({option, needed})) {
  error::set_option_name(option);
}
missing_dependency::~missing_dependency() = default;

const std::vector<std::string>& missing_dependency::option_names() const noexcept { return *names; }

option_conflict::option_conflict(const std::string& first, const std::string& second)
    : error("options " + quoted_option(first) + " and " + quoted_option(second) +
            " cannot be used together"),
      names(shared_names({first, second})) {
  error::set_option_name(first);
}
option_conflict::~option_conflict() = default;

const std::vector<std::string>& option_conflict::option_names() const noexcept { return *names; }

}  // namespace zorvat::argvane
