// build_like: the front end of a build driver. It shows what users of build
// tools expect of their options: -D KEY=VALUE definitions, -I a,b,c lists, a
// job count that may be left out, --[no-]color where the last one wins (so
// that an alias of the shell can be overridden), optimisation levels by
// name, an alias and a deprecated name that still work, and exactly one of
// three actions. It prints what it would do and builds nothing.
//
//   build_like (--build | --clean | --list) [options] [TARGET...]
#include <iostream>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "zorvat/argvane.hpp"

namespace argvane = zorvat::argvane;

namespace {

enum class optimisation { none, speed, size };

// A platform version, "MAJOR.MINOR". Read by its operator>>, which fails the
// stream for anything else; the validator reports that as an invalid option
// value.
struct platform_version {
  int major = 0;
  int minor = 0;
};

std::istream& operator>>(std::istream& in, platform_version& version) {
  char dot = 0;
  in >> version.major >> dot >> version.minor;
  if (dot != '.') in.setstate(std::ios::failbit);
  return in;
}

// Written the way operator>> reads it; the help text shows the default so.
std::ostream& operator<<(std::ostream& out, const platform_version& version) {
  return out << version.major << '.' << version.minor;
}

struct settings {
  bool build = false;
  bool clean = false;
  bool list = false;
  std::map<std::string, std::string> definitions;
  std::vector<std::string> include_directories;
  std::optional<unsigned> jobs;
  unsigned threads = 0;
  bool color = true;
  optimisation level = optimisation::none;
  std::string output_directory;
  platform_version minimum_version;
  std::vector<std::string> targets;
};

void declare_options(argvane::options_description& options,
                     argvane::positional_options_description& positional, settings& s) {
  // clang-format off
  argvane::options_description actions("Actions");
  actions.add_options()
      ("build", argvane::bool_switch(&s.build), "build the targets")
      ("clean", argvane::bool_switch(&s.clean), "remove what the targets built")
      ("list", argvane::bool_switch(&s.list), "list the targets");
  // One action, no more: none is "one of '--build', '--clean', '--list' is
  // required", two are "options '--build' and '--clean' cannot be used
  // together".
  actions.require_one_of({"build", "clean", "list"});
  options.add(actions);
  options.add_options()
      // -D MODE=debug -D VERSION=2: one entry each; a repeated key keeps its
      // last value.
      ("define,D", argvane::value(&s.definitions)->value_name("KEY=VALUE"),
       "set a variable for the build; may be repeated")
      // -I src,include -I lib: each token split at the commas.
      ("include,I", argvane::value(&s.include_directories)->set_delimiter(',')
                        ->set_composing()->value_name("DIRS"),
       "directories searched for headers, separated by commas; may be repeated")
      // Not given: s.jobs stays empty, and the map has no entry.
      ("jobs,j", argvane::value(&s.jobs)->value_name("N"),
       "run N jobs at once (default: one per processor)")
      ("threads", argvane::value(&s.threads)->deprecated("use --jobs"), "the old name of --jobs")
      // --color and --no-color; the last one given wins.
      ("color", argvane::bool_switch(&s.color)->set_default(true)->negatable()->set_last_wins(),
       "colour the output (the default)")
      // -O speed, or -O fast for the same; the last one given wins.
      ("optimize,O", argvane::value(&s.level)
                         ->choices({{"none", optimisation::none}, {"speed", optimisation::speed},
                                    {"size", optimisation::size}, {"fast", optimisation::speed}})
                         ->set_default(optimisation::none)->set_last_wins()->value_name("LEVEL"),
       "what to optimise for: none, speed (or fast) or size")
      // --output-dir is the same option, under the key "out-dir".
      ("out-dir", argvane::value(&s.output_directory)->set_default("build")->alias("output-dir")
                      ->value_name("DIR"),
       "where the results go")
      ("min-version", argvane::value(&s.minimum_version)->set_default(platform_version{10, 15})
                          ->value_name("X.Y"),
       "the oldest platform version to support")
      ("target", argvane::value(&s.targets), "a target to work on (default: all)");
  // clang-format on
  positional.add("target", -1);
}

const char* action_of(const settings& s) {
  if (s.build) return "build";
  if (s.clean) return "clean";
  return "list";
}

std::string joined(const std::vector<std::string>& texts) {
  std::string text;
  for (const std::string& part : texts) text += (text.empty() ? "" : ", ") + part;
  return text.empty() ? "-" : text;
}

const char* level_name(optimisation level) {
  switch (level) {
    case optimisation::speed:
      return "speed";
    case optimisation::size:
      return "size";
    case optimisation::none:
      break;
  }
  return "none";
}

void print_settings(const settings& s) {
  std::vector<std::string> definitions;
  for (const auto& [key, value] : s.definitions) definitions.push_back(key + '=' + value);
  // The deprecated name still counts when the new one is not given.
  std::optional<unsigned> jobs = s.jobs;
  if (!jobs && s.threads != 0) jobs = s.threads;
  std::cout << "build_like would " << action_of(s) << ":\n"
            << "  targets      " << joined(s.targets) << '\n'
            << "  definitions  " << joined(definitions) << '\n'
            << "  include      " << joined(s.include_directories) << '\n'
            << "  jobs         " << (jobs ? std::to_string(*jobs) : "one per processor") << '\n'
            << "  color        " << (s.color ? "yes" : "no") << '\n'
            << "  optimize     " << level_name(s.level) << '\n'
            << "  output dir   " << s.output_directory << '\n'
            << "  min version  " << s.minimum_version << '\n';
}

}  // namespace

int main(int argc, char* argv[]) {
  settings s;
  argvane::options_description options("Options");
  argvane::positional_options_description positional;
  declare_options(options, positional, s);
  argvane::variables_map vm;
  // Help, errors with the usage line, and a warning for each deprecated
  // option given ("build_like: warning: option '--threads' is deprecated:
  // use --jobs (command line argument 2)").
  if (auto status = argvane::program().run(argc, argv, options, positional, vm)) return *status;
  print_settings(s);
  return 0;
}
