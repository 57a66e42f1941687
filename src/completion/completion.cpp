// write_completion: the completion model of the declarations (or of a command
// set), cleaned of what no shell can take, written by the writer of the chosen
// shell.
#include <ostream>
#include <string>

#include "completion/completion_model.hpp"
#include "completion/completion_text.hpp"
#include "zorvat/argvane/completion.hpp"
#include "zorvat/argvane/errors.hpp"

namespace zorvat::argvane {

namespace detail {

void write_completion_script(std::ostream& out, shell which, const completion_command& program) {
  if (program.name.empty()) throw error("write_completion: empty program name");
  // The name also stands in comments of the script, where a line break would
  // end the comment.
  for (const char character : program.name) {
    const auto code = static_cast<unsigned char>(character);
    if (code < 0x20 || code == 0x7f) {
      throw error("write_completion: control character in program name");
    }
  }
  const completion_command printable = printable_model(program);
  switch (which) {
    case shell::bash:
      write_bash_completion(out, printable);
      return;
    case shell::zsh:
      write_zsh_completion(out, printable);
      return;
    case shell::fish:
      write_fish_completion(out, printable);
      return;
  }
  throw error("write_completion: unknown shell");
}

}  // namespace detail

void write_completion(std::ostream& out, shell which, const std::string& program,
                      const options_description& options,
                      const positional_options_description* positional) {
  detail::write_completion_script(out, which,
                                  detail::completion_model(program, options, positional));
}

void write_completion(std::ostream& out, shell which, const command_set& commands) {
  detail::write_completion_script(out, which, detail::completion_model(commands));
}

}  // namespace zorvat::argvane
