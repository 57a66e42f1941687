// program: its settings, and run(), which reads every source into the maps
// of the levels, prints the help or the version when asked, checks and
// notifies, and reports a user's error with the usage line of its level.
#include <cstddef>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "declare/positional_access.hpp"
#include "expand/response_file_expansion.hpp"
#include "parse/command_set_parser.hpp"
#include "parse/style_rules.hpp"
#include "program/config_sections.hpp"
#include "program/program_levels.hpp"
#include "program/program_name.hpp"
#include "report/warnings.hpp"
#include "zorvat/argvane/diagnostics.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/program.hpp"
#include "zorvat/argvane/subcommand.hpp"

namespace zorvat::argvane {

namespace detail {

// What one run uses of a program's settings, with the name settled.
struct program_settings {
  program_settings(const program& settings, int argc, const char* const argv[]);

  std::string name;
  std::string version;
  std::string config_path;
  bool config_required;
  std::string environment_prefix;
  bool response_files;
  int style;
  bool command_optional;
  std::ostream& out;
  std::ostream& errors;
};

}  // namespace detail

namespace {

using detail::program_level;
using run_settings = detail::program_settings;

// Whether a source other than a default gave `name` at a level whose
// options declare it.
bool given(const program_level& level, const variables_map& map, const char* name) {
  if (!detail::declares(level.shown(), name)) return false;
  const auto found = map.find(name);
  return found != map.end() && !found->second.is_defaulted();
}

// The required() option that a level's positional description names is an
// argument: its error says so.
void throw_if_argument(const required_option& failure, const program_level& level,
                       const std::vector<std::string>& path) {
  if (level.positional() == nullptr || dynamic_cast<const missing_argument*>(&failure) != nullptr) {
    return;
  }
  for (const detail::positional_argument& argument :
       detail::positional_access::arguments(*level.positional())) {
    if (argument.name != failure.option_name()) continue;
    missing_argument as_argument(argument.name,
                                 detail::shown_argument_name(level.own(), argument.name));
    as_argument.set_command(path);
    throw as_argument;
  }
}

// One run: the levels of the path the command line chose, each with the map
// its values go to, read source by source.
class program_run {
 public:
  // A flat program: its one level, into `map`.
  program_run(const run_settings& given_settings, const program_level& flat, variables_map& map)
      : settings(given_settings),
        path_levels{&flat},
        maps{&map},
        warnings_before{map.warnings().size()} {}
  // A program with commands, into `values`.
  program_run(const run_settings& given_settings, detail::program_levels& commands,
              command_values& values)
      : settings(given_settings), command_levels(&commands), command_values_given(&values) {}

  // The steps of a run, in order. Each returns an exit status when the run
  // ends there.
  std::optional<int> run(int argc, const char* const argv[]) {
    read_command_line(argc, argv);
    if (auto status = help_or_version()) return status;
    require_command();
    read_environment();
    read_config_file();
    if (auto status = help_or_version()) return status;
    write_warnings();
    notify_levels();
    return std::nullopt;
  }

  // The command path, and the values of every command on it in the map of
  // the last, the deeper command's first for a name several give.
  void finish() {
    if (command_values_given == nullptr) return;
    command_values_given->command = path;
    for (std::size_t depth = maps.size() - 1; depth-- > 1;) {
      for (const auto& entry : *maps[depth]) command_values_given->command_options.insert(entry);
    }
  }

  // "NAME: " and the diagnostic, then the usage line of the level where the
  // error arose, to the error stream.
  // A level whose usage line cannot be made (a positional name that two of
  // its options declare) has the error reported without it.
  void report(const error& failure) const {
    const program_level& level = *levels_to(failure.command()).back();
    const options_description suggestions = suggestions_for(failure);
    settings.errors << settings.name << ": " << diagnostic(failure, &suggestions) << '\n';
    std::string usage_line;
    try {
      usage_line = level.usage(settings.name, failure.command(), settings.command_optional);
    } catch (const error&) {
      return;
    }
    settings.errors << usage_line;
  }

 private:
  void read_command_line(int argc, const char* const argv[]) {
    if (command_levels == nullptr) {
      read_flat_command_line(argc, argv);
      return;
    }
    std::vector<std::string> tokens = detail::tokens_after_program_name(argc, argv);
    std::vector<value_origin> origins;
    if (settings.response_files) {
      detail::expanded_arguments expanded =
          detail::expand_response_files_with_origins(std::move(tokens), '@');
      tokens = std::move(expanded.tokens);
      origins = std::move(expanded.origins);
    }
    const detail::level_options shown =
        [this](const subcommand* command) -> const options_description& {
      return command_levels->of(command).shown();
    };
    detail::command_line_levels read = detail::parse_command_levels(
        std::move(tokens), origins, command_tree(), settings.style, shown);
    path = std::move(read.path);
    for (std::size_t depth = 0; depth < read.levels.size(); ++depth) {
      path_levels.push_back(&command_levels->of(read.levels[depth].command));
      maps.push_back(map_for(depth, read.levels.size()));
      warnings_before.push_back(maps.back()->warnings().size());
      store_at(depth, std::move(read.levels[depth].records));
    }
  }

  void read_flat_command_line(int argc, const char* const argv[]) {
    const program_level& flat = *path_levels.front();
    command_line_parser parser(argc, argv);
    parser.options(flat.shown()).style(settings.style);
    if (flat.positional() != nullptr) parser.positional(*flat.positional());
    if (settings.response_files) parser.response_files();
    store_at(0, parser.run());
  }

  // The top level's values go to values.global, the last command's to
  // values.command_options, those of the commands between to maps of their
  // own, merged into the last at the end.
  variables_map* map_for(std::size_t depth, std::size_t levels) {
    if (depth == 0) return &command_values_given->global;
    if (depth + 1 == levels) return &command_values_given->command_options;
    between.push_back(std::make_unique<variables_map>());
    return between.back().get();
  }

  void store_at(std::size_t depth, parsed_options&& records) {
    try {
      store(std::move(records), *maps[depth]);
    } catch (error& failure) {
      claim(failure, depth);
      throw;
    }
  }

  // The command path of the level at `depth`.
  std::vector<std::string> path_to(std::size_t depth) const {
    return std::vector<std::string>(path.begin(), path.begin() + static_cast<long>(depth));
  }

  // Gives an error that no level claimed yet the command path of the level
  // at `depth`.
  void claim(error& failure, std::size_t depth) const {
    if (failure.command().empty()) failure.set_command(path_to(depth));
  }

  // The help of the deepest level that asks for it, else the version.
  std::optional<int> help_or_version() const {
    for (std::size_t depth = path_levels.size(); depth-- > 0;) {
      const program_level& level = *path_levels[depth];
      if (!given(level, *maps[depth], "help")) continue;
      const std::vector<std::string> at = path_to(depth);
      settings.out << level.usage(settings.name, at, settings.command_optional) << '\n';
      level.write_help(settings.out, at);
      return 0;
    }
    if (!settings.version.empty() && given(*path_levels.front(), *maps.front(), "version") &&
        !detail::declares(path_levels.front()->own(), "version")) {
      settings.out << settings.name << ' ' << settings.version << '\n';
      return 0;
    }
    return std::nullopt;
  }

  void require_command() const {
    const program_level& deepest = *path_levels.back();
    if (settings.command_optional || deepest.commands().empty()) return;
    missing_command failure(detail::command_names(deepest.commands()));
    failure.set_command(path);
    throw failure;
  }

  void read_environment() {
    for (std::size_t depth = 0; depth < path_levels.size(); ++depth) {
      store_at(depth, parse_environment(path_levels[depth]->own()));
    }
    if (!settings.environment_prefix.empty()) {
      store_at(0, parse_environment(path_levels.front()->own(), settings.environment_prefix,
                                    environment_policy::ignore_undeclared));
    }
  }

  void read_config_file() {
    if (settings.config_path.empty()) return;
    const command_set* tree = command_levels != nullptr ? &command_tree() : nullptr;
    config = std::make_unique<detail::config_sections>(path_levels.front()->own(), tree);
    parsed_options file =
        detail::read_config_file(settings.config_path, config->names(), settings.config_required);
    std::vector<const subcommand*> commands;
    for (std::size_t depth = 1; depth < path_levels.size(); ++depth) {
      commands.push_back(path_levels[depth]->command());
    }
    std::vector<std::vector<basic_option<char>>> sorted = config->sort(std::move(file), commands);
    for (std::size_t depth = 0; depth < sorted.size(); ++depth) {
      parsed_options records(&path_levels[depth]->own());
      records.records = std::move(sorted[depth]);
      store_at(depth, std::move(records));
    }
  }

  // The warnings that storing every source gave, level by level, the top
  // one first: after every source, before the checks, which may fail.
  void write_warnings() const {
    for (std::size_t depth = 0; depth < maps.size(); ++depth) {
      detail::write_warnings(settings.errors, settings.name, maps[depth]->warnings(),
                             warnings_before[depth]);
    }
  }

  // notify() of every level, the top one first.
  void notify_levels() {
    for (std::size_t depth = 0; depth < path_levels.size(); ++depth) {
      try {
        notify(*maps[depth]);
      } catch (error& failure) {
        if (const auto* required = dynamic_cast<const required_option*>(&failure)) {
          throw_if_argument(*required, *path_levels[depth], path_to(depth));
        }
        claim(failure, depth);
        throw;
      }
    }
  }

  const command_set& command_tree() const { return command_levels->tree(); }

  // The levels from the top to the one `at` names (commands' own names),
  // as far as they name commands.
  std::vector<const program_level*> levels_to(const std::vector<std::string>& at) const {
    if (command_levels == nullptr) return {path_levels.front()};
    std::vector<const program_level*> levels{&command_levels->top()};
    for (const std::string& name : at) {
      const subcommand* command =
          detail::find_command(levels.back()->nested_level(), name, false).command;
      if (command == nullptr) break;
      levels.push_back(&command_levels->of(command));
    }
    return levels;
  }

  // The options of the error's level and of the levels above it; for an
  // error in the configuration file, their names as the file writes them.
  options_description suggestions_for(const error& failure) const {
    if (config && failure.origin().kind() == source_kind::config_file) {
      return config->names_up_to(failure.command());
    }
    options_description suggestions;
    const std::vector<const program_level*> levels = levels_to(failure.command());
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
      for (const shared_ptr<option_description>& option : (*level)->shown().options()) {
        suggestions.add(option);
      }
    }
    return suggestions;
  }

  const run_settings& settings;
  detail::program_levels* command_levels = nullptr;
  command_values* command_values_given = nullptr;
  std::vector<std::string> path;
  std::vector<const program_level*> path_levels;
  std::vector<variables_map*> maps;
  // How many warnings each map held before the run, which it does not write.
  std::vector<std::size_t> warnings_before;
  std::vector<std::unique_ptr<variables_map>> between;
  std::unique_ptr<detail::config_sections> config;
};

// Runs `one` and reports an error it throws: the status run() returns.
std::optional<int> guarded(program_run& one, int argc, const char* const argv[]) {
  try {
    std::optional<int> status = one.run(argc, argv);
    if (!status) one.finish();
    return status;
  } catch (const error& failure) {
    one.report(failure);
    return 2;
  }
}

}  // namespace

namespace detail {

program_settings::program_settings(const program& settings, int argc, const char* const argv[])
    : name(settings.program_name.empty() ? program_name(argc, argv) : settings.program_name),
      version(settings.version_text),
      config_path(settings.config_path),
      config_required(settings.config_required),
      environment_prefix(settings.environment_prefix),
      response_files(settings.expands_response_files),
      style(settings.command_line_style),
      command_optional(settings.command_optional),
      out(settings.out_stream != nullptr ? *settings.out_stream : std::cout),
      errors(settings.error_stream != nullptr ? *settings.error_stream : std::cerr) {}

}  // namespace detail

program::program() = default;

program::program(std::string name) : program_name(std::move(name)) {}

program& program::version(std::string text) {
  version_text = std::move(text);
  return *this;
}

program& program::config_file(std::string path) {
  config_path = std::move(path);
  config_required = false;
  return *this;
}

program& program::required_config_file(std::string path) {
  config_path = std::move(path);
  config_required = true;
  return *this;
}

program& program::environment(std::string prefix) {
  environment_prefix = std::move(prefix);
  return *this;
}

program& program::response_files() {
  expands_response_files = true;
  return *this;
}

program& program::style(int style) {
  command_line_style = style;
  return *this;
}

program& program::optional_command() {
  command_optional = true;
  return *this;
}

program& program::streams(std::ostream& out, std::ostream& errors) {
  out_stream = &out;
  error_stream = &errors;
  return *this;
}

std::optional<int> program::run(int argc, const char* const argv[],
                                const options_description& options,
                                const positional_options_description& positional,
                                variables_map& map) const {
  const detail::program_settings settings(*this, argc, argv);
  const program_level flat(options, &positional, {true, settings.version});
  program_run one(settings, flat, map);
  return guarded(one, argc, argv);
}

std::optional<int> program::run(int argc, const char* const argv[],
                                const options_description& options, variables_map& map) const {
  const detail::program_settings settings(*this, argc, argv);
  const program_level flat(options, nullptr, {true, settings.version});
  program_run one(settings, flat, map);
  return guarded(one, argc, argv);
}

std::optional<int> program::run(int argc, const char* const argv[], const command_set& commands,
                                command_values& values) const {
  const detail::program_settings settings(*this, argc, argv);
  detail::program_levels levels(commands, {true, settings.version});
  program_run one(settings, levels, values);
  return guarded(one, argc, argv);
}

}  // namespace zorvat::argvane
