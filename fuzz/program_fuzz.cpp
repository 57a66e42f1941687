// Fuzzes program::run, flat and with commands, with captured streams, and
// handle_command_line with std::cout and std::cerr captured; and
// terminal_columns against the environment the scene gives, and version().
// Input layout: a scene (fuzz_scene.hpp); the options and positionals of
// level 0 are the flat program's and the set's global ones. Its settings:
// set|version=TEXT, set|config=FILE (a file of the scene, read when it
// exists), set|required_config=FILE, set|response (response files),
// set|optional (optional_command), set|argv0 (the name taken from argv[0]
// instead of given to the constructor), set|fallback=N (terminal_columns).
// The environment prefix is the scene's prefix.
// Properties:
// - run() returns 0, 2 or nothing; 2 writes "NAME: " and a diagnostic, then
//   a usage line of the program, to the error stream and nothing to the
//   output; 0 writes the help (its usage line first) or "NAME VERSION\n" to
//   the output and nothing to the error stream; nothing writes only
//   "NAME: warning: TEXT" lines, for the top level's and (with at most one
//   command on the path) the command's warnings, and no output, and then
//   leaves no constraint broken (with at most one command on the path) and
//   a path of declared commands;
// - a second run of the same program gives the same status, the same texts
//   and equal maps (a program holds only its settings);
// - handle_command_line: 2 writes "NAME: ", a diagnostic and usage() to
//   std::cerr; 0 writes usage(), an empty line and the help text to
//   std::cout; nothing writes the warnings of the map and no output;
// - terminal_columns gives COLUMNS when it is digits from 20 to 1000, else,
//   when standard output is no terminal, the fallback;
// - version() is "MAJOR.MINOR.PATCH" of the version macros.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fuzz_reports.hpp"
#include "fuzz_scene.hpp"
#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;
using argvane_fuzz::check;

namespace {

bool starts_with(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

// The last path component of argv[0] ("program" for none).
std::string name_in_argv(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? "program" : name;
}

// The name run() reports: the constructor's unless it is empty, else
// argv[0]'s.
std::string expected_name(const argvane_fuzz::scene& given) {
  return given.has("argv0") || given.program.empty()
             ? name_in_argv(argvane_fuzz::up_to_nul(given.program))
             : given.program;
}

po::program configured(const argvane_fuzz::scene& given, const argvane_fuzz::scratch_folder& folder,
                       std::ostream& out, std::ostream& errors) {
  po::program settings = given.has("argv0") ? po::program() : po::program(given.program);
  settings.streams(out, errors).style(given.style).environment(given.prefix);
  const std::string version = given.setting("version");
  if (!version.empty()) settings.version(version);
  const std::string config = given.setting("config");
  if (!config.empty()) settings.config_file(folder.file(config));
  const std::string required = given.setting("required_config");
  if (!required.empty()) settings.required_config_file(folder.file(required));
  if (given.has("response")) settings.response_files();
  if (given.has("optional")) settings.optional_command();
  return settings;
}

// Runs `body`, a run() or handle_command_line: an argvane::error must not
// escape (it is reported); other exceptions pass through, such as the
// conversion of a token that a wide value cannot decode. False when one did.
template <class Body>
bool reports_errors(Body&& body) {
  try {
    body();
  } catch (const po::error& failure) {
    argvane_fuzz::fail(std::string("property broken: an error escaped: ") + failure.what());
  } catch (const std::exception& failure) {
    argvane_fuzz::check_documented(failure, argvane_fuzz::empty_callable::impossible);
    return false;
  }
  return true;
}

// One run's status and texts.
struct run_result {
  std::optional<int> status;
  std::string out;
  std::string errors;
  // An exception other than an argvane::error passed through.
  bool passed_through = false;
  bool operator==(const run_result& other) const {
    return status == other.status && out == other.out && errors == other.errors &&
           passed_through == other.passed_through;
  }
};

std::string warning_lines(const std::string& name, const std::vector<std::string>& warnings) {
  std::string lines;
  for (const std::string& warning : warnings) {
    lines.append(name).append(": warning: ").append(warning).append("\n");
  }
  return lines;
}

// What every run writes, by its status; `usage_shown`: the usage lines of
// the program's levels can be made.
void check_streams(const run_result& result, const std::string& name, const std::string& version,
                   bool usage_shown) {
  check(!result.status || *result.status == 0 || *result.status == 2,
        "run() returns 0, 2 or nothing");
  if (!result.status) {
    check(result.out.empty(), "a run that goes on writes no output");
    return;
  }
  if (*result.status == 2) {
    // Help that fails part way (a paragraph with two tabs) leaves what it
    // wrote before.
    check(result.out.empty() || starts_with(result.out, "usage: " + name),
          "a failed run writes no output but a help cut short");
    check(starts_with(result.errors, name + ": "), "an error is written as 'NAME: ...'");
    check(!result.errors.empty() && result.errors.back() == '\n',
          "an error ends with a line break");
    check(!usage_shown || result.errors.find("\nusage: " + name) != std::string::npos,
          "an error is followed by the usage line");
    return;
  }
  check(result.errors.empty(), "help and the version write no error");
  check((!version.empty() && result.out == name + " " + version + "\n") ||
            starts_with(result.out, "usage: " + name),
        "a run that ends with 0 writes the version or the help");
}

template <class Run>
run_result run_captured(const argvane_fuzz::scene& given,
                        const argvane_fuzz::scratch_folder& folder, bool usage_shown, Run&& run) {
  std::ostringstream out;
  std::ostringstream errors;
  const po::program settings = configured(given, folder, out, errors);
  run_result result;
  if (!reports_errors([&] { result.status = run(settings); })) {
    result.passed_through = true;
    return result;
  }
  result.out = out.str();
  result.errors = errors.str();
  check_streams(result, expected_name(given), given.setting("version"), usage_shown);
  return result;
}

void run_flat(const argvane_fuzz::scene& given, const argvane_fuzz::built_program& built,
              const argvane_fuzz::scratch_folder& folder,
              const argvane_fuzz::argument_vector& argv) {
  const po::options_description& options = built.options_at(0);
  const bool positional = !given.positionals.empty();
  const auto run_into = [&](po::variables_map& map) {
    return run_captured(
        given, folder, argvane_fuzz::usage_lines_made(built), [&](const po::program& settings) {
          return positional
                     ? settings.run(argv.argc(), argv.argv(), options, built.positional_at(0), map)
                     : settings.run(argv.argc(), argv.argv(), options, map);
        });
  };
  po::variables_map map;
  const run_result first = run_into(map);
  po::variables_map again_map;
  const run_result again = run_into(again_map);
  check(first == again, "a second run ends as the first");
  check(argvane_fuzz::same_maps(map, again_map), "a second run gives an equal map");
  if (first.status || first.passed_through) return;
  check(first.errors == warning_lines(expected_name(given), map.warnings()),
        "a run that goes on writes the map's warnings");
  argvane_fuzz::check_notify_success(map, options, built.targets, built.one_of_of[0]);
}

// The command statement `path` names, 0 for the top level; nullopt when it
// names no declared command.
std::optional<std::size_t> level_of_path(const argvane_fuzz::scene& given,
                                         const argvane_fuzz::built_program& built,
                                         const std::vector<std::string>& path) {
  std::size_t level = 0;
  for (const std::string& name : path) {
    bool found = false;
    for (std::size_t index = 1; index < built.command_of.size() && !found; ++index) {
      if (built.command_of[index] == nullptr) continue;
      if (static_cast<std::size_t>(given.commands[index - 1].parent) == level &&
          built.command_of[index]->name() == name) {
        level = index;
        found = true;
      }
    }
    if (!found) return std::nullopt;
  }
  return level;
}

void run_commands(const argvane_fuzz::scene& given, const argvane_fuzz::built_program& built,
                  const argvane_fuzz::scratch_folder& folder,
                  const argvane_fuzz::argument_vector& argv) {
  const auto run_into = [&](po::command_values& values) {
    return run_captured(given, folder, argvane_fuzz::usage_lines_made(built),
                        [&](const po::program& settings) {
                          return settings.run(argv.argc(), argv.argv(), built.commands, values);
                        });
  };
  po::command_values values;
  const run_result first = run_into(values);
  po::command_values again_values;
  const run_result again = run_into(again_values);
  check(first == again, "a second run ends as the first");
  check(values.command == again_values.command &&
            argvane_fuzz::same_maps(values.global, again_values.global) &&
            argvane_fuzz::same_maps(values.command_options, again_values.command_options),
        "a second run gives equal values");
  if (first.status || first.passed_through) return;
  const std::optional<std::size_t> level = level_of_path(given, built, values.command);
  check(level.has_value(), "run() gives a path of declared commands");
  const std::string name = expected_name(given);
  const std::string global_warnings = warning_lines(name, values.global.warnings());
  check(starts_with(first.errors, global_warnings), "the top level's warnings come first");
  argvane_fuzz::check_notify_success(values.global, built.commands.options(), built.targets,
                                     built.one_of_of[0]);
  if (values.command.size() != 1) return;
  check(first.errors == global_warnings + warning_lines(name, values.command_options.warnings()),
        "a run that goes on writes the warnings of its levels");
  argvane_fuzz::check_notify_success(values.command_options, built.options_at(*level),
                                     built.targets, built.one_of_of[*level]);
}

// std::cout and std::cerr written to strings for the guard's lifetime.
class captured_standard_streams {
 public:
  captured_standard_streams()
      : out_before(std::cout.rdbuf(out.rdbuf())), errors_before(std::cerr.rdbuf(errors.rdbuf())) {}
  ~captured_standard_streams() {
    std::cout.rdbuf(out_before);
    std::cerr.rdbuf(errors_before);
  }
  captured_standard_streams(const captured_standard_streams&) = delete;
  captured_standard_streams& operator=(const captured_standard_streams&) = delete;

  std::ostringstream out;
  std::ostringstream errors;

 private:
  std::streambuf* out_before;
  std::streambuf* errors_before;
};

void handle_flat(const argvane_fuzz::scene& given, const argvane_fuzz::built_program& built,
                 const argvane_fuzz::argument_vector& argv) {
  const po::options_description& options = built.options_at(0);
  const po::positional_options_description* positional =
      given.positionals.empty() ? nullptr : &built.positional_at(0);
  po::variables_map map;
  run_result result;
  {
    const captured_standard_streams captured;
    const bool ended = reports_errors([&] {
      result.status =
          positional != nullptr
              ? po::handle_command_line(argv.argc(), argv.argv(), options, *positional, map)
              : po::handle_command_line(argv.argc(), argv.argv(), options, map);
    });
    if (!ended) return;
    result.out = captured.out.str();
    result.errors = captured.errors.str();
  }
  const std::string name = name_in_argv(argvane_fuzz::up_to_nul(given.program));
  std::string usage;
  // Declarations whose usage line cannot be made have errors reported
  // without it.
  const bool usage_made =
      argvane_fuzz::documented_outcome([&] { usage = po::usage(name, options, positional); });
  if (!result.status) {
    check(result.out.empty(), "handle_command_line writes no output when the program goes on");
    check(result.errors == warning_lines(name, map.warnings()),
          "handle_command_line writes the map's warnings");
    return;
  }
  if (*result.status == 0) {
    check(usage_made, "help is shown only with its usage line");
    std::ostringstream help;
    help << options;
    check(result.out == usage + "\n" + help.str() && result.errors.empty(),
          "handle_command_line writes usage, an empty line and the help");
    return;
  }
  check(*result.status == 2, "handle_command_line returns 0, 2 or nothing");
  check((result.out.empty() || starts_with(result.out, usage)) &&
            starts_with(result.errors, name + ": ") && result.errors.size() > usage.size() &&
            result.errors.compare(result.errors.size() - usage.size(), usage.size(), usage) == 0,
        "handle_command_line writes 'NAME: ', the diagnostic and the usage line");
}

bool is_column_count(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  unsigned long value = 0;
  for (const char* at = text; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9' || at - text > 6) return false;
    value = value * 10 + static_cast<unsigned long>(*at - '0');
  }
  return value >= 20 && value <= 1000;
}

void check_terminal_columns(const argvane_fuzz::scene& given) {
  const unsigned fallback =
      static_cast<unsigned>(argvane_fuzz::number_of(given.setting("fallback", "80")));
  const unsigned columns = po::terminal_columns(fallback);
  const char* variable = std::getenv("COLUMNS");
  if (is_column_count(variable)) {
    check(columns == std::strtoul(variable, nullptr, 10), "terminal_columns reads COLUMNS");
  } else if (isatty(STDOUT_FILENO) == 0) {
    check(columns == fallback, "terminal_columns falls back without COLUMNS or a terminal");
  }
}

// version() spells the version macros the library was built with.
void check_library_version() {
  const std::string expected = std::to_string(ARGVANE_VERSION_MAJOR) + "." +
                               std::to_string(ARGVANE_VERSION_MINOR) + "." +
                               std::to_string(ARGVANE_VERSION_PATCH);
  check(po::version() == expected, "version() is MAJOR.MINOR.PATCH of the version macros");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const argvane_fuzz::scratch_folder folder;
  const argvane_fuzz::scene given = argvane_fuzz::read_scene(data, size);
  const auto built = folder.program_of(given);
  const argvane_fuzz::scene_environment environment(given.environment);
  const std::vector<std::string> arguments =
      given.has("response") ? folder.arguments_for(given, '@') : given.arguments;
  const argvane_fuzz::argument_vector argv(given.program, arguments);
  run_flat(given, *built, folder, argv);
  if (!given.commands.empty()) run_commands(given, *built, folder, argv);
  handle_flat(given, *built, argv);
  check_terminal_columns(given);
  check_library_version();
  return 0;
}
