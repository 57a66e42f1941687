// Test helper: declarations of the value kinds that gather or name their
// values (a delimited list, maps, optionals, named choices), with a default
// each where it matters, and their values as text, for the round trips of
// the configuration writers.
#pragma once

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "zorvat/argvane.hpp"

namespace argvane_test {

// Builds one set of option declarations and turns the values held for them into plain text, so
// that two sets of values can be compared as strings. The name table supplies the choices of both
// enum options. The printer tests for exactly the value types that the declarations use, so a new
// type there needs a branch in the printer too. Enum values print as numbers, 0 for fast and 1 for
// slow, so reordering the enumerators changes the text.
enum class pace { fast, slow };

inline const std::vector<std::pair<std::string, pace>>& pace_names() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Both "fast" and "quick" map to pace::fast, and either prints as 0.
  static const std::vector<std::pair<std::string, pace>> names = {
      {"fast", pace::fast}, {"slow", pace::slow}, {"quick", pace::fast}};
  return names;
}

inline zorvat::argvane::options_description gathered_declarations() {
  namespace po = zorvat::argvane;
  po::options_description options;
  options.add_options()  //
      ("include", po::value<std::vector<std::string>>()->set_delimiter(',')->set_composing(),
       "")                                                                              //
      ("sizes", po::value<std::vector<int>>()->set_delimiter(':'), "")                  //
      ("define", po::value<std::map<std::string, std::string>>(), "")                   //
      ("limits", po::value<std::map<std::string, int>>()->set_default({{"a", 1}}), "")  //
      ("level", po::value<std::optional<int>>(), "")                                    //
      ("depth", po::value<std::optional<int>>()->set_default(4), "")                    //
      ("pace", po::value<pace>()->choices(pace_names())->set_default(pace::slow), "")   //
      ("steps", po::value<std::vector<pace>>()->choices(pace_names())->set_delimiter(','), "");
  return options;
}

// "name: value" lines of the values of `gathered_declarations()`.
inline std::string gathered_text(const zorvat::argvane::variables_map& values) {
  std::ostringstream text;
  for (const auto& [name, entry] : values) {
    const zorvat::argvane::any& held = entry.holder();
    text << name << ':';
    // The pointer form of any_cast gives null unless the held type matches exactly, so at most one
    // branch runs. Brackets keep empty strings and spaces visible: {"a", ""} prints as " [a] []",
    // an empty list as nothing after the colon.
    if (const auto* list = std::any_cast<std::vector<std::string>>(&held)) {
      for (const std::string& element : *list) text << " [" << element << ']';
    } else if (const auto* numbers = std::any_cast<std::vector<int>>(&held)) {
      for (const int element : *numbers) text << ' ' << element;
    } else if (const auto* words = std::any_cast<std::map<std::string, std::string>>(&held)) {
      for (const auto& [key, word] : *words) text << ' ' << key << "=[" << word << ']';
    } else if (const auto* counts = std::any_cast<std::map<std::string, int>>(&held)) {
      for (const auto& [key, count] : *counts) text << ' ' << key << '=' << count;
    } else if (const auto* optional = std::any_cast<std::optional<int>>(&held)) {
      // An empty optional must not be dereferenced, hence the test first.
      text << ' ' << (optional->has_value() ? std::to_string(**optional) : "empty");
    } else if (const auto* one = std::any_cast<pace>(&held)) {
      text << ' ' << static_cast<int>(*one);
    } else if (const auto* several = std::any_cast<std::vector<pace>>(&held)) {
      for (const pace element : *several) text << ' ' << static_cast<int>(element);
    } else {
      // Reached when the holder is empty or holds a type not tested above.
      text << " ?";
    }
    text << '\n';
  }
  return text.str();
}

}  // namespace argvane_test
