// A small program with 20 options, the same in bench/compile/ for each
// library: compile_time.sh measures how long it takes to compile and how big
// the linked program is. It prints the help text on --help, else a summary.
// This one is the floor: glibc's getopt_long and a help text written by hand.
#include <getopt.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Parses with getopt_long in a loop, where each returned code selects a case that stores into a
// local variable, and prints the help or a summary once the loop ends. The library knows neither
// types nor descriptions, so number conversion and this text are done by hand. An option is
// therefore spread over several places that must agree: this text, the long table, the short
// option string, the switch and the variable's initial value.
const char* const help_text =
    "Options:\n"
    "  -h [ --help ]          print this help text\n"
    "  -v [ --verbose ]       say more\n"
    "  -q [ --quiet ]         say less\n"
    "  -f [ --force ]         overwrite existing files\n"
    "  -r [ --recursive ]     descend into directories\n"
    "  -n [ --dry-run ]       change nothing\n"
    "  -j [ --jobs ] arg (=1) parallel jobs\n"
    "  --level arg (=0)       compression level\n"
    "  --depth arg (=0)       directory depth\n"
    "  --width arg (=80)      line width\n"
    "  --retries arg (=3)     retries\n"
    "  --timeout arg (=30)    seconds\n"
    "  -p [ --port ] arg (=8080) server port\n"
    "  -o [ --output ] arg    output file\n"
    "  --format arg           output format\n"
    "  -u [ --user ] arg      user name\n"
    "  -I [ --include ] arg   include directory\n"
    "  -D [ --define ] arg    macro definition\n"
    "  -L [ --library ] arg   library directory\n"
    "  --input-file arg       input file\n";

// A whole decimal int, or false.
bool read_int(const char* text, int& number) {
  // After the conversion, end points at the first character that was not used, which is how
  // trailing text is noticed.
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // The empty string needs its own test, because strtol stops at once and *end is then '\0' as
  // well. "12x" fails on the x, and 2147483648 fails the range test where long is wider than int.
  // The lower limit is written as a subtraction because 2147483648 does not fit an int literal.
  if (*text == '\0' || *end != '\0' || value < -2147483647 - 1 || value > 2147483647) return false;
  // Reached only for a valid number, so a failed read leaves the variable unchanged.
  number = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  bool help = false, verbose = false, quiet = false, force = false, recursive = false,
       dry_run = false;
  // These are the real defaults; the "(=8080)" notes in the help text only repeat them.
  int jobs = 1, level = 0, depth = 0, width = 80, retries = 3, timeout = 30, port = 8080;
  std::string output, format, user;
  std::vector<std::string> includes, defines, libraries, inputs;

  // Codes for options without a short letter start at 256, above any character code, so they can't
  // collide with a case such as 'p'. They count up from there: level is 256, depth 257 and format
  // 261.
  enum { level_code = 256, depth_code, width_code, retries_code, timeout_code, format_code };
  // The null third field makes getopt_long return the fourth as its code, so a long option and its
  // short letter reach the same case. The all-zero last entry marks the end of the table.
  const option long_options[] = {{"help", no_argument, nullptr, 'h'},
                                 {"verbose", no_argument, nullptr, 'v'},
                                 {"quiet", no_argument, nullptr, 'q'},
                                 {"force", no_argument, nullptr, 'f'},
                                 {"recursive", no_argument, nullptr, 'r'},
                                 {"dry-run", no_argument, nullptr, 'n'},
                                 {"jobs", required_argument, nullptr, 'j'},
                                 {"level", required_argument, nullptr, level_code},
                                 {"depth", required_argument, nullptr, depth_code},
                                 {"width", required_argument, nullptr, width_code},
                                 {"retries", required_argument, nullptr, retries_code},
                                 {"timeout", required_argument, nullptr, timeout_code},
                                 {"port", required_argument, nullptr, 'p'},
                                 {"output", required_argument, nullptr, 'o'},
                                 {"format", required_argument, nullptr, format_code},
                                 {"user", required_argument, nullptr, 'u'},
                                 {"include", required_argument, nullptr, 'I'},
                                 {"define", required_argument, nullptr, 'D'},
                                 {"library", required_argument, nullptr, 'L'},
                                 {"input-file", required_argument, nullptr, 1},
                                 {nullptr, 0, nullptr, 0}};
  for (;;) {
    // The leading '-' makes getopt_long return plain arguments in order with code 1, the same code
    // that --input-file has in the table. A colon after a letter means that the option takes a
    // value.
    const int code = getopt_long(argc, argv, "-hvqfrnj:p:o:u:I:D:L:", long_options, nullptr);
    if (code == -1) break;
    // Set anew for each option; only the cases that convert a number can turn it false.
    bool read = true;
    switch (code) {
      case 'h':
        help = true;
        break;
      case 'v':
        verbose = true;
        break;
      case 'q':
        quiet = true;
        break;
      case 'f':
        force = true;
        break;
      case 'r':
        recursive = true;
        break;
      case 'n':
        dry_run = true;
        break;
      case 'j':
        read = read_int(optarg, jobs);
        break;
      case level_code:
        read = read_int(optarg, level);
        break;
      case depth_code:
        read = read_int(optarg, depth);
        break;
      case width_code:
        read = read_int(optarg, width);
        break;
      case retries_code:
        read = read_int(optarg, retries);
        break;
      case timeout_code:
        read = read_int(optarg, timeout);
        break;
      case 'p':
        read = read_int(optarg, port);
        break;
      case 'o':
        // Assignment lets a later -o replace an earlier one, whereas the list options below
        // append.
        output = optarg;
        break;
      case format_code:
        format = optarg;
        break;
      case 'u':
        user = optarg;
        break;
      case 'I':
        includes.emplace_back(optarg);
        break;
      case 'D':
        defines.emplace_back(optarg);
        break;
      case 'L':
        libraries.emplace_back(optarg);
        break;
      case 1:
        inputs.emplace_back(optarg);
        break;
      default:
        return 1;  // getopt_long has said what is wrong
    }
    // One message serves all the numeric options, since optarg still points at the text that was
    // refused.
    if (!read) {
      std::cerr << "invalid option value '" << optarg << "'\n";
      return 1;
    }
  }
  // Help waits until the loop is over, so "-h --port x" reports the bad port and returns 1 without
  // printing the help.
  if (help) {
    std::cout << help_text;
    return 0;
  }
  // Reads the values that the summary omits, so that they count as used; the results are
  // discarded.
  static_cast<void>(quiet + force + recursive + dry_run + level + depth + width + retries +
                    timeout);
  static_cast<void>(format.size() + user.size() + defines.size() + libraries.size());
  std::cout << "jobs " << jobs << ", port " << port << ", output '" << output << "', "
            << inputs.size() << " inputs, " << includes.size() << " include directories"
            << (verbose ? ", verbose" : "") << "\n";
  return 0;
}
