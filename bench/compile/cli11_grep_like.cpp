// The grep-like tool of examples/grep_like.cpp written with CLI11, for
// comparing how long the two are: the same options, rules and output.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

// Declares options with their rules attached, so that CLI11 rejects bad combinations before the
// summary is printed. Values go straight into the local variables, and an option that is not given
// leaves its variable at the initial value.
int main(int argc, char* argv[]) {
  std::vector<std::string> patterns;
  std::vector<std::string> files;
  std::string color = "never";
  std::string label;
  int max_count = 0;
  unsigned verbosity = 0;
  bool ignore_case = false;
  bool with_filename = false;
  bool quiet = false;

  CLI::App app("Options", "grep_like");
  // With extra arguments off, each -e takes one value: in "-e foo bar", foo is a pattern and bar a
  // file.
  app.add_option("-e,--regexp", patterns, "a pattern to look for (repeatable)")
      ->required()
      ->type_name("PATTERN")
      ->allow_extra_args(false);
  app.add_flag("-i,--ignore-case", ignore_case, "ignore case");
  app.add_option("-m,--max-count", max_count, "stop after NUM matching lines")
      ->type_name("NUM")
      ->check(CLI::Range(1, 100));
  // A bare --color stores "always", while --color=auto stores "auto"; without the flag "never"
  // stays.
  app.add_flag("--color{always}", color, "colour the matches: never, always or auto")
      ->check(CLI::IsMember({"never", "always", "auto"}))
      ->capture_default_str();
  // The pointer is kept so that --label can require this flag.
  CLI::Option* with_filename_flag =
      app.add_flag("-H,--with-filename", with_filename, "print the file name of each match");
  app.add_option("--label", label, "the file name shown for standard input")
      ->type_name("TEXT")
      ->needs(with_filename_flag);
  CLI::Option* verbose_flag = app.add_flag("-v,--verbose", verbosity, "say more (repeatable)");
  app.add_flag("-q,--quiet", quiet, "print nothing")->excludes(verbose_flag);
  app.add_option("file", files, "files to search")->type_name("FILE");

  CLI11_PARSE(app, argc, argv);

  // Zero can stand for no limit because the range check refuses a given 0.
  std::cout << patterns.size() << " pattern(s), " << files.size() << " file(s), colour " << color
            << ", verbosity " << verbosity << (ignore_case ? ", ignoring case" : "")
            << (max_count > 0 ? ", at most " + std::to_string(max_count) + " lines" : "") << '\n';
  return 0;
}
