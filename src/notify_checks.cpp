// The checks of required(), needs() and excludes(): recording them when
// options are stored, and running them when the map is notified.
#include "notify_checks.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane::detail {

namespace {

using check_kind = notify_check::check_kind;

bool same_check(const notify_check& first, const notify_check& second) {
  return first.kind == second.kind && first.first == second.first && first.second == second.second;
}

void add_check(std::vector<notify_check>& checks, notify_check check) {
  const auto same = [&](const notify_check& held) { return same_check(held, check); };
  if (std::none_of(checks.begin(), checks.end(), same)) checks.push_back(std::move(check));
}

const value_declaration* declaration_of(const option_description& option) {
  const shared_ptr<const value_semantic> semantic = option.semantic();
  return semantic ? semantic->declaration() : nullptr;
}

// The positions of the options in declaration order, made only when an
// excludes() check needs them.
class declaration_positions {
 public:
  explicit declaration_positions(const options_description& options) : declared(options) {}

  std::size_t of(const option_description* option) {
    if (positions.empty()) {
      const auto& all = declared.options();
      for (std::size_t index = 0; index < all.size(); ++index) positions[all[index].get()] = index;
    }
    const auto found = positions.find(option);
    return found == positions.end() ? positions.size() : found->second;
  }

 private:
  const options_description& declared;
  std::unordered_map<const option_description*, std::size_t> positions;
};

// The key of the option `name` names ("cert", "-c"), or `name` itself when
// the collection declares no such option (it may come from another one).
std::string key_of(const options_description& options, const std::string& name,
                   const option_description** found) {
  *found = options.find_nothrow(name, false);
  return *found != nullptr ? (*found)->key(name) : name;
}

void record_option(const options_description& options, const option_description& option,
                   const value_declaration& declared, declaration_positions& positions,
                   std::vector<notify_check>& checks) {
  const std::string key = option.key(std::string());
  if (key.empty()) return;
  if (declared.required)
    add_check(checks, {check_kind::required, key, std::string(), std::string()});
  for (const std::string& needed : declared.needed_options) {
    const option_description* other = nullptr;
    add_check(checks, {check_kind::needs, key, key_of(options, needed, &other), key});
  }
  for (const std::string& excluded : declared.excluded_options) {
    const option_description* other = nullptr;
    const std::string other_key = key_of(options, excluded, &other);
    const bool other_first = other != nullptr && positions.of(other) < positions.of(&option);
    add_check(checks, {check_kind::excludes, other_first ? other_key : key,
                       other_first ? key : other_key, key});
  }
}

// The origin of the value given for `key`. Values do not carry their origin
// yet: this is the one place that reads it once they do.
value_origin origin_of_given(const variable_value& /*value*/) { return value_origin(); }

bool is_given(const variable_value& value) { return !value.is_empty() && !value.is_defaulted(); }

template <class failure>
[[noreturn]] void fail_with_origin(failure raised, const variables_map& map,
                                   const std::string& given) {
  if (!given.empty()) {
    const value_origin origin = origin_of_given(map[given]);
    if (origin.kind() != source_kind::none) raised.set_origin(origin);
  }
  throw raised;
}

}  // namespace

void record_notify_checks(const options_description& options, std::vector<notify_check>& checks) {
  declaration_positions positions(options);
  for (const shared_ptr<option_description>& option : options.options()) {
    const value_declaration* declared = declaration_of(*option);
    if (declared != nullptr && declared->checked_by_notify()) {
      record_option(options, *option, *declared, positions, checks);
    }
  }
}

void run_notify_checks(const variables_map& map, const std::vector<notify_check>& checks) {
  for (const notify_check& check : checks) {
    const bool first_given = is_given(map[check.first]);
    switch (check.kind) {
      case check_kind::required:
        if (!first_given) throw required_option(check.first);
        break;
      case check_kind::needs:
        if (first_given && !is_given(map[check.second])) {
          fail_with_origin(missing_dependency(check.first, check.second), map, check.given);
        }
        break;
      case check_kind::excludes:
        if (first_given && is_given(map[check.second])) {
          fail_with_origin(option_conflict(check.first, check.second), map, check.given);
        }
        break;
    }
  }
}

}  // namespace zorvat::argvane::detail
