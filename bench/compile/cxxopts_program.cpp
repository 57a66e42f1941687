// A small program with 20 options, the same in bench/compile/ for each
// library: compile_time.sh measures how long it takes to compile and how big
// the linked program is. It prints the help text on --help, else a summary.
#include <cxxopts.hpp>
#include <iostream>
#include <string>
#include <vector>

// Declares options without binding them to variables, parses into a result object, and then copies
// each value out by name. Options with a default can be read directly, whereas the others need a
// check that they were given. Reading stays inside the try block, because a conversion or a lookup
// can throw as well as the parse.
int main(int argc, char* argv[]) {
  using string_list = std::vector<std::string>;
  cxxopts::Options options("program", "Options");
  // Names are written short first, as in "v,verbose". An entry without a value type is a boolean
  // flag.
  options.add_options()                                                          //
      ("h,help", "print this help text")                                         //
      ("v,verbose", "say more")                                                  //
      ("q,quiet", "say less")                                                    //
      ("f,force", "overwrite existing files")                                    //
      ("r,recursive", "descend into directories")                                //
      ("n,dry-run", "change nothing")                                            //
      ("j,jobs", "parallel jobs", cxxopts::value<int>()->default_value("1"))     //
      ("level", "compression level", cxxopts::value<int>()->default_value("0"))  //
      ("depth", "directory depth", cxxopts::value<int>()->default_value("0"))    //
      ("width", "line width", cxxopts::value<int>()->default_value("80"))        //
      ("retries", "retries", cxxopts::value<int>()->default_value("3"))          //
      ("timeout", "seconds", cxxopts::value<int>()->default_value("30"))         //
      ("p,port", "server port", cxxopts::value<int>()->default_value("8080"))    //
      ("o,output", "output file", cxxopts::value<std::string>())                 //
      ("format", "output format", cxxopts::value<std::string>())                 //
      ("u,user", "user name", cxxopts::value<std::string>())                     //
      ("I,include", "include directory", cxxopts::value<string_list>())          //
      ("D,define", "macro definition", cxxopts::value<string_list>())            //
      ("L,library", "library directory", cxxopts::value<string_list>())          //
      ("input-file", "input file", cxxopts::value<string_list>());
  // Plain arguments are collected under input-file, whose vector type lets it take more than one.
  options.parse_positional({"input-file"});
  options.show_positional_help();  // list input-file in the help text too, as the others do

  try {
    const cxxopts::ParseResult result = options.parse(argc, argv);
    // Help is handled before any value is read, so nothing is copied out on this path.
    if (result.count("help") != 0) {
      std::cout << options.help();
      return 0;
    }
    // Every value goes to the program's variable, as the other programs do.
    const auto text = [&result](const char* name) {
      // Reading an option that was neither given nor has a default would throw, so absence is
      // turned into an empty string here.
      return result.count(name) != 0 ? result[name].as<std::string>() : std::string();
    };
    // The same guard for lists: no -I at all gives an empty vector, and the summary then reports 0
    // include directories.
    const auto list = [&result](const char* name) {
      return result.count(name) != 0 ? result[name].as<string_list>() : string_list();
    };
    // Flags need no guard, since cxxopts gives a boolean flag the default false.
    const bool verbose = result["verbose"].as<bool>(), quiet = result["quiet"].as<bool>(),
               force = result["force"].as<bool>(), recursive = result["recursive"].as<bool>(),
               dry_run = result["dry-run"].as<bool>();
    // These reads are unguarded because each option was declared with a default value: without
    // --port, the text "8080" is converted to the number.
    const int jobs = result["jobs"].as<int>(), level = result["level"].as<int>(),
              depth = result["depth"].as<int>(), width = result["width"].as<int>(),
              retries = result["retries"].as<int>(), timeout = result["timeout"].as<int>(),
              port = result["port"].as<int>();
    const std::string output = text("output"), format = text("format"), user = text("user");
    const string_list includes = list("include"), defines = list("define"),
                      libraries = list("library"), inputs = list("input-file");
    // The summary leaves these values out. Adding them up and discarding the sum counts as a use,
    // which avoids warnings about unused variables and changes nothing.
    static_cast<void>(quiet + force + recursive + dry_run + level + depth + width + retries +
                      timeout);
    static_cast<void>(format.size() + user.size() + defines.size() + libraries.size());
    std::cout << "jobs " << jobs << ", port " << port << ", output '" << output << "', "
              << inputs.size() << " inputs, " << includes.size() << " include directories"
              << (verbose ? ", verbose" : "") << "\n";
  } catch (const cxxopts::exceptions::exception& failure) {
    std::cerr << failure.what() << "\n";
    return 1;
  }
  return 0;
}
