// The usage line: each option and positional argument becomes one part, and
// the parts are wrapped behind "usage: <program>".
#include "zorvat/argvane/usage.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "declare/declaration_access.hpp"
#include "declare/positional_access.hpp"
#include "output/usage_line.hpp"
#include "values/value_texts.hpp"
#include "zorvat/argvane/detail/value_declaration.hpp"
#include "zorvat/argvane/value_semantic.hpp"

namespace zorvat::argvane {

namespace {

using detail::declaration_access;

// One positional name and how many positions it takes in a row; `unlimited`
// for the name of every position past the finite list.
struct positional_run {
  std::string name;
  // Stays 0 for an unlimited run, where `parts_of` looks at `unlimited` first and never reads the
  // count.
  unsigned long long count = 0;
  bool unlimited = false;
};

// The positions of `positional`, walked one by one through the finite list.
std::vector<positional_run> positional_runs(const positional_options_description& positional) {
  // `max_total_count()` returning this value is the sign of an unlimited name. As a position it
  // also lies past the whole finite list, so it serves to ask for that name.
  constexpr unsigned unlimited_count = std::numeric_limits<unsigned>::max();
  // The change is made on a copy because the caller's description, with its unlimited name intact,
  // is still asked for names below.
  positional_options_description finite_only = positional;
  finite_only.add("", -1);  // an empty unlimited name is none
  const unsigned finite_count = finite_only.max_total_count();
  std::vector<positional_run> runs;
  for (unsigned position = 0; position < finite_count; ++position) {
    const std::string& name = positional.name_for_position(position);
    // Only neighbours with the same name are merged: a, a, b gives {a, 2}, {b, 1}, while a, b, a
    // gives three runs, which keeps the order of the arguments.
    if (runs.empty() || runs.back().name != name) runs.push_back({name, 0, false});
    ++runs.back().count;
  }
  if (positional.max_total_count() == unlimited_count) {
    // A run of its own even when the last finite run has the same name: one finite `file` and then
    // unlimited `file` end up as "FILE FILE...".
    runs.push_back({positional.name_for_position(unlimited_count), 0, true});
  }
  return runs;
}

bool is_positional_name(const std::vector<positional_run>& runs, const std::string& name) {
  return std::any_of(runs.begin(), runs.end(),
                     [&](const positional_run& run) { return run.name == name; });
}

// The parameter shown for an option that takes a value.
std::string parameter_of(const detail::value_declaration* declared) {
  return declared != nullptr ? detail::shown_parameter(*declared) : arg;
}

// "[-i]", "[-e PATTERN]...", "-o FILE", "[--color[=WHEN]]", "[-c[WHEN]]";
// a negatable option by its long name: "[--[no-]verbose]".
std::string option_part(const option_description& option) {
  const std::string& short_form = declaration_access::short_form(option);
  const value_semantic* semantic = declaration_access::semantic(option);
  const detail::value_declaration* declared = declaration_access::declaration(option);
  const bool negatable = declared != nullptr && declared->is_negatable;
  // A negatable option goes by its long name even when it has a short form, since "[no-]" can only
  // be shown inside a long name.
  const bool by_long_name = negatable || short_form.empty();
  std::string text = negatable      ? "--[no-]" + option.long_name()
                     : by_long_name ? "--" + option.long_name()
                                    : short_form;
  if (semantic != nullptr && semantic->max_tokens() > 0) {
    const std::string parameter = parameter_of(declared);
    if (declared != nullptr && declared->has_implicit_value) {
      // No space before the value: an option with an implicit value reads only text attached to
      // its own token, after "=" for a long name and directly after a short one.
      text += by_long_name ? "[=" + parameter + "]" : "[" + parameter + "]";
    } else {
      text += " " + parameter;
    }
  }
  // Comes after the parameter is appended, so that the brackets enclose both. An option without a
  // declaration counts as optional.
  if (declared == nullptr || !declared->required) text = "[" + text + "]";
  const bool repeats = semantic != nullptr &&
                       (semantic->is_composing() || (declared != nullptr && declared->is_list));
  // Added last to stand outside the brackets: the option repeats as a whole, not just its value.
  if (repeats) text += "...";
  return text;
}

bool is_wildcard(const option_description& option) {
  const std::string& name = option.long_name();
  return !name.empty() && name.back() == '*';
}

std::vector<std::string> parts_of(const options_description& options,
                                  const std::vector<positional_run>& runs) {
  std::vector<std::string> parts;
  for (const shared_ptr<option_description>& option : options.options()) {
    if (is_wildcard(*option)) continue;
    const detail::value_declaration* declared = declaration_access::declaration(*option);
    if (declared != nullptr && (declared->is_hidden || declared->is_deprecated)) continue;
    // An option filled by position is shown once, as an argument in the loop below.
    if (is_positional_name(runs, option->long_name())) continue;
    parts.push_back(option_part(*option));
  }
  for (const positional_run& run : runs) {
    if (run.name.empty()) continue;
    const std::string part = detail::shown_argument_name(options, run.name);
    if (run.unlimited) {
      parts.push_back(part + "...");
      continue;
    }
    // One part per position, so a run of 2 gives "FILE FILE" and the line may break between them.
    for (unsigned long long index = 0; index < run.count; ++index) parts.push_back(part);
  }
  return parts;
}

// Parts are never split. With the 11 characters of "usage: prog" and a limit of 20, "[-a]" makes
// 16; "[-b]" would make 21 and starts a new line. A part longer than the limit still gets written,
// and exactly the limit fits.
std::string wrapped(const std::string& head, const std::vector<std::string>& parts,
                    std::size_t line_length) {
  const std::string indent(head.size(), ' ');
  std::string text;
  std::string line = head;
  // False only before the first part, which therefore stays behind the head however long it is. It
  // needs no reset after a break, because the new line receives its part at once.
  bool holds_part = false;
  for (const std::string& part : parts) {
    if (holds_part && line.size() + 1 + part.size() > line_length) {
      text += line + "\n";
      line = indent;
    }
    line += " " + part;
    holds_part = true;
  }
  return text + line + "\n";
}

}  // namespace

namespace detail {

std::vector<std::string> usage_parts(const options_description& options,
                                     const positional_options_description* positional,
                                     const std::string& last_part) {
  // Without a positional description there are no runs, so no option is left out as positional.
  const std::vector<positional_run> runs =
      positional != nullptr ? positional_runs(*positional) : std::vector<positional_run>();
  std::vector<std::string> parts = parts_of(options, runs);
  if (!last_part.empty()) parts.push_back(last_part);
  return parts;
}

std::string usage_line(const std::string& program, const options_description& options,
                       const positional_options_description* positional,
                       const std::string& last_part, unsigned line_length) {
  return wrapped("usage: " + program, usage_parts(options, positional, last_part), line_length);
}

}  // namespace detail

std::string usage(const std::string& program, const options_description& options,
                  const positional_options_description* positional, unsigned line_length) {
  return detail::usage_line(program, options, positional, std::string(), line_length);
}

}  // namespace zorvat::argvane
