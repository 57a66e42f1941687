// Quoting, names and the cleaned model for the completion script writers.
#include "completion/completion_text.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zorvat::argvane::detail {

namespace {

bool has_control_character(const std::string& word) {
  return std::any_of(word.begin(), word.end(), [](char character) {
    const auto code = static_cast<unsigned char>(character);
    return code < 0x20 || code == 0x7f;
  });
}

void number_from(const completion_command& command, std::vector<numbered_command>& numbered) {
  const std::size_t number = numbered.size();
  numbered.push_back({&command, {}});
  for (const completion_command& subcommand : command.subcommands) {
    numbered[number].subcommands.push_back(numbered.size());
    number_from(subcommand, numbered);
  }
}

completion_value printable_value(const completion_value& value) {
  completion_value result;
  result.kind = value.kind;
  for (const std::string& choice : value.choices) {
    if (!has_control_character(choice)) result.choices.push_back(choice);
  }
  return result;
}

// A long name with '=' cannot be given: the parser splits the word there.
bool is_printable(const completion_option& option) {
  return (!option.long_name.empty() || !option.short_name.empty()) &&
         option.long_name.find('=') == std::string::npos &&
         !has_control_character(option.long_name) && !has_control_character(option.short_name);
}

}  // namespace

std::string quoted_for_sh(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text) {
    quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
  }
  return quoted + "'";
}

std::string quoted_for_fish(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text) {
    if (character == '\'' || character == '\\') quoted += '\\';
    quoted += character;
  }
  return quoted + "'";
}

std::string with_name(std::string text, const std::string& function_name) {
  const std::string placeholder = "@P@";
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + function_name.size())) {
    text.replace(at, placeholder.size(), function_name);
  }
  return text;
}

std::string function_name_part(const std::string& program) {
  static const char hex_digits[] = "0123456789abcdef";
  std::string part;
  for (const char character : program) {
    const auto code = static_cast<unsigned char>(character);
    if ((code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') ||
        (code >= 'A' && code <= 'Z')) {
      part += character;
    } else {
      part += '_';
      part += hex_digits[code >> 4];
      part += hex_digits[code & 0x0f];
    }
  }
  return part;
}

std::vector<numbered_command> number_commands(const completion_command& program) {
  std::vector<numbered_command> numbered;
  number_from(program, numbered);
  return numbered;
}

completion_command printable_model(const completion_command& program) {
  completion_command result;
  result.name = program.name;
  result.summary = completion_summary(program.summary);
  for (const completion_option& option : program.options) {
    if (!is_printable(option)) continue;
    completion_option copy = option;
    copy.help = completion_summary(option.help);
    copy.value = printable_value(option.value);
    result.options.push_back(std::move(copy));
  }
  for (const completion_value& value : program.positionals.listed) {
    result.positionals.listed.push_back(printable_value(value));
  }
  result.positionals.unlimited = program.positionals.unlimited;
  result.positionals.further = printable_value(program.positionals.further);
  for (const completion_command& subcommand : program.subcommands) {
    if (subcommand.name.empty() || has_control_character(subcommand.name)) continue;
    result.subcommands.push_back(printable_model(subcommand));
  }
  return result;
}

}  // namespace zorvat::argvane::detail
