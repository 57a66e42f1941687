// A small program with 20 options, the same in bench/compile/ for each
// library: compile_time.sh measures how long it takes to compile and how big
// the linked program is. It prints the help text on --help, else a summary.
#include <iostream>
#include <string>
#include <vector>

#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;

// Binds options to local variables, parses the command line into a map, and lets notify copy the
// values out before a summary is printed from the variables. The variables are declared ahead of
// the options that hold their addresses, so they outlive them. Parsing, storing and notifying
// share one try block, and a failure in any of them ends the program with status 1.
int main(int argc, char* argv[]) {
  bool verbose = false, quiet = false, force = false, recursive = false, dry_run = false;
  // The same numbers appear again in the set_default calls below. A default changed in one place
  // has to be changed in the other, or the help text and the starting value disagree.
  int jobs = 1, level = 0, depth = 0, width = 80, retries = 3, timeout = 30, port = 8080;
  std::string output, format, user;
  std::vector<std::string> includes, defines, libraries, inputs;

  po::options_description declared("Options");
  declared.add_options()                                                        //
      ("help,h", "print this help text")                                        //
      ("verbose,v", po::bool_switch(&verbose), "say more")                      //
      ("quiet,q", po::bool_switch(&quiet), "say less")                          //
      ("force,f", po::bool_switch(&force), "overwrite existing files")          //
      ("recursive,r", po::bool_switch(&recursive), "descend into directories")  //
      ("dry-run,n", po::bool_switch(&dry_run), "change nothing")                //
      ("jobs,j", po::value<int>(&jobs)->set_default(1), "parallel jobs")        //
      ("level", po::value<int>(&level)->set_default(0), "compression level")    //
      ("depth", po::value<int>(&depth)->set_default(0), "directory depth")      //
      ("width", po::value<int>(&width)->set_default(80), "line width")          //
      ("retries", po::value<int>(&retries)->set_default(3), "retries")          //
      ("timeout", po::value<int>(&timeout)->set_default(30), "seconds")         //
      ("port,p", po::value<int>(&port)->set_default(8080), "server port")       //
      ("output,o", po::value<std::string>(&output), "output file")              //
      ("format", po::value<std::string>(&format), "output format")              //
      ("user,u", po::value<std::string>(&user), "user name")                    //
      ("include,I", po::value<std::vector<std::string>>(&includes)->set_composing(),
       "include directory")  //
      ("define,D", po::value<std::vector<std::string>>(&defines)->set_composing(),
       "macro definition")  //
      ("library,L", po::value<std::vector<std::string>>(&libraries)->set_composing(),
       "library directory")  //
      ("input-file", po::value<std::vector<std::string>>(&inputs), "input file");
  po::positional_options_description positional;
  // Plain arguments join those given as --input-file, and -1 sets no limit on their number.
  positional.add("input-file", -1);

  try {
    po::variables_map map;
    po::store(po::command_line_parser(argc, argv).options(declared).positional(positional).run(),
              map);
    po::notify(map);
    // Help is looked up in the map because the option has no variable of its own. The test comes
    // after notify, so a command line that fails to parse reports its error even if it also asks
    // for help.
    if (map.count("help") != 0) {
      std::cout << declared;
      return 0;
    }
  } catch (const po::error& failure) {
    std::cerr << failure.what() << "\n";
    return 1;
  }
  // The map is gone by now; the summary needs only the variables that notify filled.
  std::cout << "jobs " << jobs << ", port " << port << ", output '" << output << "', "
            << inputs.size() << " inputs, " << includes.size() << " include directories"
            << (verbose ? ", verbose" : "") << "\n";
  return 0;
}
