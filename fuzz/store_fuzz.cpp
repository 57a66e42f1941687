// Fuzzes several store() calls into one map, the text of validation_error
// once an option name is set, and the wide value semantics (wvalue<T>).
// Input layout:
//   texts     a message, then an option name (each up to a NUL): a
//             validation_error and an invalid_option_value built from them
//             must compose "in option '<name>': <message>"
//   sources   until the input ends (at most 6), each stored into the same
//             map: a form byte (bits 0-1 mod 3: 0 narrow store, 1 narrow
//             store with the UTF-8 flag, 2 store of a wide result made from
//             the records; bits 2-4: entries removed from the map before the
//             store, 1 clear, 2 erase by key, 3 erase by iterator, 4 erase
//             the range from the first entry up to the chosen one, 5 extract
//             by key, 6 extract by iterator, 0 and 7 none; bits 5-6: the
//             chosen entry, mod the map's size; bit 7: no records), then up
//             to 16 records, each a byte (bits 0-3 the key, bits 4-5 the
//             number of tokens, bit 7 the source's last record) followed by
//             its tokens (each up to a NUL)
// Properties: every store into the shared map ends exactly as storing the
// records it does not skip (those of names an earlier call fixed) into a
// fresh map; after each successful call, a non-composing option keeps the
// value of the first call that gave it, a composing list holds the values of
// every call that gave it, in order, and an option no call gave holds its
// default (or has no entry). A failed call applies no default. Removing
// entries (clear, erase, extract) removes exactly those entries and forgets
// that their names were fixed: the next call sets them again. A
// validation_error from store names one of the records' keys, and renaming
// it recomposes the text. Wide values are exactly what the wide validators
// make of the decoded tokens: the string without one pair of enclosing
// quotes, a whole decimal int in range, a boolean word.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;
using argvane_fuzz::check;
using argvane_fuzz::documented_outcome;
using argvane_fuzz::observe;
using argvane_fuzz::outcome;

namespace {

// ----- the error texts -------------------------------------------------------

std::string named_text(const std::string& name, const std::string& message) {
  return name.empty() ? message : "in option '" + name + "': " + message;
}

// The narrow form invalid_option_value shows for a wide value.
std::string shown_wide_value(const std::wstring& value) {
  try {
    return zorvat::to_local_8_bit(value);
  } catch (const std::exception&) {
    return "<unrepresentable unicode string>";
  }
}

void check_error_texts(const std::string& message, const std::string& name) {
  po::validation_error failure(message);
  check(failure.what() == message, "validation_error without a name shows its message");
  check(failure.option_name().empty(), "validation_error starts without a name");
  failure.set_option_name(name);
  const std::string named = named_text(name, message);
  check(failure.what() == named, "set_option_name composes the text");
  check(failure.what() == named, "what() read again is unchanged");
  check(failure.option_name() == name, "option_name() is the name set");
  const po::validation_error copy(failure);
  const po::error& as_error = copy;
  check(as_error.what() == named, "a copy, seen as error, shows the composed text");
  failure.set_option_name("other");
  check(failure.what() == named_text("other", message), "a second name replaces the first");
  check(copy.what() == named, "renaming leaves a copy alone");
  failure.set_option_name("");
  check(failure.what() == message, "an empty name shows the message alone");

  po::invalid_option_value invalid(message);
  const std::string invalid_message = "invalid option value '" + message + "'";
  check(invalid.what() == invalid_message, "invalid_option_value text");
  invalid.set_option_name(name);
  check(invalid.what() == named_text(name, invalid_message), "invalid_option_value named");
  const std::wstring wide_value = argvane_fuzz::wide_text_of(message);
  po::invalid_option_value wide_invalid(wide_value);
  check(wide_invalid.what() == "invalid option value '" + shown_wide_value(wide_value) + "'",
        "invalid_option_value shows a wide value in the local encoding");
}

// A validation_error that store() threw: named for one of the keys stored,
// its text composed with that name, and recomposed when renamed.
void check_store_failure(const po::validation_error& failure,
                         const std::set<std::string>& stored_keys) {
  const std::string& name = failure.option_name();
  check(stored_keys.count(name) == 1, "store names a validation_error for a key it stored");
  const std::string text = failure.what();
  const std::string prefix = "in option '" + name + "': ";
  check(text.compare(0, prefix.size(), prefix) == 0, "store's validation_error text is named");
  po::validation_error renamed(failure);
  renamed.set_option_name("renamed");
  check(renamed.what() == "in option 'renamed': " + text.substr(prefix.size()),
        "renaming store's validation_error recomposes its text");
  check(failure.what() == text, "renaming a copy leaves store's error alone");
}

// ----- the declarations --------------------------------------------------------

enum class key_kind {
  untyped,
  narrow,
  narrow_list,
  wide_text,
  wide_number,
  wide_flag,
  wide_list,
  undeclared,
  unnamed,
  ambiguous,
};

struct key_entry {
  const char* key;
  key_kind kind;
  bool composing;
};

// Indexed by the low four bits of a record byte.
const key_entry keys[] = {
    {"name", key_kind::untyped, false},     {"level", key_kind::narrow, false},
    {"list", key_kind::narrow_list, true},  {"tags", key_kind::narrow_list, true},
    {"text", key_kind::narrow, false},      {"switch", key_kind::narrow, false},
    {"wtext", key_kind::wide_text, false},  {"wnumber", key_kind::wide_number, false},
    {"wflag", key_kind::wide_flag, false},  {"wlist", key_kind::wide_list, true},
    {"count", key_kind::narrow, false},     {"plugin.x", key_kind::untyped, false},
    {"plugin.y", key_kind::untyped, false}, {"undeclared", key_kind::undeclared, false},
    {"", key_kind::unnamed, false},         {"dup", key_kind::ambiguous, false},
};

const key_entry& entry_for(const std::string& key) {
  for (const key_entry& entry : keys) {
    if (entry.key == key) return entry;
  }
  argvane_fuzz::fail("key outside the table: " + key);
}

po::options_description make_description() {
  po::options_description description;
  description.add_options()("name", new po::untyped_value())("level",
                                                             po::value<int>()->set_default(7))(
      "list", po::value<std::vector<std::string>>()->set_composing()->set_many_tokens())(
      "tags", po::value<std::vector<std::string>>()->set_composing()->set_default({"t"}))(
      "text", po::value<std::string>())("switch", po::bool_switch())(
      "wtext", po::wvalue<std::wstring>()->set_default(L"wide"))("wnumber", po::wvalue<int>())(
      "wflag", po::wvalue<bool>()->set_default(false))(
      "wlist", po::wvalue<std::vector<std::wstring>>()->set_composing()->set_many_tokens())(
      "count", po::value<unsigned>()->set_default(3u))("plugin.*", new po::untyped_value())(
      "dup", new po::untyped_value())("dup", po::value<int>());
  return description;
}

// ----- stored values as comparable texts -------------------------------------

std::string code_points(const std::wstring& text) {
  std::string shown;
  for (wchar_t character : text) {
    shown += std::to_string(static_cast<std::uint32_t>(character)) + ",";
  }
  return shown;
}

// A list's elements, each as text; nothing for a value that is no list.
std::vector<std::string> list_elements(const po::any& value) {
  std::vector<std::string> elements;
  if (const auto* narrow = std::any_cast<std::vector<std::string>>(&value)) {
    for (const std::string& element : *narrow) elements.push_back("string " + element);
  } else if (const auto* wide = std::any_cast<std::vector<std::wstring>>(&value)) {
    for (const std::wstring& element : *wide) elements.push_back("wstring " + code_points(element));
  }
  return elements;
}

std::string value_text(const po::any& value) {
  if (!value.has_value()) return "empty";
  if (const auto* text = std::any_cast<std::string>(&value)) return "string " + *text;
  if (const auto* text = std::any_cast<std::wstring>(&value))
    return "wstring " + code_points(*text);
  if (const auto* number = std::any_cast<int>(&value)) return "int " + std::to_string(*number);
  if (const auto* number = std::any_cast<unsigned>(&value)) {
    return "unsigned " + std::to_string(*number);
  }
  if (const auto* flag = std::any_cast<bool>(&value)) return *flag ? "bool 1" : "bool 0";
  std::string shown = "list";
  for (const std::string& element : list_elements(value)) shown += " [" + element + "]";
  return shown;
}

// The entries every option with a default gets when no call gives it.
const std::map<std::string, std::string>& default_texts() {
  static const std::map<std::string, std::string> texts{
      {"level", "int 7"},   {"tags", "list [string t]"},
      {"switch", "bool 0"}, {"wtext", "wstring " + code_points(L"wide")},
      {"wflag", "bool 0"},  {"count", "unsigned 3"},
  };
  return texts;
}

// ----- the wide validators, independently ---------------------------------------

std::wstring without_quotes(const std::wstring& token) {
  if (token.empty() || token.front() != token.back()) return token;
  if (token.front() != L'\'' && token.front() != L'"') return token;
  return token.size() == 1 ? std::wstring() : token.substr(1, token.size() - 2);
}

// One optional sign, then decimal digits only, in range.
std::optional<int> whole_int(const std::wstring& token) {
  std::size_t index = 0;
  bool negative = false;
  if (index < token.size() && (token[index] == L'+' || token[index] == L'-')) {
    negative = token[index] == L'-';
    ++index;
  }
  if (index == token.size()) return std::nullopt;
  long long magnitude = 0;
  for (; index < token.size(); ++index) {
    if (token[index] < L'0' || token[index] > L'9') return std::nullopt;
    magnitude = magnitude * 10 + (token[index] - L'0');
    if (magnitude > 2147483648LL) return std::nullopt;
  }
  const long long value = negative ? -magnitude : magnitude;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<int>(value);
}

// Folded as the classic locale folds: A-Z only.
std::optional<bool> boolean_word(const std::wstring& token) {
  std::wstring word;
  for (wchar_t character : token) {
    const bool upper = character >= L'A' && character <= L'Z';
    word.push_back(upper ? static_cast<wchar_t>(character - L'A' + L'a') : character);
  }
  if (word.empty() || word == L"on" || word == L"yes" || word == L"1" || word == L"true") {
    return true;
  }
  if (word == L"off" || word == L"no" || word == L"0" || word == L"false") return false;
  return std::nullopt;
}

// What a wide semantic stores for one occurrence, as value_text shows it;
// nothing when it rejects the tokens with a validation_error.
std::optional<std::string> wide_occurrence(key_kind kind, const std::vector<std::wstring>& tokens) {
  switch (kind) {
    case key_kind::wide_text:
      if (tokens.size() != 1) return std::nullopt;
      return "wstring " + code_points(without_quotes(tokens[0]));
    case key_kind::wide_number: {
      if (tokens.size() != 1) return std::nullopt;
      const std::optional<int> number = whole_int(tokens[0]);
      if (!number) return std::nullopt;
      return "int " + std::to_string(*number);
    }
    case key_kind::wide_flag: {
      if (tokens.size() > 1) return std::nullopt;
      const std::optional<bool> flag = boolean_word(tokens.empty() ? std::wstring() : tokens[0]);
      if (!flag) return std::nullopt;
      return *flag ? "bool 1" : "bool 0";
    }
    default: {
      std::string shown;
      for (const std::wstring& token : tokens) {
        shown += " [wstring " + code_points(without_quotes(token)) + "]";
      }
      return shown;
    }
  }
}

bool is_wide(key_kind kind) {
  return kind == key_kind::wide_text || kind == key_kind::wide_number ||
         kind == key_kind::wide_flag || kind == key_kind::wide_list;
}

enum class form { narrow, narrow_utf8, wide };

bool is_ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char character) { return static_cast<unsigned char>(character) < 0x80; });
}

// The wide tokens a wide semantic receives, when the harness can tell:
// decoded from UTF-8, or, for narrow input, ASCII widened.
std::optional<std::vector<std::wstring>> wide_tokens(const po::option& record, form used) {
  std::vector<std::wstring> tokens;
  for (const std::string& token : record.value_tokens) {
    if (used == form::narrow && !is_ascii(token)) return std::nullopt;
    if (used == form::narrow) {
      tokens.emplace_back(token.begin(), token.end());
    } else if (!documented_outcome([&] { tokens.push_back(zorvat::from_utf8(token)); })) {
      return std::nullopt;
    }
  }
  return tokens;
}

// After a successful store of `records` into an empty map: each wide option
// holds what the wide validators make of its tokens.
void check_wide_values(const std::vector<po::option>& records, form used,
                       const po::variables_map& fresh) {
  std::map<std::string, std::string> expected;
  std::set<std::string> unknown;
  for (const po::option& record : records) {
    const key_kind kind = entry_for(record.option_key).kind;
    if (!is_wide(kind) || unknown.count(record.option_key) == 1) continue;
    const std::optional<std::vector<std::wstring>> tokens = wide_tokens(record, used);
    if (!tokens) {
      unknown.insert(record.option_key);
      expected.erase(record.option_key);
      continue;
    }
    const std::optional<std::string> stored = wide_occurrence(kind, *tokens);
    check(stored.has_value(), "store accepts only tokens the wide validator accepts");
    if (kind == key_kind::wide_list) {
      expected.emplace(record.option_key, "list").first->second += *stored;
    } else {
      expected.emplace(record.option_key, *stored);
    }
  }
  for (const auto& [key, text] : expected) {
    const auto entry = fresh.find(key);
    check(entry != fresh.end() && !entry->second.is_defaulted(), "a given wide option is stored");
    check(value_text(entry->second.holder()) == text, "a wide option holds the validator's value");
  }
}

// After a store of `records` into an empty map failed with a validation_error
// named `key`: the wide validator rejects the first occurrence of a
// non-composing wide option (a second one is multiple_occurrences), and a
// wide list rejects nothing.
void check_wide_rejection(const std::vector<po::option>& records, form used,
                          const std::string& key) {
  const key_kind kind = entry_for(key).kind;
  if (!is_wide(kind)) return;
  check(kind != key_kind::wide_list, "a wide list rejects no token with a validation_error");
  for (const po::option& record : records) {
    if (record.option_key != key) continue;
    const std::optional<std::vector<std::wstring>> tokens = wide_tokens(record, used);
    if (tokens) {
      check(!wide_occurrence(kind, *tokens), "store rejects only what the wide validator rejects");
    }
    return;
  }
}

// ----- the sources ---------------------------------------------------------------

po::parsed_options read_source(argvane_fuzz::byte_reader& input,
                               const po::options_description& description, bool no_records) {
  po::parsed_options source(&description);
  if (no_records) return source;
  for (int count = 0; count < 16 && !input.at_end(); ++count) {
    const unsigned header = input.byte();
    po::option& record = source.records.emplace_back();
    record.option_key = keys[header & 15u].key;
    for (unsigned token = 0; token < (header >> 4 & 3u); ++token) {
      record.value_tokens.push_back(input.text());
    }
    if ((header & 0x80u) != 0) break;
  }
  return source;
}

// Stores `source` in the given form; a validation_error is checked on its
// way out, and its option name kept in `rejected_key`.
outcome store_source(const po::parsed_options& source, form used, po::variables_map& map,
                     std::optional<std::string>& rejected_key) {
  std::set<std::string> stored_keys;
  for (const po::option& record : source.records) stored_keys.insert(record.option_key);
  return observe([&] {
    try {
      if (used == form::wide) {
        po::store(po::wparsed_options(source), map);
      } else {
        po::store(source, map, used == form::narrow_utf8);
      }
    } catch (const po::validation_error& failure) {
      check_store_failure(failure, stored_keys);
      rejected_key = failure.option_name();
      throw;
    }
  });
}

// What the shared map must hold after successful calls: the options given
// explicitly, with the first call's value (non-composing) or every call's
// elements (composing lists).
struct expected_map {
  std::map<std::string, std::string> fixed_values;
  std::map<std::string, std::vector<std::string>> gathered_lists;

  bool given(const std::string& key) const {
    return fixed_values.count(key) == 1 || gathered_lists.count(key) == 1;
  }
};

void record_call(const std::vector<po::option>& stored, const po::variables_map& fresh,
                 expected_map& expected) {
  std::set<std::string> lists_given;
  for (const po::option& record : stored) {
    if (record.option_key.empty()) continue;
    const auto entry = fresh.find(record.option_key);
    check(entry != fresh.end(), "a stored record has an entry");
    if (entry_for(record.option_key).composing) {
      lists_given.insert(record.option_key);
    } else {
      expected.fixed_values.emplace(record.option_key, value_text(entry->second.holder()));
    }
  }
  // This call's elements go after those of earlier calls.
  for (const std::string& key : lists_given) {
    const std::vector<std::string> added = list_elements(fresh.find(key)->second.holder());
    std::vector<std::string>& elements = expected.gathered_lists[key];
    elements.insert(elements.end(), added.begin(), added.end());
  }
}

void check_map(const po::variables_map& map, const expected_map& expected) {
  std::size_t entries = 0;
  for (const auto& [key, text] : expected.fixed_values) {
    const auto entry = map.find(key);
    check(entry != map.end() && !entry->second.is_defaulted(),
          "an option given explicitly stays explicit");
    check(value_text(entry->second.holder()) == text, "the first call's value wins");
    ++entries;
  }
  for (const auto& [key, elements] : expected.gathered_lists) {
    const auto entry = map.find(key);
    check(entry != map.end() && !entry->second.is_defaulted(), "a given list stays explicit");
    check(list_elements(entry->second.holder()) == elements, "a composing list gathers every call");
    ++entries;
  }
  for (const auto& [key, text] : default_texts()) {
    if (expected.given(key)) continue;
    const auto entry = map.find(key);
    check(entry != map.end() && entry->second.is_defaulted(),
          "an option no call gave holds its default");
    check(value_text(entry->second.holder()) == text, "the default is the declared one");
    ++entries;
  }
  check(map.size() == entries, "no entry beyond the given options and the defaults");
}

// Removes entries from `map` by the member that `kind` names, at the entry
// `which` (mod the size); returns the keys removed.
std::set<std::string> remove_entries(po::variables_map& map, unsigned kind, unsigned which) {
  std::set<std::string> removed;
  if (map.empty() || kind == 0 || kind == 7) return removed;
  if (kind == 1) {
    for (const auto& entry : map) removed.insert(entry.first);
    map.clear();
    return removed;
  }
  const auto chosen = std::next(map.begin(), static_cast<std::ptrdiff_t>(which % map.size()));
  const std::string key = chosen->first;
  removed.insert(key);
  switch (kind) {
    case 2:
      check(map.erase(key) == 1, "erase by key removes the entry");
      break;
    case 3:
      map.erase(chosen);
      break;
    case 4:
      removed.clear();
      for (auto entry = map.begin(); entry != chosen; ++entry) removed.insert(entry->first);
      map.erase(map.cbegin(), po::variables_map::const_iterator(chosen));
      break;
    case 5:
      check(!map.extract(key).empty(), "extract by key hands the entry out");
      break;
    default:
      map.extract(po::variables_map::const_iterator(chosen));
      break;
  }
  return removed;
}

std::set<std::string> defaulted_keys(const po::variables_map& map) {
  std::set<std::string> found;
  for (const auto& [key, value] : map) {
    if (value.is_defaulted()) found.insert(key);
  }
  return found;
}

// Whether `inner` is a subset of `outer`.
bool within(const std::set<std::string>& inner, const std::set<std::string>& outer) {
  return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  argvane_fuzz::byte_reader input(data, size);
  const std::string message = input.text();
  const std::string name = input.text();
  check_error_texts(message, name);

  const po::options_description description = make_description();
  po::variables_map map;
  expected_map expected;
  // Names fixed by earlier successful calls; store skips their records.
  std::set<std::string> fixed;
  for (int call = 0; call < 6 && !input.at_end(); ++call) {
    const unsigned form_byte = input.byte();
    const auto used = static_cast<form>((form_byte & 3u) % 3);
    const po::parsed_options source = read_source(input, description, (form_byte & 0x80u) != 0);

    const std::size_t size_before = map.size();
    const std::set<std::string> removed =
        remove_entries(map, form_byte >> 2 & 7u, form_byte >> 5 & 3u);
    check(map.size() == size_before - removed.size(), "removing takes out only those entries");
    for (const std::string& key : removed) {
      check(map.count(key) == 0, "a removed entry is gone");
      expected.fixed_values.erase(key);
      expected.gathered_lists.erase(key);
      fixed.erase(key);  // the next call sets it again
    }
    // A wide result needs UTF-8 tokens; without them there is nothing to store.
    if (used == form::wide &&
        !documented_outcome([&] { (void)po::wparsed_options(source).records.size(); })) {
      continue;
    }

    po::parsed_options unskipped(&description);
    for (const po::option& record : source.records) {
      if (fixed.count(record.option_key) == 0) unskipped.records.push_back(record);
    }
    po::variables_map fresh;
    std::optional<std::string> rejected_key;
    const outcome alone = store_source(unskipped, used, fresh, rejected_key);
    if (alone.succeeded) {
      check_wide_values(unskipped.records, used, fresh);
    } else if (rejected_key) {
      check_wide_rejection(unskipped.records, used, *rejected_key);
    }

    const std::set<std::string> defaulted_before = defaulted_keys(map);
    std::optional<std::string> shared_rejected_key;
    const outcome shared = store_source(source, used, map, shared_rejected_key);
    check(shared == alone, "a store into the shared map ends as its unskipped records do alone");
    if (!shared.succeeded) {
      check(within(defaulted_keys(map), defaulted_before), "a failed store applies no default");
      break;
    }
    record_call(unskipped.records, fresh, expected);
    for (const po::option& record : unskipped.records) {
      if (!record.option_key.empty() && !entry_for(record.option_key).composing) {
        fixed.insert(record.option_key);
      }
    }
    check_map(map, expected);
  }
  documented_outcome([&] { po::notify(map); });
  return 0;
}
