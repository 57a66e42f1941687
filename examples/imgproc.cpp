// imgproc: the front end of a batch image processor. It reads its settings
// from the command line, then from a configuration file (--config, in TOML or
// in the "name = value" format), then from IMGPROC_* environment variables,
// and prints the settings it ended up with and the source of each. It does
// not touch any image.
//
//   imgproc [options] IMAGE [IMAGE...]
//   imgproc --print-config [options]
//
// The first source that gives an option wins; list options (--include)
// gather the values of every source. --print-config prints the final
// settings as a configuration file, each with where it came from. A user
// error is one line on stderr, naming where the wrong text stands, and exit
// status 2.
#include <iomanip>
#include <iostream>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "zorvat/argvane.hpp"

namespace argvane = zorvat::argvane;

namespace {

constexpr int usage_error_status = 2;

enum class image_format { png, jpeg, webp };

// The format's name, for the settings printed.
std::ostream& operator<<(std::ostream& out, image_format format) {
  switch (format) {
    case image_format::png:
      return out << "png";
    case image_format::jpeg:
      return out << "jpeg";
    case image_format::webp:
      return out << "webp";
  }
  return out;
}

// Quality is a percentage. The check runs in notify(), once every source is
// stored, so it sees the value that won.
void check_quality(int quality) {
  if (quality >= 1 && quality <= 100) return;
  argvane::validation_error failure("must lie between 1 and 100");
  failure.set_option_name("quality");
  throw failure;
}

// Everything the processor would run with, filled by notify().
struct settings {
  std::string config_file;
  bool verbose = false;
  std::string first_image;
  std::vector<std::string> more_images;
  std::vector<std::string> include_paths;
  bool recursive = false;
  std::string output_directory;
  image_format format = image_format::png;
  int quality = 0;
  int threads = 0;
  double scale = 0;
};

// The option groups. Those that a configuration file or the environment may
// set are in `shared`; every option of a collection given to
// parse_config_file needs a long name.
struct declarations {
  // Help as wide as the terminal: $COLUMNS, else the terminal's width, else 80.
  unsigned columns = argvane::terminal_columns();
  argvane::options_description general{"General", columns};
  argvane::options_description input{"Input", columns};
  argvane::options_description output{"Output", columns};
  argvane::options_description advanced{"Advanced", columns};
  argvane::options_description positional_only;
  argvane::options_description visible;       // printed by --help
  argvane::options_description command_line;  // visible + positional_only
  argvane::options_description shared;        // input + output + advanced
  argvane::positional_options_description positions;
};

void declare_options(declarations& d, settings& s) {
  // clang-format off
  d.general.add_options()
      ("help,h", "print this help text and exit")
      ("config,c", argvane::value<std::string>(&s.config_file),
       "read further settings from this file")
      ("verbose,v", argvane::bool_switch(&s.verbose), "report every step")
      ("print-config", "print the settings as a configuration file and exit");
  d.input.add_options()
      ("include,I", argvane::value<std::vector<std::string>>(&s.include_paths)->set_composing()
                        ->value_hint(argvane::value_kind::directory),
       "directory searched for the images; may be repeated")
      ("recursive,r", argvane::bool_switch(&s.recursive)->negatable(),
       "search the directories recursively");
  d.output.add_options()
      ("output,o", argvane::value<std::string>(&s.output_directory)->set_default("out")
                       ->value_hint(argvane::value_kind::directory),
       "directory the results are written to")
      // Named choices: the names a user types and the values they stand for.
      ("format,f", argvane::value<image_format>(&s.format)->set_default(image_format::png)
                       ->choices({{"png", image_format::png}, {"jpeg", image_format::jpeg},
                                  {"jpg", image_format::jpeg}, {"webp", image_format::webp}})
                       ->value_name("FORMAT"),
       "format of the results:\n"
       "png:  \tlossless, the default\n"
       "jpeg: \tsmall and lossy; also spelt jpg\n"
       "webp: \tsmall, lossy or lossless, shown by every browser but by few older viewers")
      ("quality,q",
       argvane::value<int>(&s.quality)->set_default(90)->set_notify_callback(check_quality),
       "quality of lossy formats, 1 to 100");
  d.advanced.add_options()
      ("threads,j", argvane::value<int>(&s.threads)->set_default(1), "number of worker threads")
      ("scale", argvane::value<double>(&s.scale), "scale every image by this factor");
  d.positional_only.add_options()
      ("input", argvane::value<std::string>(&s.first_image), "the first image")
      ("batch", argvane::value<std::vector<std::string>>(&s.more_images), "further images");
  d.general.add_options()
      ("completion", argvane::value<std::string>()->choices({"bash", "zsh", "fish"})
                         ->value_name("SHELL"),
       "print the completion script for SHELL and exit");
  // clang-format on
  d.positions.add("input", 1).add("batch", -1);

  d.visible.add(d.general).add(d.input).add(d.output).add(d.advanced);
  d.command_line.add(d.visible).add(d.positional_only);
  d.shared.add(d.input).add(d.output).add(d.advanced);
  // Hidden, so that neither help nor the page it writes shows it.
  d.command_line.add_options()("manual", argvane::bool_switch()->hidden(),
                               "print the manual page and exit");
}

// One option source and the names its records carried.
struct source {
  std::string name;
  std::set<std::string> keys;
};

source source_of(std::string name, const argvane::parsed_options& parsed) {
  source result{std::move(name), {}};
  for (const argvane::option& record : parsed.records) result.keys.insert(record.option_key);
  return result;
}

// Where the value of `name` came from: the first source that gave it (the
// one that won) or, for a composing option, every source that added to it.
std::string origin_of(const std::string& name, const argvane::variables_map& vm,
                      const argvane::options_description& description,
                      const std::vector<source>& sources) {
  const auto entry = vm.find(name);
  if (entry == vm.end()) return "not set";
  if (entry->second.is_defaulted()) return "default";
  const bool composing = description.find(name, false).semantic()->is_composing();
  std::string winner;
  std::string ignored;
  for (const source& candidate : sources) {
    if (candidate.keys.count(name) == 0) continue;
    if (winner.empty()) {
      winner = candidate.name;
    } else if (composing) {
      winner += " + " + candidate.name;
    } else {
      ignored += ", " + candidate.name + " ignored";
    }
  }
  return winner + ignored;
}

std::string joined(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) text += (text.empty() ? "" : ", ") + value;
  return text;
}

template <class T>
std::string text_of(const T& value) {
  std::ostringstream out;
  out << std::boolalpha << value;
  return out.str();
}

void print_settings(const settings& s, const argvane::variables_map& vm,
                    const argvane::options_description& description,
                    const std::vector<source>& sources) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"input", s.first_image},
      {"batch", joined(s.more_images)},
      {"include", joined(s.include_paths)},
      {"recursive", text_of(s.recursive)},
      {"output", s.output_directory},
      {"format", text_of(s.format)},
      {"quality", text_of(s.quality)},
      {"threads", text_of(s.threads)},
      {"scale", vm.count("scale") != 0 ? text_of(s.scale) : ""},
      {"verbose", text_of(s.verbose)},
      {"config", s.config_file},
  };
  std::cout << "imgproc would run with:\n";
  for (const auto& [name, value] : rows) {
    std::cout << "  " << std::left << std::setw(10) << name << std::setw(32)
              << (value.empty() ? "-" : value) << " [" << origin_of(name, vm, description, sources)
              << "]\n";
  }
}

// The shell that --completion names; its choices are these three.
argvane::shell shell_named(const std::string& name) {
  if (name == "zsh") return argvane::shell::zsh;
  if (name == "fish") return argvane::shell::fish;
  return argvane::shell::bash;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the manual page says beyond the declarations.
argvane::manual_page manual() {
  argvane::manual_page page;
  page.date = "2027-01-03";
  page.version = "1.0";
  page.summary = "the front end of a batch image processor";
  page.description =
      "imgproc reads its settings from the command line, then from the configuration file that "
      "--config names, then from IMGPROC_* environment variables (IMGPROC_QUALITY=80 for "
      "--quality), and prints the settings it would run with and the source of each. The first "
      "source that gives an option wins; --include gathers the values of every source.\n\n"
      "A user error is one line on standard error, naming where the wrong text stands, and exit "
      "status 2.";
  return page;
}

int report_usage_error(const std::string& message) {
  std::cerr << "imgproc: " << message << '\n' << "Try 'imgproc --help' for more information.\n";
  return usage_error_status;
}

int run(int argc, char* argv[], settings& s, const declarations& d) {
  argvane::variables_map vm;
  std::vector<source> sources;

  // The command line first: what it gives wins over every other source.
  argvane::command_line_parser parser(argc, argv);
  parser.options(d.command_line).positional(d.positions);
  const argvane::parsed_options from_command_line = parser.run();
  argvane::store(from_command_line, vm);
  sources.push_back(source_of("command line", from_command_line));

  if (vm.count("help") != 0) {
    std::cout << "Usage: imgproc [options] IMAGE [IMAGE...]\n" << d.visible;
    return 0;
  }
  // bash: source <(imgproc --completion bash)
  if (vm.count("completion") != 0) {
    argvane::write_completion(std::cout, shell_named(vm["completion"].as<std::string>()), "imgproc",
                              d.visible, &d.positions);
    return 0;
  }
  // man -l <(imgproc --manual): the options help shows, and the positional
  // arguments with the help texts of their options.
  if (vm["manual"].as<bool>()) {
    argvane::write_manual(std::cout, "imgproc", d.command_line, &d.positions, manual());
    return 0;
  }

  // Then the configuration file named on the command line: TOML when its
  // name ends in ".toml", else the "name = value" format.
  if (vm.count("config") != 0) {
    const std::string file_name = vm["config"].as<std::string>();
    const argvane::parsed_options from_file =
        ends_with(file_name, ".toml") ? argvane::parse_toml_file(file_name, d.shared)
                                      : argvane::parse_config_file(file_name.c_str(), d.shared);
    argvane::store(from_file, vm);
    sources.push_back(source_of("config file", from_file));
  }

  // The environment last. Every IMGPROC_ variable must name an option of
  // `shared`: an unknown one makes store() throw unknown_option.
  const argvane::parsed_options from_environment = argvane::parse_environment(d.shared, "IMGPROC_");
  argvane::store(from_environment, vm);
  sources.push_back(source_of("environment", from_environment));

  argvane::notify(vm);

  // The settings a configuration file can hold, in declaration order, each
  // after a comment that says where its value came from.
  if (vm.count("print-config") != 0) {
    argvane::write_config(std::cout, vm, d.shared);
    return 0;
  }

  if (s.first_image.empty()) return report_usage_error("no input image given");
  print_settings(s, vm, d.command_line, sources);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  settings s;
  declarations d;
  declare_options(d, s);
  try {
    return run(argc, argv, s, d);
  } catch (const argvane::error& failure) {
    // Every user error: an unknown or ambiguous option, a bad or missing
    // value, a bad configuration line or environment variable. The line
    // names where it stands, and a misspelt name gets the names the source
    // it stands in accepts.
    const bool from_command_line = failure.origin().kind() == argvane::source_kind::command_line;
    return report_usage_error(
        argvane::diagnostic(failure, from_command_line ? &d.command_line : &d.shared));
  } catch (const std::logic_error& failure) {
    // A token that is not valid text ("character conversion failed").
    return report_usage_error(failure.what());
  }
}
