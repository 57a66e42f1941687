// The command-line engine: `detail::cmdline` offers every token to an ordered
// list of style parsers, completes the records they return (canonical key,
// following value tokens) and turns tokens no parser takes into positional
// records. The program-facing fronts of parsers.hpp are built on it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "zorvat/argvane/command_line_style.hpp"
#include "zorvat/argvane/export.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/types.hpp"

namespace zorvat::argvane {

class option_description;
class options_description;
class positional_options_description;

namespace detail {

// Parses one command line. Configure it, then call run(); the
// descriptions it is given are not owned and must stay alive and unchanged
// while run() executes. Used by one thread at a time.
//   cmdline engine(argc, argv);
//   engine.set_options_description(desc);
//   std::vector<option> records = engine.run();
class ARGVANE_API cmdline {
 public:
  // All tokens, in order; the second form takes them over without copying.
  explicit cmdline(const std::vector<std::string>& tokens);
  explicit cmdline(std::vector<std::string>&& tokens);
  // argv[1] .. argv[argc - 1]; argc <= 0 or a null argv gives no tokens, and
  // a null entry ends the list early.
  cmdline(int argc, const char* const* argv);

  // Selects `style` (0: common_style) after check_style has accepted it; a
  // rejected style leaves the previous one in force.
  void style(int style);
  // Throws invalid_command_line_style when `style` asks for long or short
  // options but allows them no parameters, or asks for short options
  // without saying how they are written.
  void check_style(int style) const;
  // Keeps records of unknown names (marked is_unregistered) instead of
  // throwing unknown_option. Cannot be undone.
  void allow_unregistered();
  void set_options_description(const options_description& description);
  // Without one, positional records stay unnamed.
  void set_positional_options(const positional_options_description& positional);
  // A hook asked about every token before the built-in parsers; empty removes it.
  void set_additional_parser(single_token_hook hook);
  // A style parser tried on every token before everything else; empty removes it.
  void extra_style_parser(token_list_parser parser);
  // Makes run() stop at the first token that would become a positional
  // record, leaving it and every token after it unparsed, in order, in
  // remaining_arguments(); a "--" met before it is consumed and stops run()
  // as well, leaving every token after it. Cannot be undone.
  void stop_at_first_positional();

  // For a caller that reads one command line in steps and changes the
  // options between runs (the parser of command sets): a run that the stop
  // rule ends leaves the rest where it is, in the run's own token list, so
  // that each run costs the tokens it reads and none of those after it.
  // The rest is then reached through the members below, and
  // remaining_arguments() holds none of it. Not for use with a custom style
  // parser. Cannot be undone.
  void keep_rest_in_place();
  // Turns the stop rule on or off for the runs that follow.
  void set_stop_at_first_positional(bool stop);
  // Whether tokens are left to parse.
  bool has_rest() const;
  // The argument number of the first token left (see run()).
  int first_rest_argument() const;
  // Takes the first token left out of the engine; there must be one.
  std::string take_first_of_rest();

  // Parses the remaining tokens: one record per option occurrence and per
  // positional token, in command-line order. Names are canonical keys;
  // positional records are numbered and, with a positional description,
  // named. Each record's origin is command_line(n), n the number of the
  // token it was made from (1 for the first token given, counting on across
  // runs), unless a custom style parser gave it another; the errors of the
  // engine carry the origin of the token being read. Throws unknown_option, ambiguous_option,
  // invalid_command_line_syntax and too_many_positional_options_error, and
  // passes the extensions' exceptions on; after a throw the tokens already
  // consumed stay removed. Linear in the number of tokens unless a custom
  // style parser is set, which must be shown the whole rest at every token.
  // Without one, a token a record takes whole (a positional token, a value
  // that follows its option) stays in the engine's copy of the tokens, which
  // the records then share, instead of being moved into a block of its own.
  std::vector<basic_option<char>> run();

  // Completes one record: looks its name up (a record with an empty name is
  // positional and left alone), replaces the name with the canonical key and
  // moves value tokens from the front of `rest` as the option's value
  // semantic allows. Throws unknown_option, or invalid_command_line_syntax
  // value_missing (too few tokens) or value_surplus (a value for an option
  // that takes none), with `rest` unchanged.
  void finish_option(basic_option<char>& record, std::vector<std::string>& rest);

  // The style parsers. Each looks at the first of `tokens` and either
  // declines (no records, list unchanged) or returns its records and removes
  // that one token. An empty list is declined.
  //   "--name=value" / "--name": a long option
  std::vector<basic_option<char>> parse_long_option(std::vector<std::string>& tokens);
  //   "--": every token after it becomes a positional record
  std::vector<basic_option<char>> parse_terminator(std::vector<std::string>& tokens);
  //   "-x", "-xvalue", "-abc" (grouping switches): short options
  std::vector<basic_option<char>> parse_short_option(std::vector<std::string>& tokens);
  //   "/x", "/xvalue": a short option written with a slash
  std::vector<basic_option<char>> parse_dos_option(std::vector<std::string>& tokens);
  //   "-name=value" (or "/name" with short_with_slash): a declared long
  //   option written with one dash, rewritten in place to "--name=value"
  std::vector<basic_option<char>> parse_disguised_long_option(std::vector<std::string>& tokens);
  //   whatever the single-token hook accepts
  std::vector<basic_option<char>> handle_additional_parser(std::vector<std::string>& tokens);

  // The tokens not parsed yet, for inspection between runs (not while run()
  // executes): all of them before the first run, none after a successful
  // one (but those the stop rule left), and after a throw the ones the
  // failed run had not consumed.
  const std::vector<std::string>& remaining_arguments() const { return arguments; }

 private:
  // The unparsed tail of a token list.
  struct token_cursor;
  // A style parser: appends the records of the first remaining token to
  // `records` and consumes that token, or appends nothing and leaves it.
  using cursor_parser = void (cmdline::*)(token_cursor& rest,
                                          std::vector<basic_option<char>>& records);

  // The style parsers of one run, in the order they are tried.
  struct parser_list;

  void init(std::vector<std::string> tokens);
  void end_run(token_cursor& rest) noexcept;

  parser_list build_parser_list() const;
  void parse_first_token(const parser_list& parsers, token_cursor& rest,
                         std::vector<basic_option<char>>& result);
  void add_positional_or_stop(token_cursor& rest, std::vector<basic_option<char>>& result,
                              int argument);
  void finish_records(std::vector<basic_option<char>>& result, std::size_t first_new,
                      token_cursor& rest);
  void finish_option_at(basic_option<char>& record, token_cursor& rest);
  std::vector<basic_option<char>> apply_to_front(std::vector<std::string>& tokens,
                                                 cursor_parser parser);

  void custom_style_parser_at(token_cursor& rest, std::vector<basic_option<char>>& records);
  void long_option_at(token_cursor& rest, std::vector<basic_option<char>>& records);
  void terminator_at(token_cursor& rest, std::vector<basic_option<char>>& records);
  void short_option_at(token_cursor& rest, std::vector<basic_option<char>>& records);
  void dos_option_at(token_cursor& rest, std::vector<basic_option<char>>& records);
  void disguised_long_option_at(token_cursor& rest, std::vector<basic_option<char>>& records);
  void additional_parser_at(token_cursor& rest, std::vector<basic_option<char>>& records);

  const option_description* find_option(const std::string& name, bool prefix_allowed) const;
  bool prefix_matching() const;
  bool is_number_argument(const std::string& token) const;

  // The token list a stopped run left its rest in, under
  // keep_rest_in_place(), and the place of the first token left. Copying an
  // engine copies the rest; moving it moves the list.
  struct kept_rest {
    token_store<char>* store = nullptr;
    std::size_t next = 0;

    kept_rest() = default;
    kept_rest(const kept_rest& other);
    kept_rest(kept_rest&& other) noexcept;
    kept_rest& operator=(kept_rest other) noexcept;
    ~kept_rest();
  };

  std::vector<std::string> arguments;
  kept_rest kept;
  bool rest_in_place = false;
  // The argument number of arguments[0] (or of the first token of the kept
  // rest): 1, plus the tokens earlier runs consumed.
  int first_argument;
  int style_flags;
  bool unregistered_allowed;
  const options_description* declared_options;
  const positional_options_description* positional_names;
  single_token_hook additional_hook;
  token_list_parser custom_style_parser;
  // The copy of custom_style_parser that one run() calls; each run starts
  // from the parser as it was set.
  token_list_parser running_custom_parser;
  // stop_at_first_positional() was called; the current run() has stopped.
  bool stop_at_positional = false;
  bool stopped = false;
};

}  // namespace detail
}  // namespace zorvat::argvane
