// CMDLINE-HELPER: the command-line engine goes here.
#pragma once
#include "zorvat/argvane/parsers.hpp"
