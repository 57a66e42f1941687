// sync_like: an rsync-like tool whose options come in groups. The groups
// print with one name column (align_groups), so that every help text starts
// in the same column, and as wide as the terminal (terminal_columns). It
// only says what it would copy.
//   sync_like -rv --delete photos/ backup/
//   COLUMNS=60 sync_like --help
#include <iostream>
#include <string>
#include <vector>

#include "zorvat/argvane.hpp"

namespace argvane = zorvat::argvane;

int main(int argc, char* argv[]) {
  std::string source;
  std::string destination;
  std::vector<std::string> excluded;
  unsigned verbosity = 0;

  // clang-format off
  // $COLUMNS, else the width of the terminal, else 80.
  const unsigned columns = argvane::terminal_columns();
  argvane::options_description options("General", columns);
  options.add_options()
      ("help,h", "show this help and exit")
      ("verbose,v", argvane::count_switch(&verbosity), "say what is copied; twice: say why too")
      ("dry-run,n", "show what would be copied, and copy nothing");
  argvane::options_description selection("Selection", columns);
  selection.add_options()
      ("recursive,r", "copy directories and everything in them")
      ("exclude", argvane::value(&excluded)->value_name("PATTERN"),
       "skip the files whose names match PATTERN; may be repeated");
  argvane::options_description transfer("Transfer", columns);
  transfer.add_options()
      ("bandwidth-limit", argvane::value<unsigned>()->value_name("KIB_PER_SECOND"),
       "send at most this many KiB per second")
      ("delete", "remove the files of the destination that the source does not have");
  argvane::options_description paths;
  paths.add_options()
      ("source", argvane::value(&source)->value_name("SOURCE")->required()->hidden(), "")
      ("destination", argvane::value(&destination)->value_name("DESTINATION")->required()
                          ->hidden(), "");
  // clang-format on
  options.add(selection).add(transfer).add(paths).align_groups();
  argvane::positional_options_description positional;
  positional.add("source", 1).add("destination", 1);

  argvane::variables_map vm;
  if (auto status = argvane::handle_command_line(argc, argv, options, positional, vm)) {
    return *status;
  }
  std::cout << (vm.count("dry-run") != 0 ? "would copy " : "copying ") << source << " to "
            << destination << (vm.count("recursive") != 0 ? ", recursively" : "")
            << (vm.count("delete") != 0 ? ", deleting what the source lacks" : "") << ", "
            << excluded.size() << " pattern(s) excluded, verbosity " << verbosity << '\n';
  return 0;
}
