// Fuzzes parse_environment without touching the real environment: every
// run points `environ` at an array built from the input and restores it
// afterwards, then stores the result.
// Input layout:
//   byte 0    the mapper: 0 the prefix as std::string, 1 the prefix as
//             const char*, 2 a mapper giving one fixed name, 3 an empty
//             mapper, 4 a mapper that throws for names with a '!', 5 the
//             prefix with environment_policy::ignore_undeclared (mod 6);
//             bit 7 adds an entry without '=' at the front
//   text      the prefix, or the fixed name (up to a NUL)
//   entries   until the input ends (at most 32): a name and a value, each up
//             to a NUL; the entry is name=value, so a '=' in the name moves
//             the split
// Properties: with the prefix mapper the records are exactly those a
// reference mapping of the entries gives, in order; with the fixed name
// there is one record per entry; with the ignore policy, exactly the
// reference records whose names are declared. An entry without '=' is no
// variable and gives no record.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "support/environment_guard.hpp"
#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;
using argvane_fuzz::check;
using argvane_fuzz::documented_outcome;

namespace {

enum class mapper_kind { prefix_string, prefix_c_string, fixed_name, empty, throwing, ignoring };

struct expected_record {
  std::string key;
  std::string value;
};

// What the prefix mapper makes of one name=value entry, appended to `records`.
void map_by_prefix(const std::string& prefix, const std::string& name, const std::string& value,
                   std::vector<expected_record>& records) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return;
  std::string key;
  for (std::size_t index = prefix.size(); index < name.size(); ++index) {
    key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(name[index]))));
  }
  records.push_back({key, value});
}

// The names the description below declares.
bool is_declared_name(const std::string& key) {
  return key == "verbose" || key == "log_level" || key == "level" || key == "path" || key == "list";
}

std::vector<expected_record> expected_records(const std::vector<std::string>& entries,
                                              mapper_kind kind, const std::string& setting) {
  std::vector<expected_record> records;
  for (const std::string& entry : entries) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = entry.substr(0, equals);
    const std::string value = entry.substr(equals + 1);
    if (kind == mapper_kind::fixed_name) {
      if (!setting.empty()) records.push_back({setting, value});
    } else {
      const std::size_t before = records.size();
      map_by_prefix(setting, name, value, records);
      const bool skipped = kind == mapper_kind::ignoring && records.size() > before &&
                           !is_declared_name(records.back().key);
      if (skipped) records.pop_back();
    }
  }
  return records;
}

bool same_records(const std::vector<po::option>& records,
                  const std::vector<expected_record>& expected) {
  if (records.size() != expected.size()) return false;
  for (std::size_t index = 0; index < records.size(); ++index) {
    const po::option& record = records[index];
    if (record.option_key != expected[index].key || record.value_tokens.size() != 1 ||
        record.value_tokens[0] != expected[index].value || record.position != -1 ||
        record.is_unregistered) {
      return false;
    }
  }
  return true;
}

po::function1<std::string, std::string> make_mapper(mapper_kind kind, const std::string& name) {
  switch (kind) {
    case mapper_kind::fixed_name:
      return [name](const std::string&) { return name; };
    case mapper_kind::throwing:
      return [](const std::string& variable) -> std::string {
        if (variable.find('!') != std::string::npos) throw po::error("mapper refused " + variable);
        return variable;
      };
    default:
      return {};
  }
}

po::parsed_options parse(const po::options_description& description, mapper_kind kind,
                         const std::string& setting) {
  switch (kind) {
    case mapper_kind::prefix_string:
      return po::parse_environment(description, setting);
    case mapper_kind::prefix_c_string:
      return po::parse_environment(description, setting.c_str());
    case mapper_kind::ignoring:
      return po::parse_environment(description, setting, po::environment_policy::ignore_undeclared);
    default:
      return po::parse_environment(description, make_mapper(kind, setting));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  argvane_fuzz::byte_reader input(data, size);
  const unsigned choice = input.byte();
  const auto kind = static_cast<mapper_kind>((choice & 0x7Fu) % 6);
  const std::string setting = input.text();
  std::vector<std::string> entries;
  if ((choice & 0x80u) != 0) entries.emplace_back("NO_EQUALS_SIGN");
  while (!input.at_end() && entries.size() < 32) {
    const std::string name = input.text();
    entries.push_back(name + "=" + input.text());
  }
  std::vector<char*> environment;
  environment.reserve(entries.size() + 1);
  for (std::string& entry : entries) environment.push_back(entry.data());
  environment.push_back(nullptr);

  po::options_description description;
  description.add_options()("verbose", "")("log_level", new po::untyped_value())(
      "level", po::value<int>()->set_default(2))("path", po::value<std::string>())(
      "list", po::value<std::vector<std::string>>()->set_composing());

  po::parsed_options parsed(&description);
  bool succeeded = false;
  {
    const argvane_test::scoped_environ swap(environment.data());
    const auto callables = kind == mapper_kind::empty ? argvane_fuzz::empty_callable::possible
                                                      : argvane_fuzz::empty_callable::impossible;
    succeeded = documented_outcome([&] { parsed = parse(description, kind, setting); }, callables);
  }
  if (kind == mapper_kind::empty) {
    bool variable_present = false;
    for (const std::string& entry : entries) {
      variable_present = variable_present || entry.find('=') != std::string::npos;
    }
    check(!succeeded || !variable_present, "an empty mapper fails once it is called");
  }
  if (kind == mapper_kind::throwing) {
    bool refused = false;
    for (const std::string& entry : entries) {
      refused = refused || entry.substr(0, entry.find('=')).find('!') != std::string::npos;
    }
    check(succeeded != refused, "a throwing mapper ends the call");
  }
  if (succeeded && kind != mapper_kind::empty && kind != mapper_kind::throwing) {
    const std::string effective =
        kind == mapper_kind::prefix_c_string ? argvane_fuzz::up_to_nul(setting) : setting;
    check(same_records(parsed.records, expected_records(entries, kind, effective)),
          "records are the mapped entries, in order");
  }
  if (succeeded) {
    check(parsed.source_description == &description, "result refers to the description");
    po::variables_map map;
    documented_outcome([&] { po::store(parsed, map); });
    documented_outcome([&] { po::notify(map); });
  }
  return 0;
}
