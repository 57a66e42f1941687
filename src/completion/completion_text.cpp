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
    // Without the cast, a plain char that is signed would make the bytes of a UTF-8 name negative,
    // and so below 0x20.
    const auto code = static_cast<unsigned char>(character);
    return code < 0x20 || code == 0x7f;
  });
}

// Numbers the commands in preorder with an explicit stack: each frame is a
// command and the next of its subcommands to number.
void number_from(const completion_command& program, std::vector<numbered_command>& numbered) {
  // Number 0 is the program itself, so `numbered` must come in empty.
  std::vector<std::pair<std::size_t, std::size_t>> open{{0, 0}};
  numbered.push_back({&program, {}});
  while (!open.empty()) {
    // Both numbers are copied out because the emplace_back below may move the frames.
    const std::size_t number = open.back().first;
    const std::size_t next = open.back().second++;
    // This refers to the model's own vector, not to `numbered`, so it stays valid when `numbered`
    // grows.
    const std::vector<completion_command>& subcommands = numbered[number].command->subcommands;
    if (next == subcommands.size()) {
      open.pop_back();
      continue;
    }
    // The size of `numbered` is the number the subcommand is about to get, so it is read here and
    // for the new frame before the push_back. For a program with subcommands a (holding b) and c,
    // a is 1, b is 2 and c is 3; the program lists 1 and 3, and a lists 2.
    numbered[number].subcommands.push_back(numbered.size());
    open.emplace_back(numbered.size(), 0);
    numbered.push_back({&subcommands[next], {}});
  }
}

// A value that loses all its choices here is completed by its kind.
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
  // One name is enough, but a bad name drops the whole option, even when its other name is good.
  return (!option.long_name.empty() || !option.short_name.empty()) &&
         option.long_name.find('=') == std::string::npos &&
         !has_control_character(option.long_name) && !has_control_character(option.short_name);
}

}  // namespace

std::string quoted_for_sh(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text) {
    // Nothing can be escaped inside single quotes in sh, so the quoted part is closed, an escaped
    // quote added, and a new part opened.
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
  // The search resumes after the inserted name, so a "@P@" within that name is not replaced again.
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
    // As an unsigned value the byte is at most 255, which keeps both indexes into hex_digits
    // within 0 to 15.
    const auto code = static_cast<unsigned char>(character);
    if ((code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') ||
        (code >= 'A' && code <= 'Z')) {
      part += character;
    } else {
      // An underscore is itself written "_5f", so a '_' in the result always begins an escape and
      // two programs cannot share a part.
      part += '_';
      part += hex_digits[code >> 4];
      part += hex_digits[code & 0x0f];
    }
  }
  return part;
}

// The result points into `program`, which must outlive it and keep its subcommands unchanged.
std::vector<numbered_command> number_commands(const completion_command& program) {
  std::vector<numbered_command> numbered;
  number_from(program, numbered);
  return numbered;
}

namespace {

// The copy of one command, without its subcommands.
completion_command printable_command(const completion_command& command) {
  completion_command result;
  result.name = command.name;
  for (const std::string& alias : command.aliases) {
    if (!alias.empty() && !has_control_character(alias)) result.aliases.push_back(alias);
  }
  result.summary = completion_summary(command.summary);
  for (const completion_option& option : command.options) {
    if (!is_printable(option)) continue;
    completion_option copy = option;
    copy.help = completion_summary(option.help);
    copy.value = printable_value(option.value);
    result.options.push_back(std::move(copy));
  }
  for (const completion_value& value : command.positionals.listed) {
    // A value is kept even when its choices are gone, since its index is its position.
    result.positionals.listed.push_back(printable_value(value));
  }
  result.positionals.unlimited = command.positionals.unlimited;
  result.positionals.further = printable_value(command.positionals.further);
  return result;
}

}  // namespace

// Copied without recursion, as the model is built: a copy's subcommands are
// all made before any of them gets its own.
completion_command printable_model(const completion_command& program) {
  completion_command result = printable_command(program);
  std::vector<std::pair<completion_command*, const completion_command*>> pending{
      {&result, &program}};
  while (!pending.empty()) {
    const auto [copy, original] = pending.back();
    pending.pop_back();
    std::vector<const completion_command*> kept;
    for (const completion_command& subcommand : original->subcommands) {
      // Skipping a subcommand also leaves out everything nested in it, as it never reaches
      // `pending`.
      if (subcommand.name.empty() || has_control_character(subcommand.name)) continue;
      kept.push_back(&subcommand);
      copy->subcommands.push_back(printable_command(subcommand));
    }
    // Pointers to the copies are taken only now that copy->subcommands has stopped growing. `kept`
    // pairs them with their originals: of a, an unnamed one and c, index 1 is c in both lists.
    for (std::size_t index = 0; index < kept.size(); ++index) {
      pending.emplace_back(&copy->subcommands[index], kept[index]);
    }
  }
  return result;
}

}  // namespace zorvat::argvane::detail
