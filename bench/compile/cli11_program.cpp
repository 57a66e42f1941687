// A small program with 20 options, the same in bench/compile/ for each
// library: compile_time.sh measures how long it takes to compile and how big
// the linked program is. It prints the help text on --help, else a summary.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

// Binds flags and options directly to local variables, which CLI11 fills during parse, and then
// prints a summary from them. There is no separate map or notify step, so the variables' initial
// values serve as the defaults.
int main(int argc, char* argv[]) {
  bool verbose = false, quiet = false, force = false, recursive = false, dry_run = false;
  int jobs = 1, level = 0, depth = 0, width = 80, retries = 3, timeout = 30, port = 8080;
  std::string output, format, user;
  std::vector<std::string> includes, defines, libraries, inputs;

  CLI::App app("Options", "program");
  app.add_flag("-v,--verbose", verbose, "say more");
  app.add_flag("-q,--quiet", quiet, "say less");
  app.add_flag("-f,--force", force, "overwrite existing files");
  app.add_flag("-r,--recursive", recursive, "descend into directories");
  app.add_flag("-n,--dry-run", dry_run, "change nothing");
  // Records the variable's current value as the default shown in the help text, so the variable
  // must already hold it: jobs is shown with 1.
  app.add_option("-j,--jobs", jobs, "parallel jobs")->capture_default_str();
  app.add_option("--level", level, "compression level")->capture_default_str();
  app.add_option("--depth", depth, "directory depth")->capture_default_str();
  app.add_option("--width", width, "line width")->capture_default_str();
  app.add_option("--retries", retries, "retries")->capture_default_str();
  app.add_option("--timeout", timeout, "seconds")->capture_default_str();
  app.add_option("-p,--port", port, "server port")->capture_default_str();
  app.add_option("-o,--output", output, "output file");
  app.add_option("--format", format, "output format");
  app.add_option("-u,--user", user, "user name");
  // Limits each -I to one value. Otherwise "-I inc main.c" would take main.c as a second include
  // directory, not as an input file.
  app.add_option("-I,--include", includes, "include directory")->allow_extra_args(false);
  app.add_option("-D,--define", defines, "macro definition")->allow_extra_args(false);
  app.add_option("-L,--library", libraries, "library directory")->allow_extra_args(false);
  app.add_option("input-file", inputs, "input file");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    // A request for help arrives here as an exception too. The exit call prints the help or the
    // error message and returns the status to match: zero for help, nonzero for an error.
    return app.exit(failure);
  }
  std::cout << "jobs " << jobs << ", port " << port << ", output '" << output << "', "
            << inputs.size() << " inputs, " << includes.size() << " include directories"
            << (verbose ? ", verbose" : "") << "\n";
  return 0;
}
