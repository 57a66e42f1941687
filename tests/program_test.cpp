// handle_command_line() and program: what they write where and what they
// return for a run that goes on, asks for help, or fails, and what they leave
// in the maps; for program also help and usage at every level of a command
// set, the version, the sources in order, configuration sections, aliases,
// global options anywhere and response files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/environment_guard.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/program.hpp"
#include "zorvat/argvane/subcommand.hpp"
#include "zorvat/argvane/typed_value.hpp"

namespace po = zorvat::argvane;

namespace {

// Declares a small tool and catches what handle_command_line() writes to
// std::cout and std::cerr.
class program : public ::testing::Test {
 protected:
  // The options are bound to the fixture's variables, which notify() fills. The hidden "file"
  // option is left out of the help rows but still appears in the usage line through its positional
  // name.
  program() {
    options.add_options()                                                         //
        ("help,h", "show this help")                                              //
        ("level,l", po::value(&level)->value_name("N")->range(1, 9), "how hard")  //
        ("name", po::value(&name)->required(), "who")                             //
        ("file", po::value(&files)->value_name("FILE")->hidden(), "a file to read");
    // The count -1 lets "file" take any number of positional arguments.
    positional.add("file", -1);
    // Both streams are global, so their old buffers are saved here and put back by the destructor.
    saved_out = std::cout.rdbuf(out.rdbuf());
    saved_err = std::cerr.rdbuf(err.rdbuf());
  }
  ~program() override {
    // This runs before the members are destroyed; otherwise std::cout and std::cerr would be left
    // pointing at buffers that no longer exist.
    std::cout.rdbuf(saved_out);
    std::cerr.rdbuf(saved_err);
  }

  // The first element plays the part of argv[0], and an empty vector gives an argc of 0. An empty
  // result means that the program should go on; a number is the exit status it should return. The
  // map is kept between calls, so a test that runs more than once clears it itself.
  std::optional<int> run(std::vector<const char*> arguments) {
    return po::handle_command_line(static_cast<int>(arguments.size()), arguments.data(), options,
                                   positional, map);
  }

  // These three variables keep their initial values until notify() writes to them, which lets a
  // test tell whether it was called.
  int level = 0;
  std::string name;
  std::vector<std::string> files;
  po::options_description options{"Options"};
  po::positional_options_description positional;
  po::variables_map map;
  std::ostringstream out;
  std::ostringstream err;
  std::streambuf* saved_out = nullptr;
  std::streambuf* saved_err = nullptr;
};

// Optional parts stand in brackets, the required --name does not, and the dots after FILE show
// that it may repeat.
const std::string tool_usage = "usage: tool [-h] [-l N] --name arg FILE...\n";

TEST_F(program, a_good_command_line_notifies_and_goes_on) {
  // The two words at the end belong to no option, so both go to "file" through the positional
  // description.
  EXPECT_EQ(run({"/usr/bin/tool", "--name", "ann", "-l", "3", "a.txt", "b.txt"}), std::nullopt);
  EXPECT_EQ(name, "ann");
  EXPECT_EQ(level, 3);
  EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "b.txt"}));
  // The parsed value is available twice: in the bound variable and in the map.
  EXPECT_EQ(map["level"].as<int>(), 3);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
}

// Help wins over a missing required option: notify() is not called, so no
// variable is written either.
TEST_F(program, help_prints_usage_and_the_help_text_and_returns_0) {
  // The required --name is missing on purpose, and still the status is 0.
  EXPECT_EQ(run({"tool", "-h", "-l", "4"}), 0);
  EXPECT_EQ(out.str(), tool_usage + "\n" +
                           "Options:\n"
                           "  -h [ --help ]         show this help\n"
                           "  -l [ --level ] N      how hard\n"
                           "  --name arg            who\n");
  EXPECT_EQ(err.str(), "");
  // "-l 4" was parsed without error, yet the bound variable keeps its 0.
  EXPECT_EQ(level, 0);
}

TEST_F(program, errors_print_the_diagnostic_and_the_usage_line_and_return_2) {
  struct error_case {
    std::vector<const char*> arguments;
    std::string message;
  };
  // Messages begin with the last component of argv[0], where a backslash separates as well as a
  // slash; a missing or empty argv[0] gives "program". Positions count from argv[0] as 0, so
  // "--levle" is argument 3. For "-l 12" the position reported is that of the option, 3, and not
  // that of its value.
  const std::vector<error_case> cases = {
      {{"C:\\tools\\tool.exe", "a.txt"}, "tool.exe: missing required option '--name'\n"},
      {{"./tool", "--name", "x", "--levle", "2"},
       "tool: unknown option levle (command line argument 3); did you mean '--level'?\n"},
      {{"tool", "--name", "x", "-l", "12"},
       "tool: in option 'level': value 12 out of range [1, 9] (command line argument 3)\n"},
      {{}, "program: missing required option '--name'\n"},
      {{""}, "program: missing required option '--name'\n"},
  };
  for (const error_case& tried : cases) {
    SCOPED_TRACE(tried.message);
    // Streams and map are cleared for each row; a "name" left in the map by an earlier row would
    // hide the missing required option of the last two.
    out.str("");
    err.str("");
    map.clear();
    EXPECT_EQ(run(tried.arguments), 2);
    // The expected program name is whatever the message has before its first colon, which spares
    // the table another column.
    const std::string program_name = tried.message.substr(0, tried.message.find(':'));
    // The usage line differs between rows in its program name alone, so the "usage: tool" at its
    // start is cut off and replaced.
    EXPECT_EQ(err.str(), tried.message + "usage: " + program_name +
                             tool_usage.substr(std::string("usage: tool").size()));
    EXPECT_EQ(out.str(), "");
  }
}

// A "help" switch has the default false: only giving it asks for help.
// The warnings of the call's store() go to std::cerr after the help check,
// before notify(); those a program stored into the map before are its own.
TEST_F(program, warnings_are_written_and_the_run_goes_on) {
  // The deprecated option is added by this test alone, so the usage line and help expected by the
  // other tests stay as they are.
  options.add_options()("lvl", po::value<int>()->deprecated("use --level"), "old level");
  map.clear();
  // This store happens outside handle_command_line(), so its warning is in the map before the call
  // starts.
  po::store(po::command_line_parser(std::vector<std::string>{"--lvl", "1"}).options(options).run(),
            map);
  EXPECT_EQ(run({"tool", "--lvl", "2", "--name", "ann"}), std::nullopt);
  // Nothing is written, although --lvl is on the command line again: the map already held the
  // option and its warning.
  EXPECT_EQ(err.str(), "");
  map.clear();
  // With an empty map the same arguments do produce the warning, this time from the call's own
  // store().
  EXPECT_EQ(run({"tool", "--lvl", "2", "--name", "ann"}), std::nullopt);
  EXPECT_EQ(err.str(),
            "tool: warning: option '--lvl' is deprecated: use --level (command line argument 1)\n");
  map.clear();
  err.str("");
  // Without --name the warning comes first, then the error and the usage line; the status is that
  // of the error.
  EXPECT_EQ(run({"tool", "--lvl", "2"}), 2);
  EXPECT_EQ(err.str(),
            "tool: warning: option '--lvl' is deprecated: use --level (command line argument 1)\n"
            "tool: missing required option '--name'\n"
            "usage: tool [-h] [-l N] --name arg FILE...\n");
  map.clear();
  err.str("");
  // Help ends the run before the warnings are written, so the error stream stays empty.
  EXPECT_EQ(run({"tool", "--lvl", "2", "-h"}), 0);
  EXPECT_EQ(err.str(), "");
}

// Two rules in one test: a bool_switch named "help" is in the map with false even when it is not
// given, so its presence alone must not count as a request; and an exception of a foreign type is
// not turned into a status.
TEST(program_alone, a_help_switch_asks_only_when_given_and_other_exceptions_pass) {
  bool help = false;
  po::options_description options;
  options.add_options()                                   //
      ("help", po::bool_switch(&help), "show this help")  //
      ("fail", po::value<int>()->set_notify_callback([](const int&) {
        throw std::runtime_error("callback failed");
      }),
       "a callback that throws");
  std::ostringstream out;
  // This test does without the fixture, so it swaps the buffer of std::cout itself and has to put
  // it back before the local stream goes away.
  std::streambuf* const saved_out = std::cout.rdbuf(out.rdbuf());
  const char* plain[] = {"tool"};
  const char* asking[] = {"tool", "--help"};
  const char* failing[] = {"tool", "--fail", "1"};
  // The plain call returns nothing and prints nothing, although the switch has a default.
  EXPECT_EQ(po::handle_command_line(1, plain, options), std::nullopt);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(po::handle_command_line(2, asking, options), 0);
  // The help is expected to be the usage line, a blank line and the options as operator<< prints
  // them; the lambda makes that text on the spot.
  EXPECT_EQ(
      out.str(), "usage: tool [--help] [--fail arg]\n\n" + [&] {
        std::ostringstream help_text;
        help_text << options;
        return help_text.str();
      }());
  std::cout.rdbuf(saved_out);
  // The callback runs during notification, and its std::runtime_error reaches the caller
  // unchanged.
  EXPECT_THROW(po::handle_command_line(3, failing, options), std::runtime_error);
}

// ---------------------------------------------------------------------------
// program: a git-like tool with commands, and a flat one.

// A directory of its own for the files a test writes, removed afterwards.
class scoped_directory {
 public:
  // The path joins the test's name with the process id, so tests running at the same time in
  // different processes do not share files.
  scoped_directory()
      : directory_path(std::filesystem::temp_directory_path() /
                       ("argvane_program_test_" +
                        std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                        "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(directory_path);
  }
  ~scoped_directory() {
    // The overload with an error code is used because a destructor must not throw; a failed
    // removal is ignored.
    std::error_code ignored;
    std::filesystem::remove_all(directory_path, ignored);
  }
  // Copies would name the same directory, and the first to be destroyed would remove the files the
  // other still uses.
  scoped_directory(const scoped_directory&) = delete;
  scoped_directory& operator=(const scoped_directory&) = delete;

  // Writes `text` to the file `name` in the directory; returns its path.
  std::string write(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = directory_path / name;
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(file) << text;
    return file.string();
  }

 private:
  std::filesystem::path directory_path;
};

// tool: global -v (a counter) and --git-dir DIR; clone URL [--depth N]
// (alias cl), commit -m MSG [--amend], log [-n N] [--oneline], and remote
// [-v] with add NAME URL [--fetch] and remove NAME.
class tool_program : public ::testing::Test {
 protected:
  // Builds the command tree the tests below share. Several names occur at more than one level,
  // such as "verbose" at the top and in "remote", or "url" in "clone" and "remote add", so that a
  // value or a message from the wrong level is noticed.
  tool_program() {
    commands.options().add_options()                                //
        ("verbose,v", po::count_switch(), "say more (repeatable)")  //
        ("git-dir",
         po::value<std::string>()->value_name("DIR")->set_default(".git")->env(
             "ARGVANE_PROGRAM_TEST_DIR"),
         "where the repository is");
    // alias() returns the command itself, so the reference can go on to declare its options.
    po::subcommand& clone = commands.add_subcommand("clone", "copy a repository").alias("cl");
    clone.options().add_options()                                                //
        ("url", po::value<std::string>()->required(), "the repository to copy")  //
        ("depth", po::value<int>()->value_name("N"), "copy the last N commits only");
    // "url" is declared as an option and named here as a positional too, which is why the help
    // lists it under the arguments.
    clone.positional().add("url", 1);
    commands.add_subcommand("commit", "record the changes")
        .options()
        .add_options()                                                                         //
        ("message,m", po::value<std::string>()->value_name("MSG")->required(), "the message")  //
        ("amend", po::bool_switch(), "replace the last commit");
    commands.add_subcommand("log", "show the history")
        .options()
        .add_options()                                                                         //
        ("max-count,n", po::value<int>()->value_name("N")->set_default(10), "show N commits")  //
        ("oneline", po::bool_switch(), "one line per commit");
    po::subcommand& remote = commands.add_subcommand("remote", "manage the remotes");
    // The same short form as the global counter, but a plain switch: a -v after "remote" belongs
    // to this level.
    remote.options().add_options()("verbose,v", po::bool_switch(), "show the URLs");
    po::subcommand& add = remote.add_subcommand("add", "add a remote");
    add.options().add_options()                                  //
        ("fetch,f", po::bool_switch(), "fetch at once")          //
        ("name", po::value<std::string>(), "the remote's name")  //
        ("url", po::value<std::string>()->required(), "its URL");
    // The order of the calls is the order of the arguments: the first word is the name and the
    // second the URL. A lone word therefore fills "name" and leaves "url" missing.
    add.positional().add("name", 1).add("url", 1);
    po::subcommand& remove = remote.add_subcommand("remove", "remove a remote");
    remove.options().add_options()("name", po::value<std::string>()->required(), "");
    remove.positional().add("name", 1);
  }

  struct outcome {
    std::optional<int> status;
    std::string out;
    std::string errors;
  };

  // The program is taken by value, because streams() is applied to it here; a caller can pass the
  // same object again for the next run.
  outcome run(const std::vector<std::string>& tokens, po::program with = po::program("tool")) {
    std::vector<const char*> argv{"/usr/bin/tool"};
    // The pointers refer to the strings in tokens, which live until the call returns.
    for (const std::string& token : tokens) argv.push_back(token.c_str());
    std::ostringstream out;
    std::ostringstream errors;
    // A fresh object for each run keeps values of an earlier run from passing as results of this
    // one.
    values = po::command_values();
    const std::optional<int> status =
        with.streams(out, errors).run(static_cast<int>(argv.size()), argv.data(), commands, values);
    return {status, out.str(), errors.str()};
  }

  po::command_set commands{"tool"};
  po::command_values values;
};

// These lines belong to a program without version(); with it, the top line also has "[--version]"
// after "[-h]".
const std::string top_usage = "usage: tool [-h] [-v]... [--git-dir DIR] COMMAND [ARGS]...\n";
const std::string clone_usage = "usage: tool clone [-h] [--depth N] URL\n";
const std::string log_usage = "usage: tool log [-h] [-n N] [--oneline]\n";

TEST_F(tool_program, help_at_every_level) {
  struct help_case {
    std::vector<std::string> tokens;
    std::string out;
  };
  // The top level's help carries the default and the environment variable of --git-dir in its row
  // and lists the commands with their aliases. Subcommands of "remote" are not listed here.
  const std::string top_help =
      "usage: tool [-h] [--version] [-v]... [--git-dir DIR] COMMAND [ARGS]...\n"
      "\n"
      "Options:\n"
      "  -h [ --help ]         show this help and exit\n"
      "  --version             print the version and exit\n"
      "  -v [ --verbose ]      say more (repeatable)\n"
      "  --git-dir DIR (=.git) where the repository is [env: ARGVANE_PROGRAM_TEST_DIR]\n"
      "\n"
      "Commands:\n"
      "  clone, cl             copy a repository\n"
      "  commit                record the changes\n"
      "  log                   show the history\n"
      "  remote                manage the remotes\n";
  // URL is missing from the options and has a row under the arguments, since it is given by
  // position.
  const std::string clone_help = clone_usage +
                                 "\n"
                                 "tool clone: copy a repository\n"
                                 "\n"
                                 "Options:\n"
                                 "  -h [ --help ]         show this help and exit\n"
                                 "  --depth N             copy the last N commits only\n"
                                 "\n"
                                 "Arguments:\n"
                                 "  URL                   the repository to copy\n";
  // The alias "cl" leads to the same text as "clone", with the full name in the usage line. The
  // required URL is missing in several rows and does not stop the help.
  const std::vector<help_case> cases = {
      {{"--help"}, top_help},
      // Help wins over a missing command and over what follows it.
      {{"-h", "clone"}, top_help},
      {{"clone", "--help"}, clone_help},
      {{"cl", "-h", "--depth", "2"}, clone_help},
      // The deepest level given help wins.
      {{"-h", "clone", "-h"}, clone_help},
      {{"remote", "--help"},
       "usage: tool remote [-h] [-v] COMMAND [ARGS]...\n"
       "\n"
       "tool remote: manage the remotes\n"
       "\n"
       "Options:\n"
       "  -h [ --help ]         show this help and exit\n"
       "  -v [ --verbose ]      show the URLs\n"
       "\n"
       "Commands:\n"
       "  add                   add a remote\n"
       "  remove                remove a remote\n"},
      {{"remote", "add", "-h"},
       "usage: tool remote add [-h] [-f] NAME URL\n"
       "\n"
       "tool remote add: add a remote\n"
       "\n"
       "Options:\n"
       "  -h [ --help ]         show this help and exit\n"
       "  -f [ --fetch ]        fetch at once\n"
       "\n"
       "Arguments:\n"
       "  NAME                  the remote's name\n"
       "  URL                   its URL\n"},
  };
  for (const help_case& each : cases) {
    SCOPED_TRACE(testing::PrintToString(each.tokens));
    // version() is set for all the rows, so they also show that --version is offered at the top
    // and not by the commands.
    const outcome result = run(each.tokens, po::program("tool").version("2.0"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, each.out);
    EXPECT_EQ(result.errors, "");
  }
}

// A level that declares "help" itself keeps it (and then asks for help with
// it), one with a -h of its own gets only --help.
TEST(program_test, help_of_a_level_that_declares_help_or_h) {
  // The top level declares "help" as a switch of its own, without a short form. The usage line
  // then shows just "--help", and the row keeps the program's own description.
  po::command_set commands("tool");
  commands.options().add_options()("help", po::bool_switch(), "the program's own help");
  // "host" occupies -h at this level, so the help option added here has to do without a short
  // form.
  commands.add_subcommand("run", "").options().add_options()("host,h", po::value<std::string>(),
                                                             "the host");
  // The error stream is captured but not returned; the callers look at the status and the normal
  // output.
  const auto run = [&](std::vector<const char*> argv, std::string& out) {
    std::ostringstream out_stream;
    std::ostringstream errors;
    po::command_values values;
    const std::optional<int> status =
        po::program()
            .streams(out_stream, errors)
            .run(static_cast<int>(argv.size()), argv.data(), commands, values);
    out = out_stream.str();
    return status;
  };
  std::string out;
  EXPECT_EQ(run({"tool", "--help"}, out), 0);
  EXPECT_EQ(out,
            "usage: tool [--help] COMMAND [ARGS]...\n"
            "\n"
            "Options:\n"
            "  --help                the program's own help\n"
            "\n"
            "Commands:\n"
            "  run\n");
  // Here --help comes from the library, as the standard description in the row shows, while -h
  // still means the host.
  EXPECT_EQ(run({"tool", "run", "--help"}, out), 0);
  EXPECT_EQ(out,
            "usage: tool run [--help] [-h arg]\n"
            "\n"
            "tool run\n"
            "\n"
            "Options:\n"
            "  --help                show this help and exit\n"
            "  -h [ --host ] arg     the host\n");
  // The name is "program" without argv[0], the last path component of it else.
  EXPECT_EQ(run({}, out), 2);
}

TEST_F(tool_program, the_version_at_the_top_level) {
  struct version_case {
    std::vector<std::string> tokens;
    std::optional<int> status;
    std::string out;
    std::string errors;
  };
  // --version is acted on only after the whole command line has been parsed, so the misspelled
  // option behind "log" wins with status 2. Given after "log" it is unknown, because that level
  // does not have it.
  const std::vector<version_case> cases = {
      {{"--version"}, 0, "tool 2.0\n", ""},
      // An error on the command line comes first.
      {{"--version", "log", "--bogus"},
       2,
       "",
       "tool: unknown option bogus (command line argument 3)\n" + log_usage},
      {{"--version", "log"}, 0, "tool 2.0\n", ""},
      {{"log", "--version"},
       2,
       "",
       "tool: unknown option version (command line argument 2)\n" + log_usage},
  };
  for (const version_case& each : cases) {
    SCOPED_TRACE(testing::PrintToString(each.tokens));
    const outcome result = run(each.tokens, po::program("tool").version("2.0"));
    EXPECT_EQ(result.status, each.status);
    EXPECT_EQ(result.out, each.out);
    EXPECT_EQ(result.errors, each.errors);
  }
  // Help wins over the version.
  EXPECT_EQ(run({"--version", "--help"}, po::program("tool").version("2.0")).out.substr(0, 28),
            "usage: tool [-h] [--version]");
  // Without version() there is no --version.
  const outcome without = run({"--version"});
  // The option is then treated like any other unknown name, with its position and the top usage
  // line.
  EXPECT_EQ(without.status, 2);
  EXPECT_EQ(without.errors, "tool: unknown option version (command line argument 1)\n" + top_usage);
}

// The usage line printed under an error is that of the deepest level reached when it occurred.
TEST_F(tool_program, errors_report_the_usage_line_of_their_level) {
  struct error_case {
    std::vector<std::string> tokens;
    std::string errors;
  };
  // An abbreviated command is accepted only if it is unique: "c" fits "clone" and "commit" and is
  // refused. A word that fits nothing gets the closest command of its own level as a suggestion,
  // so "adx" after "remote" suggests "add". Required values given by position are called arguments
  // and named by their placeholder, the others are called options. For "-n many" the position is
  // that of -n, and in "clone a b" the third word is the first one too many.
  const std::vector<error_case> cases = {
      {{}, "tool: a command is required (one of: clone, commit, log, remote)\n" + top_usage},
      {{"-v"}, "tool: a command is required (one of: clone, commit, log, remote)\n" + top_usage},
      {{"remote", "-v"},
       "tool: a command is required (one of: add, remove)\n"
       "usage: tool remote [-h] [-v] COMMAND [ARGS]...\n"},
      {{"clne", "x"},
       "tool: unknown command 'clne' (command line argument 1); did you mean 'clone'?\n" +
           top_usage},
      {{"c"},
       "tool: ambiguous option c: could be 'clone' or 'commit' (command line argument 1)\n" +
           top_usage},
      {{"remote", "adx"},
       "tool: unknown command 'adx' (command line argument 2); did you mean 'add'?\n"
       "usage: tool remote [-h] [-v] COMMAND [ARGS]...\n"},
      {{"clone"}, "tool: missing required argument 'URL'\n" + clone_usage},
      {{"remote", "add", "origin"},
       "tool: missing required argument 'URL'\n"
       "usage: tool remote add [-h] [-f] NAME URL\n"},
      {{"commit"},
       "tool: missing required option '--message'\n"
       "usage: tool commit [-h] -m MSG [--amend]\n"},
      // Suggestions come from the level and the levels above it: clone's
      // --depth is no suggestion for log.
      {{"log", "--dpeth"}, "tool: unknown option dpeth (command line argument 2)\n" + log_usage},
      {{"log", "--onelnie"},
       "tool: unknown option onelnie (command line argument 2); did you mean '--oneline'?\n" +
           log_usage},
      {{"log", "--verbsoe"},
       "tool: unknown option verbsoe (command line argument 2); did you mean '--verbose'?\n" +
           log_usage},
      {{"log", "-n", "many"},
       "tool: in option 'max-count': invalid option value 'many' (command line argument 2)\n" +
           log_usage},
      {{"clone", "a", "b"},
       "tool: too many positional options (command line argument 3)\n" + clone_usage},
  };
  for (const error_case& each : cases) {
    SCOPED_TRACE(testing::PrintToString(each.tokens));
    const outcome result = run(each.tokens);
    // Status, silence on the normal stream and the full error text are checked together, so help
    // or a version on the wrong stream would be noticed.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.errors, each.errors);
  }
}

TEST_F(tool_program, values_of_every_level) {
  // "-vv" counts as two, and an empty status means that the run goes on.
  EXPECT_EQ(run({"-vv", "cl", "https://x", "--depth", "3"}).status, std::nullopt);
  // The command is recorded by its full name even though the alias was typed, so a program can
  // compare against one spelling.
  EXPECT_EQ(values.command, std::vector<std::string>{"clone"});
  EXPECT_EQ(values.global["verbose"].as<unsigned>(), 2u);
  // Nothing in this run sets git-dir, so the value is the declared default.
  EXPECT_EQ(values.global["git-dir"].as<std::string>(), ".git");
  EXPECT_EQ(values.command_options["url"].as<std::string>(), "https://x");
  EXPECT_EQ(values.command_options["depth"].as<int>(), 3);

  // The values of a command between the top and the last are there too, the
  // last command's winning for a name both declare.
  EXPECT_EQ(run({"remote", "-v", "add", "-f", "origin", "https://o"}).status, std::nullopt);
  EXPECT_EQ(values.command, (std::vector<std::string>{"remote", "add"}));
  EXPECT_TRUE(values.command_options["verbose"].as<bool>());
  EXPECT_TRUE(values.command_options["fetch"].as<bool>());
  EXPECT_EQ(values.command_options["name"].as<std::string>(), "origin");

  // With optional_command() a level with commands may be left without one.
  const outcome optional = run({"-v"}, po::program("tool").optional_command());
  EXPECT_EQ(optional.status, std::nullopt);
  EXPECT_TRUE(values.command.empty());
  // The usage line puts the command in brackets as well, so the text agrees with what is accepted.
  EXPECT_EQ(run({"--bogus"}, po::program("tool").optional_command()).errors,
            "tool: unknown option bogus (command line argument 1)\n"
            "usage: tool [-h] [-v]... [--git-dir DIR] [COMMAND [ARGS]...]\n");
}

// The command line wins over the environment, which wins over the file,
// which wins over the default.
TEST_F(tool_program, sources_in_order) {
  const scoped_directory directory;
  const std::string config = directory.write("toolrc", "git-dir = from-file\n");
  struct source_case {
    std::vector<std::string> tokens;
    const char* environment;  // ARGVANE_PROGRAM_TEST_DIR, or null
    bool with_file;
    std::string git_dir;
  };
  // Each row takes away the strongest source of the one before, so the value falls back from the
  // command line to the environment, the file and at last the default.
  const std::vector<source_case> cases = {
      {{"--git-dir", "given", "log"}, "from-environment", true, "given"},
      {{"log"}, "from-environment", true, "from-environment"},
      {{"log"}, nullptr, true, "from-file"},
      {{"log"}, nullptr, false, ".git"},
  };
  for (const source_case& each : cases) {
    SCOPED_TRACE(each.git_dir);
    // The variable is held in an optional inside the loop, so it ends with its row; the third row
    // depends on it being gone.
    std::optional<argvane_test::scoped_variable> variable;
    if (each.environment != nullptr) variable.emplace("ARGVANE_PROGRAM_TEST_DIR", each.environment);
    po::program with("tool");
    if (each.with_file) with.config_file(config);
    EXPECT_EQ(run(each.tokens, with).status, std::nullopt);
    EXPECT_EQ(values.global["git-dir"].as<std::string>(), each.git_dir);
  }
  // The prefixed variables, for the global options only.
  const argvane_test::scoped_variable verbose("TOOLTEST_VERBOSE", "1");
  // "oneline" belongs to "log" and not to the top level, so this variable must be passed over
  // without an error.
  const argvane_test::scoped_variable stranger("TOOLTEST_ONELINE", "true");
  EXPECT_EQ(run({"log"}, po::program("tool").environment("TOOLTEST_")).status, std::nullopt);
  EXPECT_EQ(values.global["verbose"].as<unsigned>(), 1u);
  EXPECT_FALSE(values.command_options["oneline"].as<bool>());
  // A missing file is read only when it must be.
  const std::string nowhere = directory.write("", "") + "/missing.cfg";
  // An optional file that does not exist is passed over; the same path given as required is an
  // error with the top usage line.
  EXPECT_EQ(run({"log"}, po::program("tool").config_file(nowhere)).status, std::nullopt);
  EXPECT_EQ(run({"log"}, po::program("tool").required_config_file(nowhere)).errors,
            "tool: cannot open config file '" + nowhere + "'\n" + top_usage);
}

// Keys that begin with a command's name belong to that command, at every
// depth of the path given; keys of commands not on the path are checked.
TEST_F(tool_program, config_file_sections_follow_the_commands) {
  const scoped_directory directory;
  // A section name becomes the beginning of its keys, so "[remote.add]" with "fetch" is the option
  // "fetch" of the command "remote add". The clone depth is not a number, which must not matter as
  // long as "clone" is not run.
  const std::string config =
      directory.write("toolrc",
                      "verbose = 1\n[log]\noneline = yes\nmax-count = 3\n[remote]\nverbose = true\n"
                      "[remote.add]\nfetch = true\n[clone]\ndepth = not-read\n");
  // One program object serves several runs, because run() of the fixture works on a copy.
  const po::program with = po::program("tool").config_file(config);
  EXPECT_EQ(run({"log", "-n", "5"}, with).status, std::nullopt);
  EXPECT_EQ(values.global["verbose"].as<unsigned>(), 1u);
  EXPECT_TRUE(values.command_options["oneline"].as<bool>());
  EXPECT_EQ(values.command_options["max-count"].as<int>(), 5);
  EXPECT_EQ(values.command_options["oneline"].origin(), po::value_origin::config_file(config, 3));

  EXPECT_EQ(run({"remote", "add", "o", "u"}, with).status, std::nullopt);
  // Both sections on the path count: "fetch" comes from "[remote.add]" and "verbose" from
  // "[remote]".
  EXPECT_TRUE(values.command_options["fetch"].as<bool>());
  EXPECT_TRUE(values.command_options["verbose"].as<bool>());
  // "oneline" was in the file, but its command is not on the path, so it is absent here, default
  // included.
  EXPECT_EQ(values.command_options.count("oneline"), 0u);
  // remote.add is not on the path remote remove: checked, not stored.
  EXPECT_EQ(run({"remote", "remove", "o"}, with).status, std::nullopt);
  EXPECT_EQ(values.command_options.count("fetch"), 0u);

  struct bad_key_case {
    std::string text;
    std::string errors;
  };
  // Each row runs "remote remove", so the first two sections are off the path. Their key names are
  // still checked, and the error shows the usage line of the command the section names. In the
  // last row the section is on the path, so the value itself is read and refused.
  const std::vector<bad_key_case> cases = {
      {"[log]\nonelin = yes\n",
       "unknown option log.onelin (FILE:2); did you mean 'log.oneline'?\n" + log_usage},
      {"[remote.add]\nfecth = 1\n",
       "unknown option remote.add.fecth (FILE:2); did you mean 'remote.add.fetch'?\n"
       "usage: tool remote add [-h] [-f] NAME URL\n"},
      {"gitdir = x\n", "unknown option gitdir (FILE:1); did you mean 'git-dir'?\n" + top_usage},
      {"[remote]\nverbose = maybe\n",
       "in option 'verbose': 'maybe' doesn't look like a bool value. (FILE:2)\n"
       "usage: tool remote [-h] [-v] COMMAND [ARGS]...\n"},
  };
  for (const bad_key_case& each : cases) {
    SCOPED_TRACE(each.text);
    // The same file name is overwritten for each row, since opening it for writing discards the
    // old text.
    const std::string file = directory.write("bad", each.text);
    std::string expected = "tool: " + each.errors;
    // "FILE" in the table is a placeholder for the path, which is known only at run time; it
    // occurs once per row, so one replacement is enough.
    expected.replace(expected.find("FILE"), 4, file);
    const outcome result = run({"remote", "remove", "o"}, po::program("tool").config_file(file));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, expected);
  }
}

// "[log]" with "file" yields the key "log.file", which can be read in two ways: as the global
// option of that name or as "file" of the command "log". The global reading has to win, even when
// that command is the one being run.
TEST(program_test, a_key_a_global_option_declares_whole_stays_global) {
  const scoped_directory directory;
  po::command_set commands("tool");
  commands.options().add_options()("log.file", po::value<std::string>(), "the log file");
  commands.add_subcommand("log", "").options().add_options()("file", po::value<std::string>(),
                                                             "a file");
  const std::string config = directory.write("toolrc", "[log]\nfile = global.txt\n");
  const char* argv[] = {"tool", "log"};
  po::command_values values;
  EXPECT_EQ(po::program().config_file(config).run(2, argv, commands, values), std::nullopt);
  EXPECT_EQ(values.global["log.file"].as<std::string>(), "global.txt");
  // The value must not turn up a second time under the command.
  EXPECT_EQ(values.command_options.count("file"), 0u);
}

TEST_F(tool_program, response_files_through_run) {
  const scoped_directory directory;
  const std::string arguments = directory.write("args.rsp", "clone\nhttps://x\n--depth\nmany\n");
  const outcome failed = run({"-v", "@" + arguments}, po::program("tool").response_files());
  EXPECT_EQ(failed.errors, "tool: in option 'depth': invalid option value 'many' (" + arguments +
                               ":3)\n" + clone_usage);
  // One line may hold several arguments, separated by spaces.
  const std::string good = directory.write("good.rsp", "log -n 4\n");
  EXPECT_EQ(run({"@" + good, "--oneline"}, po::program("tool").response_files()).status,
            std::nullopt);
  EXPECT_EQ(values.command_options["max-count"].as<int>(), 4);
  // A value from a response file keeps that file and its line as its origin.
  EXPECT_EQ(values.command_options["max-count"].origin(), po::value_origin::command_line(good, 1));
  // The response file counts as one argument however much it contains, so --oneline is still
  // number 2.
  EXPECT_EQ(values.command_options["oneline"].origin(), po::value_origin::command_line(2));
  // Without response_files() the argument is a command name.
  EXPECT_EQ(run({"@" + good}).status, 2);
}

TEST(program_test, global_options_anywhere_through_run) {
  po::command_set commands("tool");
  // The setting returns the command set, so the declaration can follow in the same chain.
  commands.global_options_anywhere().options().add_options()("verbose,v", po::count_switch(),
                                                             "say more");
  commands.add_subcommand("log", "").options().add_options()("oneline", "one line");
  // Both -v stand behind the command, one on each side of its own option, and neither is declared
  // by "log".
  const char* argv[] = {"tool", "log", "-v", "--oneline", "-v"};
  po::command_values values;
  EXPECT_EQ(po::program().run(5, argv, commands, values), std::nullopt);
  // The two occurrences add up in the global map and do not land among the command's values.
  EXPECT_EQ(values.global["verbose"].as<unsigned>(), 2u);
  EXPECT_EQ(values.command_options.count("oneline"), 1u);
}

// A flat program: help with an "Arguments:" section, the version, missing
// arguments, the environment.
// Every level's warnings, the top one first, once every source is read; the
// run goes on, or reports the error that follows.
TEST_F(tool_program, warnings_of_every_level_go_to_the_error_stream) {
  // A second global option, deprecated and read from the file below, gives the top level a warning
  // of its own.
  commands.options().add_options()("dir", po::value<std::string>()->deprecated("use --git-dir"),
                                   "");
  // An empty deprecation text leaves out the colon and the advice behind the warning, and
  // negatable() is what makes "--no-force" acceptable.
  commands.add_subcommand("push", "send")
      .options()
      .add_options()("force", po::bool_switch()->deprecated("")->negatable(), "")(
          "to", po::value<std::string>()->required(), "");
  const scoped_directory directory;
  const std::string config = directory.write("toolrc", "dir = /from/file\n");
  const outcome given =
      run({"push", "--no-force", "--to", "x"}, po::program("tool").config_file(config));
  EXPECT_EQ(given.status, std::nullopt);
  // The file is a weaker source than the command line, yet its warning comes first, because the
  // order goes by level and "dir" belongs to the top. The negated form is reported under the
  // declared name "--force".
  EXPECT_EQ(given.errors,
            "tool: warning: option '--dir' is deprecated: use --git-dir (" + config +
                ":1)\n"
                "tool: warning: option '--force' is deprecated (command line argument 2)\n");
  const outcome failed = run({"push", "--force"}, po::program("tool"));
  EXPECT_EQ(failed.status, 2);
  // The missing --to does not suppress the warning before it. The usage line leaves the deprecated
  // --force out.
  EXPECT_EQ(failed.errors,
            "tool: warning: option '--force' is deprecated (command line argument 2)\n"
            "tool: missing required option '--to'\n"
            "usage: tool push [-h] --to arg\n");
  // Help ends the run without the warning, just as it does without a complaint about the missing
  // --to.
  EXPECT_EQ(run({"push", "--force", "-h"}, po::program("tool")).errors, "");
}

// A positional name that two options declare makes the usage line
// ambiguous: the error is reported, with the usage line left out, and the
// status is 2, as for every other error.
TEST(program_test, an_error_in_the_usage_line_is_reported_without_it) {
  // The collection accepts two options of the same name; the clash shows up only when something
  // looks the name up, as the usage line does for its positional.
  po::options_description options("Options");
  options.add_options()                             //
      ("help", "show this help")                    //
      ("file", po::value<std::string>(), "a file")  //
      ("file", po::value<std::string>(), "another file");
  po::positional_options_description positional;
  positional.add("file", -1);
  const char* argv[] = {"tool", "--help"};
  std::ostringstream out;
  std::ostringstream errors;
  po::variables_map map;
  // The request for help fails while its usage line is being made, so the error replaces it and
  // the status is 2 instead of 0.
  EXPECT_EQ(po::program().streams(out, errors).run(2, argv, options, positional, map), 2);
  // Nothing was printed before the failure, so the reader does not get half a help text.
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(errors.str(), "tool: ambiguous option file: could be '--file' or '--file'\n");
  std::ostringstream captured_out;
  std::ostringstream captured_errors;
  // handle_command_line() writes to the global streams, so the same check needs them redirected.
  std::streambuf* const saved_out = std::cout.rdbuf(captured_out.rdbuf());
  std::streambuf* const saved_errors = std::cerr.rdbuf(captured_errors.rdbuf());
  po::variables_map handled;
  std::optional<int> status;
  // The status is assigned inside the macro, which also catches an exception, so the buffers below
  // are restored in either case.
  EXPECT_NO_THROW(status = po::handle_command_line(2, argv, options, positional, handled));
  std::cout.rdbuf(saved_out);
  std::cerr.rdbuf(saved_errors);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(captured_out.str(), "");
  EXPECT_EQ(captured_errors.str(), "tool: ambiguous option file: could be '--file' or '--file'\n");
}

TEST(program_test, a_flat_program) {
  po::options_description options("Options");
  options.add_options()                                                                    //
      ("level,l", po::value<int>()->value_name("N")->set_default(1), "how hard")           //
      ("input", po::value<std::string>()->value_name("FILE")->required(), "what to read")  //
      ("rest", po::value<std::vector<std::string>>(), "more files");
  po::positional_options_description positional;
  // The first word goes to "input" and whatever follows to "rest", whose count is unlimited.
  positional.add("input", 1).add("rest", -1);
  // Each call has a map and streams of its own, so an input file given in one run cannot satisfy
  // the requirement in the next.
  const auto run = [&](std::vector<const char*> arguments, po::program with, std::string& out,
                       std::string& errors) {
    std::ostringstream out_stream;
    std::ostringstream error_stream;
    po::variables_map map;
    const std::optional<int> status =
        with.streams(out_stream, error_stream)
            .run(static_cast<int>(arguments.size()), arguments.data(), options, positional, map);
    out = out_stream.str();
    errors = error_stream.str();
    return status;
  };
  std::string out;
  std::string errors;
  // FILE is the placeholder set for "input"; "rest" has none and appears as its own name in
  // capitals, with dots because it repeats.
  const std::string flat_usage = "usage: flat [-h] [--version] [-l N] FILE REST...\n";
  // The required input is missing, which help overrides here just as it does in a program with
  // commands.
  EXPECT_EQ(run({"./flat", "--help"}, po::program().version("1.0"), out, errors), 0);
  EXPECT_EQ(out, flat_usage +
                     "\n"
                     "Options:\n"
                     "  -h [ --help ]         show this help and exit\n"
                     "  --version             print the version and exit\n"
                     "  -l [ --level ] N (=1) how hard\n"
                     "\n"
                     "Arguments:\n"
                     "  FILE                  what to read\n"
                     "  REST...               more files\n");
  // The version is printed without the input file too, with the name taken from the last part of
  // "./flat".
  EXPECT_EQ(run({"./flat", "--version"}, po::program().version("1.0"), out, errors), 0);
  EXPECT_EQ(out, "flat 1.0\n");
  // With neither help nor version asked for, the missing input is an error, reported by its
  // placeholder.
  EXPECT_EQ(run({"./flat"}, po::program().version("1.0"), out, errors), 2);
  EXPECT_EQ(errors, "flat: missing required argument 'FILE'\n" + flat_usage);
  const argvane_test::scoped_variable level("FLATTEST_LEVEL", "x");
  // The command line is complete; the failure comes from the environment, where "x" is not a
  // number, and the message names the variable in place of an argument position.
  EXPECT_EQ(run({"./flat", "in.txt"}, po::program().environment("FLATTEST_"), out, errors), 2);
  EXPECT_EQ(errors,
            "flat: in option 'level': invalid option value 'x' (environment variable "
            "FLATTEST_LEVEL)\n"
            "usage: flat [-h] [-l N] FILE REST...\n");
  // Other exceptions pass through.
  po::options_description throwing;
  // The callback throws a type that is not one of the library's errors, and it does so when the
  // values are handed out after parsing.
  throwing.add_options()("fail", po::value<int>()->set_notify_callback([](const int&) {
    throw std::runtime_error("callback failed");
  }),
                         "");
  const char* failing[] = {"tool", "--fail", "1"};
  po::variables_map map;
  // The exception reaches the caller instead of becoming status 2, so the caller has to handle
  // exceptions from its own callbacks.
  EXPECT_THROW(po::program().run(3, failing, throwing, map), std::runtime_error);
}

}  // namespace
