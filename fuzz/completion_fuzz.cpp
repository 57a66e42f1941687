// Fuzzes write_completion for bash, zsh and fish with hostile names and
// texts: program and command names, option names, help texts, summaries,
// choices and aliases of any bytes, options of every kind, positionals,
// and commands nested to any depth (fuzz_scene.hpp).
// Input layout: a scene (fuzz_scene.hpp).
// Properties: write_completion throws exactly for an empty program name
// ("write_completion: empty program name") and one with a control
// character ("write_completion: control character in program name"), and
// nothing else; a script is the same when written again, holds no NUL byte
// and ends with a line break; the script of the flat program is the script
// of a command set without commands whose global options are the flat
// options, when no positional is declared. The test
// fuzz_completion_shells hands the scripts of this corpus to bash -n,
// zsh -n and fish -n.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "completion_scripts.hpp"
#include "fuzz_scene.hpp"
#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;
using argvane_fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const argvane_fuzz::scene given = argvane_fuzz::read_scene(data, size);
  const auto built = argvane_fuzz::build_program(given);
  const std::vector<argvane_fuzz::completion_script> scripts =
      argvane_fuzz::completion_scripts(given, *built);
  const std::vector<argvane_fuzz::completion_script> again =
      argvane_fuzz::completion_scripts(given, *built);
  check(scripts.size() == again.size(), "write_completion ends alike when called again");
  for (std::size_t index = 0; index < scripts.size(); ++index) {
    const std::string& text = scripts[index].text;
    check(text == again[index].text, "write_completion writes the same script again");
    check(text.find('\0') == std::string::npos, "a completion script holds no NUL byte");
    check(!text.empty() && text.back() == '\n', "a completion script ends with a line break");
  }
  // Without commands and positionals, the set's script is the flat one.
  if (built->command_of.size() == 1 && given.positionals.empty() && scripts.size() == 6) {
    for (std::size_t index = 0; index < scripts.size(); index += 2) {
      std::ostringstream flat;
      po::write_completion(flat, scripts[index].which, given.program, built->options_at(0));
      check(flat.str() == scripts[index + 1].text,
            "a set without commands completes as its flat program");
    }
  }
  return 0;
}
