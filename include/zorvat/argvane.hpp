/// \file
/// argvane: declare a program's options, read them from the command line,
/// configuration files and the environment, store them into one map, and
/// print a help text. This header includes every public header.
#pragma once

/// \namespace zorvat
/// argvane's outer namespace, which holds the text conversions between wide
/// strings, UTF-8 and 8-bit encodings.

/// \namespace zorvat::argvane
/// Everything else of argvane: declarations, parsers, storage, help, errors.

#include "zorvat/argvane/command_line_style.hpp"
#include "zorvat/argvane/completion.hpp"
#include "zorvat/argvane/config_writer.hpp"
#include "zorvat/argvane/convert.hpp"
#include "zorvat/argvane/detail/cmdline.hpp"
#include "zorvat/argvane/diagnostics.hpp"
#include "zorvat/argvane/documentation.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/lexical_cast.hpp"
#include "zorvat/argvane/options_description.hpp"
#include "zorvat/argvane/origin.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/parsers.hpp"
#include "zorvat/argvane/positional_options.hpp"
#include "zorvat/argvane/program.hpp"
#include "zorvat/argvane/response_files.hpp"
#include "zorvat/argvane/subcommand.hpp"
#include "zorvat/argvane/terminal.hpp"
#include "zorvat/argvane/token_list.hpp"
#include "zorvat/argvane/toml.hpp"
#include "zorvat/argvane/typed_value.hpp"
#include "zorvat/argvane/types.hpp"
#include "zorvat/argvane/usage.hpp"
#include "zorvat/argvane/validators.hpp"
#include "zorvat/argvane/value_kind.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"
#include "zorvat/argvane/version.hpp"
