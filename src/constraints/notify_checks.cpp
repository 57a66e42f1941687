// The checks of required(), needs(), excludes() and require_one_of():
// recording them when options are stored, and running them when the map is
// notified.
#include "constraints/notify_checks.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "declare/declaration_access.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane::detail {

namespace {

using check_kind = notify_check::check_kind;

bool same_check(const notify_check& first, const notify_check& second) {
  return first.kind == second.kind && first.first == second.first &&
         first.second == second.second && first.names == second.names;
}

bool check_before(const notify_check& first, const notify_check& second) {
  if (first.kind != second.kind) return first.kind < second.kind;
  if (first.first != second.first) return first.first < second.first;
  if (first.second != second.second) return first.second < second.second;
  return first.names < second.names;
}

// Drops every check that an earlier one repeats, keeping the order of the
// rest: a description stored several times adds its checks once, and this
// costs n log n, not n squared, for n checks. Equal checks are ordered by
// their places, so the first of each run of equal ones is the one kept.
void drop_repeated_checks(std::vector<notify_check>& checks) {
  std::vector<std::size_t> order(checks.size());
  for (std::size_t index = 0; index < order.size(); ++index) order[index] = index;
  std::sort(order.begin(), order.end(), [&](std::size_t first, std::size_t second) {
    if (check_before(checks[first], checks[second])) return true;
    return !check_before(checks[second], checks[first]) && first < second;
  });
  std::vector<bool> repeated(checks.size(), false);
  for (std::size_t place = 1; place < order.size(); ++place) {
    if (same_check(checks[order[place - 1]], checks[order[place]])) repeated[order[place]] = true;
  }
  std::size_t kept = 0;
  for (std::size_t index = 0; index < checks.size(); ++index) {
    if (!repeated[index]) {
      if (kept != index) checks[kept] = std::move(checks[index]);
      ++kept;
    }
  }
  checks.erase(checks.begin() + static_cast<std::ptrdiff_t>(kept), checks.end());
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
  if (declared.required) {
    checks.push_back({check_kind::required, key, std::string(), std::string(), {}, {}});
  }
  for (const std::string& needed : declared.needed_options) {
    const option_description* other = nullptr;
    checks.push_back({check_kind::needs, key, key_of(options, needed, &other), key, {}, {}});
  }
  for (const std::string& excluded : declared.excluded_options) {
    const option_description* other = nullptr;
    const std::string other_key = key_of(options, excluded, &other);
    const bool other_first = other != nullptr && positions.of(other) < positions.of(&option);
    checks.push_back({check_kind::excludes,
                      other_first ? other_key : key,
                      other_first ? key : other_key,
                      key,
                      {},
                      {}});
  }
}

// The check of one require_one_of() group: its keys as given, and in the
// order of declaration.
notify_check one_of_check(const options_description& options, const std::vector<std::string>& group,
                          declaration_positions& positions) {
  notify_check check{check_kind::one_of, {}, {}, {}, {}, {}};
  std::vector<std::pair<std::size_t, std::size_t>> order;  // position, place in the group
  for (const std::string& name : group) {
    const option_description* option = nullptr;
    check.names.push_back(key_of(options, name, &option));
    const std::size_t position =
        option != nullptr ? positions.of(option) : static_cast<std::size_t>(-1);
    order.emplace_back(position, order.size());
  }
  std::stable_sort(order.begin(), order.end());
  for (const auto& [position, place] : order) check.declared_names.push_back(check.names[place]);
  return check;
}

// The require_one_of() groups of `options` and of its groups at any depth,
// depth first, with an explicit stack (groups may nest as deep as memory
// allows); nothing for a collection that holds none.
void record_one_of_groups(const options_description& options, declaration_positions& positions,
                          std::vector<notify_check>& checks) {
  if (!declaration_access::holds_one_of_groups(options)) return;
  std::vector<const options_description*> pending;
  for (const options_description* collection = &options; collection != nullptr;) {
    for (const std::vector<std::string>& group : declaration_access::one_of_groups(*collection)) {
      checks.push_back(one_of_check(options, group, positions));
    }
    const auto& entries = declaration_access::entries(*collection);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      if (entry->group && declaration_access::holds_one_of_groups(*entry->group)) {
        pending.push_back(entry->group.get());
      }
    }
    collection = nullptr;
    if (!pending.empty()) {
      collection = pending.back();
      pending.pop_back();
    }
  }
}

// Where the value given for an option came from, for the error's origin.
value_origin origin_of_given(const variable_value& value) { return value.origin(); }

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

// None given is missing_one_of; two given conflict, the second carrying the
// origin.
void run_one_of_check(const variables_map& map, const notify_check& check) {
  const std::string* first = nullptr;
  for (const std::string& key : check.declared_names) {
    if (!is_given(map[key])) continue;
    if (first != nullptr) fail_with_origin(option_conflict(*first, key), map, key);
    first = &key;
  }
  if (first == nullptr) throw missing_one_of(check.names);
}

}  // namespace

void record_notify_checks(const options_description& options, std::vector<notify_check>& checks) {
  declaration_positions positions(options);
  for (const shared_ptr<option_description>& option : options.options()) {
    const value_declaration* declared = declaration_access::declaration(*option);
    if (declared != nullptr && declared->checked_by_notify()) {
      record_option(options, *option, *declared, positions, checks);
    }
  }
  record_one_of_groups(options, positions, checks);
  drop_repeated_checks(checks);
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
      case check_kind::one_of:
        run_one_of_check(map, check);
        break;
    }
  }
}

}  // namespace zorvat::argvane::detail
