// The error classes of errors.hpp: constructors, destructors (the key
// functions that place each class's vtable and type information here), and
// the messages each class composes.
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "text/text_helpers.hpp"
#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane {

namespace {

// The option name of every error that holds none; a function-local static,
// so that it exists before any use.
const std::string& no_option_name() {
  static const std::string empty;
  return empty;
}

// The texts an error holds are shared by its copies and never changed, so a
// copy costs no allocation and setting a text on one copy leaves the others.
std::shared_ptr<const std::string> shared_text(const std::string& text) {
  // Null stands for an empty text, so clearing a name allocates nothing and option_name() falls
  // back to the shared empty string.
  if (text.empty()) return nullptr;
  return std::make_shared<const std::string>(text);
}

// The narrow form of a rejected wide value for an error message.
std::string convert_value(const std::wstring& value) {
  // This runs while another error is being built; an exception escaping from the conversion would
  // reach the caller in place of the invalid value being reported.
  try {
    return to_local_8_bit(value);
  } catch (const std::exception&) {
    return "<unrepresentable unicode string>";
  }
}

std::string invalid_value_message(const std::string& value) {
  return "invalid option value '" + value + "'";
}

}  // namespace

error::error(const std::string& message) : std::logic_error(message) {}
error::~error() = default;

void error::set_origin(const value_origin& origin) noexcept { failure_origin = origin; }

// The reference points into the shared text, so it must not be kept past the next
// set_option_name() or the end of the error, unless a copy still holds that text.
const std::string& error::option_name() const noexcept {
  return failing_option ? *failing_option : no_option_name();
}

// Changes the name only: the message given to the constructor stays as it was. validation_error
// has its own version, which composes a new text as well.
void error::set_option_name(const std::string& name) { failing_option = shared_text(name); }

// An empty path means the top level, whether no command was set or an empty one was.
const std::vector<std::string>& error::command() const noexcept {
  static const std::vector<std::string> top_level;
  return failing_command ? *failing_command : top_level;
}

void error::set_command(const std::vector<std::string>& path) {
  failing_command = path.empty() ? nullptr : std::make_shared<const std::vector<std::string>>(path);
}

// With tokens "--size=" and problem "adjacent parameter is empty" the message reads "adjacent
// parameter is empty in '--size='". Both parts are also kept on their own, so that a handler need
// not take the message apart.
invalid_syntax::invalid_syntax(const std::string& tokens, const std::string& problem)
    : error(problem + " in '" + tokens + "'"), offending_tokens(tokens), problem_text(problem) {}
invalid_syntax::~invalid_syntax() = default;

// The base is built before `stored_kind` is set, so error_message() has to work from its parameter
// and must not read the member.
invalid_command_line_syntax::invalid_command_line_syntax(const std::string& tokens, kind_t kind)
    : invalid_syntax(tokens, error_message(kind)), stored_kind(kind) {}

invalid_command_line_syntax::~invalid_command_line_syntax() = default;

std::string invalid_command_line_syntax::error_message(kind_t kind) {
  switch (kind) {
    case long_option_refused:
      return "long options are not allowed";
    case long_attached_value_refused:
      return "parameters adjacent to long options not allowed";
    case short_attached_value_refused:
      return "parameters adjust to short options are not allowed";
    case attached_value_empty:
      return "adjacent parameter is empty";
    case value_missing:
      return "required parameter is missing";
    case value_surplus:
      return "extra parameter";
  }
  // Reached only by a value outside the kinds above; the switch has no default, which lets a
  // compiler warn when a new kind lacks a text.
  return "unknown error";
}

invalid_command_line_syntax::kind_t invalid_command_line_syntax::kind() const {
  return stored_kind;
}

unknown_option::unknown_option(const std::string& name) : error("unknown option " + name) {
  // diagnostic() ranks its suggestions against option_name(), so the name is stored besides being
  // part of the message.
  error::set_option_name(name);
}
unknown_option::~unknown_option() = default;

ambiguous_option::ambiguous_option(const std::string& name,
                                   const std::vector<std::string>& alternatives)
    : error("ambiguous option " + name), alternative_keys(alternatives) {
  error::set_option_name(name);
}
ambiguous_option::ambiguous_option(const std::string& name,
                                   const std::vector<std::string>& alternatives,
                                   alternative_kind kind)
    : ambiguous_option(name, alternatives) {
  // Set after the delegated constructor has finished, replacing the kind it left. diagnostic()
  // reads it to choose between names written bare, as commands, and names written with dashes.
  kind_of_alternatives = kind;
}
ambiguous_option::~ambiguous_option() = default;

// No option name is set, since the failure concerns a command. The name and the known commands are
// kept because diagnostic() ranks one against the other.
unknown_command::unknown_command(const std::string& name, const std::vector<std::string>& known)
    : error("unknown command '" + name + "'"), command_name(name), known_commands(known) {}
unknown_command::~unknown_command() = default;

// The message stands as given; once an option name is set, diagnostic() adds " for option
// '--name'" after it. The same holds for multiple_occurrences.
multiple_values::multiple_values(const std::string& message) : error(message) {}
multiple_values::~multiple_values() = default;

multiple_occurrences::multiple_occurrences(const std::string& message) : error(message) {}
multiple_occurrences::~multiple_occurrences() = default;

validation_error::validation_error(const std::string& message) : error(message) {}

validation_error::~validation_error() = default;

// The composed text is made here, once, so that what() only reads and may be
// called any number of times, from any number of threads. The name and the
// text change together or, when composing throws, not at all.
void validation_error::set_option_name(const std::string& name) {
  std::shared_ptr<const std::string> composed;
  // An empty name leaves `composed` null, which takes the prefix away again and brings back the
  // plain message.
  if (!name.empty()) {
    // Starts from error::what(), not from the composed text, so naming an error twice does not
    // stack prefixes: after "a" and then "b" it reads "in option 'b': " and the plain message.
    composed = std::make_shared<const std::string>("in option '" + name + "': " + error::what());
  }
  error::set_option_name(name);
  // The swap cannot throw, so it comes last, after both steps that allocate. The former text goes
  // with `composed`, and a pointer taken from an earlier what() is then valid only if a copy still
  // shares that text.
  composed_message.swap(composed);
}

const char* validation_error::what() const noexcept {
  if (!composed_message) return error::what();
  return composed_message->c_str();
}

// The value "ten" gives "invalid option value 'ten'"; the overloads with `expected` set to
// "integer" add " (expected integer)". The option is not mentioned until set_option_name() puts it
// in front.
invalid_option_value::invalid_option_value(const std::string& value)
    : validation_error(invalid_value_message(value)) {}

// A wide value with no narrow form appears as the placeholder of convert_value(), so the error can
// still be made.
invalid_option_value::invalid_option_value(const std::wstring& value)
    : validation_error(invalid_value_message(convert_value(value))) {}

invalid_option_value::invalid_option_value(const std::string& value, const std::string& expected)
    : validation_error(invalid_value_message(value) + " (expected " + expected + ")") {}

invalid_option_value::invalid_option_value(const std::wstring& value, const std::string& expected)
    : validation_error(invalid_value_message(convert_value(value)) + " (expected " + expected +
                       ")") {}

invalid_option_value::~invalid_option_value() = default;

too_many_positional_options_error::too_many_positional_options_error(const std::string& message)
    : error(message) {}
too_many_positional_options_error::~too_many_positional_options_error() = default;

invalid_command_line_style::invalid_command_line_style(const std::string& message)
    : error(message) {}
invalid_command_line_style::~invalid_command_line_style() = default;

namespace {

using detail::quoted_option;

// Takes the vector by value so that a temporary list is moved, not copied. The result is never
// null, which is what lets known_commands() and the option_names() accessors dereference `names`
// without a test.
std::shared_ptr<const std::vector<std::string>> shared_names(std::vector<std::string> names) {
  return std::make_shared<const std::vector<std::string>>(std::move(names));
}

// "clone, commit, log": the commands a level offers, for missing_command.
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

// For the commands "clone" and "log" the text is "a command is required (one of: clone, log)"; the
// list is kept apart from it for callers that lay it out themselves.
missing_command::missing_command(const std::vector<std::string>& known)
    : error("a command is required (one of: " + listed(known) + ")"), names(shared_names(known)) {}
missing_command::~missing_command() = default;

const std::vector<std::string>& missing_command::known_commands() const noexcept { return *names; }

required_option::required_option(const std::string& option)
    : required_option(option, "missing required option " + quoted_option(option)) {}

// The caller's message is used unchanged and need not mention the option: the key is available
// from option_name() and as the single element of option_names().
required_option::required_option(const std::string& option, const std::string& message)
    : error(message), names(shared_names({option})) {
  error::set_option_name(option);
}
required_option::~required_option() = default;

// Being a required_option, this is also caught by handlers of that class. Its message shows the
// argument, while option_name() and option_names() still give the option's key.
missing_argument::missing_argument(const std::string& option, const std::string& argument)
    : required_option(option, "missing required argument '" + argument + "'"),
      shown_argument(std::make_shared<const std::string>(argument)) {}
missing_argument::~missing_argument() = default;

const std::vector<std::string>& required_option::option_names() const noexcept { return *names; }

// The order matters to readers of option_names(): the option that has the need comes first, the
// one it lacks second. option_name() gives the first.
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
  // Only one option can be the failing one, so the first is taken; a handler that needs both reads
  // option_names(), which keeps the order of the message.
  error::set_option_name(first);
}
option_conflict::~option_conflict() = default;

const std::vector<std::string>& option_conflict::option_names() const noexcept { return *names; }

namespace {

// "'--json', '--yaml', '--text'": the options of a group, for missing_one_of.
std::string quoted_options(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) text += (text.empty() ? "" : ", ") + quoted_option(key);
  return text;
}

}  // namespace

// No option name is set, because the failure belongs to the whole group; a handler has to read
// option_names(), which keeps the order given.
missing_one_of::missing_one_of(const std::vector<std::string>& options)
    : error("one of " + quoted_options(options) + " is required"), names(shared_names(options)) {}
missing_one_of::~missing_one_of() = default;

const std::vector<std::string>& missing_one_of::option_names() const noexcept { return *names; }

}  // namespace zorvat::argvane
