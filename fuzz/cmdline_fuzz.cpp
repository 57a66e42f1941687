// Fuzzes the command-line engine and the public fronts built on it, then
// store() and notify() of their records.
// Input layout (little-endian):
//   byte 0      flags: 1 positional description, 2 unknown options kept,
//               4 single-token hook, 8 custom style parser, 16 argc/argv
//               constructor, 32 style from four bytes (any int); bits 6-7
//               the public front compared with the engine: 0 none,
//               1 command_line_parser, 2 parse_command_line (style and hook
//               only), 3 wcommand_line_parser
//   style       four bytes (flag 32), else two bytes masked to 0..4095
//               (0 selects the common style)
//   2 bytes     which of the declarations below exist, one bit each
//   1 byte      number of positional entries n (mod 4), then n pairs of
//               bytes: name index, count (mod 6, minus 2; -1 is unlimited)
//   the rest    the tokens, split at NUL bytes. For wcommand_line_parser each
//               token is decoded from UTF-8 when it is valid UTF-8, else its
//               bytes are widened, a 0xFE byte to 0x800000FE, a value above
//               0x7FFFFFFF that has no UTF-8 form; the engine then reads the
//               UTF-8 form of those wide tokens (cut at a NUL character with
//               argc/argv).
// A front must give the engine's records, or fail as the engine (or the
// engine's style check) fails; the wide front adds the records' tokens
// decoded from UTF-8, or fails with "character conversion failed" when one
// of them is not UTF-8, and a wide front given a token with a value above
// 0x7FFFFFFF fails with "character conversion failed" as it is built,
// before any setting or run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "fuzz_support.hpp"
#include "zorvat/argvane.hpp"

namespace po = zorvat::argvane;
using argvane_fuzz::check;
using argvane_fuzz::documented_outcome;
using argvane_fuzz::observe;
using argvane_fuzz::outcome;

namespace {

using semantic_pointer = const po::value_semantic*;

struct declaration {
  const char* name;
  semantic_pointer (*make_semantic)();
};

// Each declaration is present when its bit of the input's mask is set.
// "verb"/"verbose", "help"/"help-me" and "o"/"-o" collide under prefix
// matching; "D*", "plugin.*" and "*" are wildcards.
const declaration declarations[] = {
    {"help,h", []() -> semantic_pointer { return new po::untyped_value(true); }},
    {"verbose,v", []() -> semantic_pointer { return po::bool_switch(); }},
    {"verb", []() -> semantic_pointer { return new po::untyped_value(); }},
    {"output,o", []() -> semantic_pointer { return new po::untyped_value(); }},
    {"level,l", []() -> semantic_pointer { return po::value<int>()->set_default(1); }},
    {"include,I",
     []() -> semantic_pointer {
       return po::value<std::vector<std::string>>()->set_composing()->set_many_tokens();
     }},
    {",a", []() -> semantic_pointer { return new po::untyped_value(true); }},
    {",b", []() -> semantic_pointer { return po::bool_switch(); }},
    {",x", []() -> semantic_pointer { return po::value<std::string>(); }},
    {"D*", []() -> semantic_pointer { return new po::untyped_value(); }},
    {"plugin.*", []() -> semantic_pointer { return po::value<std::string>()->set_default("d"); }},
    {"help-me", []() -> semantic_pointer { return new po::untyped_value(true); }},
    {"o", []() -> semantic_pointer { return po::value<double>(); }},
    {"count,c", []() -> semantic_pointer { return po::value<unsigned>(); }},
    {"many",
     []() -> semantic_pointer {
       return po::value<std::vector<int>>()->set_many_tokens()->set_no_tokens();
     }},
    {"*", []() -> semantic_pointer { return new po::untyped_value(); }},
};

const char* const positional_names[] = {"include", "output", "level", "undeclared", "Dpos", ""};

po::positional_options_description make_positional(argvane_fuzz::byte_reader& input) {
  po::positional_options_description positional;
  const int entries = input.small(0, 3);
  for (int entry = 0; entry < entries; ++entry) {
    const char* name = positional_names[input.byte() % std::size(positional_names)];
    positional.add(name, input.small(-2, 3));
  }
  return positional;
}

// "+value" -> ("include", value); "@name" -> (name, ""); else declined.
std::pair<std::string, std::string> fuzz_hook(const std::string& token) {
  if (!token.empty() && token[0] == '+') return {"include", token.substr(1)};
  if (!token.empty() && token[0] == '@') return {token.substr(1), ""};
  return {};
}

// "%key=a,b,c" -> one record key with the tokens a, b, c, consuming the
// token; "%%" -> a record for "help" without consuming anything.
std::vector<po::option> fuzz_style_parser(std::vector<std::string>& tokens) {
  if (tokens.empty() || tokens[0].empty() || tokens[0][0] != '%') return {};
  po::option record;
  if (tokens[0] == "%%") {
    record.option_key = "help";
    return {record};
  }
  const std::string body = tokens[0].substr(1);
  const std::size_t equals = body.find('=');
  record.option_key = body.substr(0, equals);
  if (equals != std::string::npos) {
    std::size_t start = equals + 1;
    for (;;) {
      const std::size_t comma = body.find(',', start);
      record.value_tokens.push_back(body.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  tokens.erase(tokens.begin());
  return {record};
}

// Positional records are numbered 0, 1, 2, ... in order and, with a
// positional description, named by it; no record is unregistered unless
// that was allowed. Without the custom style parser, which may return an
// unnamed record with several tokens, each positional record holds one token.
void check_records(const std::vector<po::option>& records, bool unregistered_allowed,
                   bool custom_records, const po::positional_options_description* positional) {
  int next_position = 0;
  for (const po::option& record : records) {
    check(unregistered_allowed || !record.is_unregistered, "unregistered record not allowed");
    if (record.position == -1) continue;
    check(record.position == next_position++, "positions are consecutive");
    check(custom_records || record.value_tokens.size() == 1,
          "a positional record holds its one token");
    if (positional != nullptr) {
      check(record.option_key ==
                positional->name_for_position(static_cast<unsigned>(record.position)),
            "positional record named by the description");
    } else {
      check(record.option_key.empty(), "positional record without description stays unnamed");
    }
  }
}

// The indices of "verbose,v", "level,l" and "include,I" above.
constexpr unsigned verbose_bit = 1;
constexpr unsigned level_bit = 4;
constexpr unsigned include_bit = 5;

// After a successful store every named record has an entry, a declared
// "level" holds an int (given, or its default), and declared options hold
// the types their semantics make.
void check_stored(const std::vector<po::option>& records, unsigned declared_mask,
                  const po::variables_map& map) {
  const auto declared = [declared_mask](unsigned bit) { return (declared_mask >> bit & 1u) != 0; };
  for (const po::option& record : records) {
    check(record.option_key.empty() || map.count(record.option_key) == 1,
          "every named record has an entry");
  }
  if (declared(level_bit)) {
    check(map.count("level") == 1, "a declared level is given or defaulted");
    (void)map["level"].as<int>();
  }
  if (declared(include_bit) && map.count("include") == 1) {
    (void)map["include"].as<std::vector<std::string>>();
  }
  if (declared(verbose_bit) && map.count("verbose") == 1) (void)map["verbose"].as<bool>();
}

// Stores the result narrow and, through a wide copy, as UTF-8; then
// notifies. Failed stores are followed by notify all the same.
void store_and_notify(const po::parsed_options& parsed, unsigned declared_mask) {
  po::variables_map narrow_map;
  if (documented_outcome([&] { po::store(parsed, narrow_map); })) {
    check_stored(parsed.records, declared_mask, narrow_map);
  }
  documented_outcome([&] { po::notify(narrow_map); });
  documented_outcome([&] {
    const po::wparsed_options wide(parsed);
    po::variables_map wide_map;
    documented_outcome([&] { po::store(wide, wide_map); });
    po::notify(wide_map);
  });
}

void store_and_notify(const po::wparsed_options& parsed, unsigned declared_mask) {
  po::variables_map map;
  if (documented_outcome([&] { po::store(parsed, map); })) {
    check_stored(parsed.utf8_copy.records, declared_mask, map);
  }
  documented_outcome([&] { po::notify(map); });
}

// What the harness hands the engine, and the fronts the same way.
struct settings {
  const po::options_description* description;
  const po::positional_options_description* positional;  // null: none
  int style;
  bool unregistered_allowed;
  bool use_hook;
  bool use_style_parser;
  bool from_argv;
  unsigned declared_mask;
};

// How the engine ended: its style check, its run and the records of the run.
struct engine_result {
  outcome style;
  outcome run;
  std::vector<po::option> records;
};

// A front fails as the style check failed (it rejects the style when it is
// set, before the run), else as the run ended.
const outcome& expected_front_outcome(const engine_result& engine) {
  return engine.style.succeeded ? engine.run : engine.style;
}

template <class Parser>
void configure(Parser& parser, const settings& given) {
  parser.options(*given.description).style(given.style);
  if (given.positional != nullptr) parser.positional(*given.positional);
  if (given.unregistered_allowed) parser.allow_unregistered();
  if (given.use_hook) parser.extra_parser(fuzz_hook);
  if (given.use_style_parser) parser.extra_style_parser(fuzz_style_parser);
}

void check_command_line_parser(const std::vector<std::string>& tokens,
                               const std::vector<const char*>& argv, const settings& given,
                               const engine_result& engine) {
  po::parsed_options parsed(nullptr);
  const outcome actual = observe([&] {
    po::command_line_parser parser =
        given.from_argv ? po::command_line_parser(static_cast<int>(argv.size() - 1), argv.data())
                        : po::command_line_parser(tokens);
    configure(parser, given);
    parsed = parser.run();
  });
  check(actual == expected_front_outcome(engine), "command_line_parser ends as the engine does");
  if (!actual.succeeded) return;
  check(argvane_fuzz::same_records(parsed.records, engine.records),
        "command_line_parser gives the engine's records");
  check(parsed.source_description == given.description,
        "command_line_parser's result refers to the description");
  store_and_notify(parsed, given.declared_mask);
}

// parse_command_line offers only the style and the hook, so its reference is
// an engine of its own with just those.
void check_parse_command_line(const std::vector<std::string>& tokens,
                              const std::vector<const char*>& argv, const settings& given) {
  po::detail::cmdline reference(tokens);
  std::vector<po::option> expected_records;
  outcome expected = observe([&] { reference.style(given.style); });
  if (expected.succeeded) {
    reference.set_options_description(*given.description);
    if (given.use_hook) reference.set_additional_parser(fuzz_hook);
    expected = observe([&] { expected_records = reference.run(); });
  }
  po::parsed_options parsed(nullptr);
  const outcome actual = observe([&] {
    parsed = po::parse_command_line(
        static_cast<int>(argv.size() - 1), argv.data(), *given.description, given.style,
        given.use_hook ? po::single_token_hook(fuzz_hook) : po::single_token_hook());
  });
  check(actual == expected, "parse_command_line ends as the engine does");
  if (!actual.succeeded) return;
  check(argvane_fuzz::same_records(parsed.records, expected_records),
        "parse_command_line gives the engine's records");
  check(parsed.source_description == given.description,
        "parse_command_line's result refers to the description");
  store_and_notify(parsed, given.declared_mask);
}

// The engine's records with their tokens decoded from UTF-8, or the
// conversion failure of the first token that is not UTF-8.
outcome decoded_records(const std::vector<po::option>& records, std::vector<po::woption>& decoded) {
  return observe([&] {
    for (const po::option& record : records) {
      po::woption& wide = decoded.emplace_back();
      wide.option_key = record.option_key;
      wide.position = record.position;
      wide.is_unregistered = record.is_unregistered;
      for (const std::string& token : record.value_tokens) {
        wide.value_tokens.push_back(zorvat::from_utf8(token));
      }
    }
  });
}

// The outcome of a conversion that fails: the wide front's for a token
// without a UTF-8 form.
outcome conversion_failure() {
  outcome failed;
  failed.succeeded = false;
  failed.type = typeid(std::logic_error).name();
  failed.message = "character conversion failed";
  return failed;
}

// `unencodable`: a wide token holds a value without a UTF-8 form, so the
// front fails as it is built and the engine's result does not matter.
void check_wide_parser(const std::vector<std::wstring>& wide_tokens, bool unencodable,
                       const settings& given, const engine_result& engine) {
  std::vector<po::woption> expected_records;
  outcome expected = unencodable ? conversion_failure() : expected_front_outcome(engine);
  if (expected.succeeded) expected = decoded_records(engine.records, expected_records);

  std::vector<const wchar_t*> wide_argv{L"program"};
  for (const std::wstring& token : wide_tokens) wide_argv.push_back(token.c_str());
  wide_argv.push_back(nullptr);
  po::wparsed_options parsed{po::parsed_options(nullptr)};
  const outcome actual = observe([&] {
    po::wcommand_line_parser parser =
        given.from_argv
            ? po::wcommand_line_parser(static_cast<int>(wide_argv.size() - 1), wide_argv.data())
            : po::wcommand_line_parser(wide_tokens);
    configure(parser, given);
    parsed = parser.run();
  });
  check(actual == expected, "wcommand_line_parser ends as the engine and the decoding do");
  if (!actual.succeeded) return;
  check(argvane_fuzz::same_records(parsed.records, expected_records),
        "wcommand_line_parser gives the engine's records, decoded");
  check(argvane_fuzz::same_records(parsed.utf8_copy.records, engine.records),
        "wcommand_line_parser keeps the engine's records as its UTF-8 copy");
  check(parsed.source_description == given.description &&
            parsed.utf8_copy.source_description == given.description,
        "wcommand_line_parser's result refers to the description");
  store_and_notify(parsed, given.declared_mask);
}

enum class front { none, command_line_parser, parse_command_line, wide_parser };

bool has_utf8_form(wchar_t character) {
  return static_cast<std::uint32_t>(character) <= 0x7FFFFFFF;
}

// The wide token for the wide front: decoded from UTF-8 when the bytes are
// valid UTF-8, else each byte widened, 0xFE to 0x800000FE, which has no
// UTF-8 form.
std::wstring wide_token_of(const std::string& bytes) {
  try {
    return zorvat::from_utf8(bytes);
  } catch (const std::logic_error&) {
    std::wstring wide;
    for (const char character : bytes) {
      const auto byte = static_cast<unsigned char>(character);
      wide.push_back(byte == 0xFE ? static_cast<wchar_t>(0x800000FEu) : static_cast<wchar_t>(byte));
    }
    return wide;
  }
}

// The wide front's tokens, and the narrow tokens the engine reads for them:
// their UTF-8 form, or, for a token without one, its bytes as they are
// (`unencodable` is then set).
std::vector<std::wstring> wide_tokens_for(std::vector<std::string>& tokens, bool from_argv,
                                          bool& unencodable) {
  std::vector<std::wstring> wide_tokens;
  wide_tokens.reserve(tokens.size());
  for (std::string& token : tokens) {
    std::wstring wide = wide_token_of(token);
    if (from_argv) wide = argvane_fuzz::up_to_nul(wide);
    if (std::all_of(wide.begin(), wide.end(), has_utf8_form)) {
      token = zorvat::to_utf8(wide);
    } else {
      unencodable = true;
    }
    wide_tokens.push_back(std::move(wide));
  }
  return wide_tokens;
}

// Runs the engine with the settings, checking how it takes its tokens, what
// a run consumes and gives, and that a second run finds nothing new; with
// `store_records` the records are stored and notified as well.
engine_result run_engine(const std::vector<std::string>& tokens,
                         const std::vector<const char*>& argv, const settings& given,
                         bool store_records) {
  po::detail::cmdline engine =
      given.from_argv ? po::detail::cmdline(static_cast<int>(argv.size() - 1), argv.data())
                      : po::detail::cmdline(tokens);
  if (given.from_argv) {
    // A token with a NUL byte is cut there by the C string.
    std::vector<std::string> expected;
    expected.reserve(tokens.size());
    for (const std::string& token : tokens) expected.push_back(argvane_fuzz::up_to_nul(token));
    check(engine.remaining_arguments() == expected, "argv tokens are taken in order");
  } else {
    check(engine.remaining_arguments() == tokens, "token list is taken in order");
  }
  engine_result result;
  result.style = observe([&] { engine.style(given.style); });
  engine.set_options_description(*given.description);
  if (given.positional != nullptr) engine.set_positional_options(*given.positional);
  if (given.unregistered_allowed) engine.allow_unregistered();
  if (given.use_hook) engine.set_additional_parser(fuzz_hook);
  if (given.use_style_parser) engine.extra_style_parser(fuzz_style_parser);

  const std::size_t token_count = engine.remaining_arguments().size();
  result.run = observe([&] { result.records = engine.run(); });
  std::vector<po::option> again;
  if (!result.run.succeeded) {
    check(engine.remaining_arguments().size() <= token_count, "a failed run adds no tokens");
    documented_outcome([&] { again = engine.run(); });
    return result;
  }
  check(engine.remaining_arguments().empty(), "a successful run consumes every token");
  check_records(result.records, given.unregistered_allowed, given.use_style_parser,
                given.positional);
  if (store_records) {
    po::parsed_options parsed(given.description);
    parsed.records = result.records;
    store_and_notify(parsed, given.declared_mask);
  }
  check(documented_outcome([&] { again = engine.run(); }) && again.empty(),
        "a second run finds nothing left");
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  argvane_fuzz::byte_reader input(data, size);
  const unsigned flags = input.byte();
  const bool use_positional = (flags & 1u) != 0;
  const bool from_argv = (flags & 16u) != 0;
  const auto chosen_front = static_cast<front>(flags >> 6 & 3u);
  const int style = (flags & 32u) != 0
                        ? static_cast<int>(static_cast<std::uint32_t>(input.bytes(4)))
                        : static_cast<int>(input.bytes(2) & 0xFFFu);
  const auto declared_mask = static_cast<unsigned>(input.bytes(2));
  const po::positional_options_description positional = make_positional(input);
  std::vector<std::string> tokens = argvane_fuzz::split_at_nul(input.rest());
  bool unencodable = false;
  const std::vector<std::wstring> wide_tokens =
      chosen_front == front::wide_parser ? wide_tokens_for(tokens, from_argv, unencodable)
                                         : std::vector<std::wstring>();

  po::options_description description("fuzz");
  for (std::size_t index = 0; index < std::size(declarations); ++index) {
    if ((declared_mask >> index & 1u) == 0) continue;
    description.add_options()(declarations[index].name, declarations[index].make_semantic());
  }
  const settings given{&description,
                       use_positional ? &positional : nullptr,
                       style,
                       (flags & 2u) != 0,
                       (flags & 4u) != 0,
                       (flags & 8u) != 0,
                       from_argv,
                       declared_mask};

  std::vector<const char*> argv{"program"};
  for (const std::string& token : tokens) argv.push_back(token.c_str());
  argv.push_back(nullptr);
  // A front stores its own result, which holds the engine's records.
  const bool engine_stores =
      chosen_front == front::none || chosen_front == front::parse_command_line;
  const engine_result result = run_engine(tokens, argv, given, engine_stores);

  switch (chosen_front) {
    case front::command_line_parser:
      check_command_line_parser(tokens, argv, given, result);
      break;
    case front::parse_command_line:
      check_parse_command_line(tokens, argv, given);
      break;
    case front::wide_parser:
      check_wide_parser(wide_tokens, unencodable, given, result);
      break;
    case front::none:
      break;
  }
  return 0;
}
