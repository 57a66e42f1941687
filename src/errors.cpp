// The error classes whose messages are fixed at construction. The classes
// that compose their messages live with the code that raises them:
// invalid_command_line_syntax in cmdline.cpp, validation_error and
// invalid_option_value in values.cpp.
#include "zorvat/argvane/errors.hpp"

#include <memory>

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
  if (text.empty()) return nullptr;
  return std::make_shared<const std::string>(text);
}

}  // namespace

const char* bad_lexical_cast::what() const noexcept {
  return "bad lexical cast: source type value could not be interpreted as target";
}

error::error(const std::string& message) : std::logic_error(message) {}
error::~error() = default;

void error::set_origin(const value_origin& origin) noexcept { failure_origin = origin; }

const std::string& error::option_name() const noexcept {
  return failing_option ? *failing_option : no_option_name();
}

void error::set_option_name(const std::string& name) { failing_option = shared_text(name); }

invalid_syntax::invalid_syntax(const std::string& tokens, const std::string& problem)
    : error(problem + " in '" + tokens + "'"), offending_tokens(tokens), problem_text(problem) {}
invalid_syntax::~invalid_syntax() = default;

unknown_option::unknown_option(const std::string& name) : error("unknown option " + name) {
  error::set_option_name(name);
}
unknown_option::~unknown_option() = default;

ambiguous_option::ambiguous_option(const std::string& name,
                                   const std::vector<std::string>& alternatives)
    : error("ambiguous option " + name), alternative_keys(alternatives) {
  error::set_option_name(name);
}
ambiguous_option::~ambiguous_option() = default;

multiple_values::multiple_values(const std::string& message) : error(message) {}
multiple_values::~multiple_values() = default;

multiple_occurrences::multiple_occurrences(const std::string& message) : error(message) {}
multiple_occurrences::~multiple_occurrences() = default;

too_many_positional_options_error::too_many_positional_options_error(const std::string& message)
    : error(message) {}
too_many_positional_options_error::~too_many_positional_options_error() = default;

invalid_command_line_style::invalid_command_line_style(const std::string& message)
    : error(message) {}
invalid_command_line_style::~invalid_command_line_style() = default;

}  // namespace zorvat::argvane
