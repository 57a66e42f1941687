// Test helper: the records of a configuration or environment parse as plain
// (key, tokens) pairs, checking the fields those parsers never set.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "zorvat/argvane/parsed_options.hpp"

namespace argvane_test {

using token_list = std::vector<std::string>;
using record_list = std::vector<std::pair<std::string, token_list>>;

// Key and tokens of every record; position stays -1 and no record is marked
// unregistered.
inline record_list records_of(const zorvat::argvane::parsed_options& parsed) {
  record_list records;
  for (const zorvat::argvane::option& record : parsed.records) {
    EXPECT_EQ(record.position, -1) << record.option_key;
    EXPECT_FALSE(record.is_unregistered) << record.option_key;
    records.emplace_back(record.option_key, record.value_tokens);
  }
  return records;
}

}  // namespace argvane_test
