// How one store() call hands the tokens of its records to the semantics
// (private to the library): parsed from the records, or given to the
// semantics when the caller gives the records up, a run of records joined
// for a semantic that takes them at once, and kept for the entries whose
// values are written back from their tokens. The parse again of a
// last-wins record is defined in store/record_tokens.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "records/token_list_access.hpp"
#include "store/storage_access.hpp"
#include "zorvat/argvane/errors.hpp"
#include "zorvat/argvane/parsed_options.hpp"
#include "zorvat/argvane/value_semantic.hpp"
#include "zorvat/argvane/variables_map.hpp"

namespace zorvat::argvane::detail {

// Adds the tokens of `record` to those the entry's value was made from.
inline void keep_tokens(variable_value& entry, const basic_option<char>& record) {
  std::vector<std::string>& tokens = storage_access::tokens(entry);
  for (const std::string& token : record.value_tokens) tokens.push_back(token);
}

class record_tokens {
 public:
  // `movable` is `parsed` again when the caller gives them up; `utf8` says
  // the tokens are UTF-8.
  record_tokens(const std::vector<basic_option<char>>& parsed,
                std::vector<basic_option<char>>* movable, bool utf8)
      : records(parsed), movable_records(movable), utf8_tokens(utf8) {}

  // Lets `semantic` parse record `index` (and those joined to it) into
  // `holder`: their tokens, given to it when the records are given up. A
  // validation_error leaves with the option's name set, as the same object.
  // When the holder was empty, whatever a failed parse wrote into it is
  // dropped: it is no value, and the entry stays empty.
  void parse(const value_semantic& semantic, any& holder, std::size_t index) {
    const basic_option<char>& record = records[index];
    const bool holder_was_empty = !holder.has_value();
    try {
      if (movable_records != nullptr) {
        semantic.parse_tokens(holder, (*movable_records)[index].value_tokens, utf8_tokens);
      } else {
        semantic.parse(holder, token_list_access::as_vector(record.value_tokens, scratch_tokens),
                       utf8_tokens);
      }
    } catch (validation_error& failure) {
      if (holder_was_empty) holder.reset();
      failure.set_option_name(record.option_key);
      throw;
    } catch (...) {
      if (holder_was_empty) holder.reset();
      throw;
    }
  }

  // Parses record `index` into `entry` in place of the value an earlier
  // record gave it, and gives it the record's origin (and tokens, when
  // `keeps` says the entry keeps them); on a throw the entry keeps its value.
  void parse_again(variable_value& entry, const value_semantic& semantic, bool keeps,
                   std::size_t index);

  // Whether record `index` and those after it of its key may go to
  // `semantic` at once (the records are given up, and it joins them).
  bool joins(const value_semantic& semantic) const {
    return movable_records != nullptr && semantic.joins_occurrences(utf8_tokens);
  }
  // Joins to the given-up tokens of record `index` those of the records
  // after it that share its key, as long as its list can take them without
  // moving a token (a positional list taken from a command line); returns
  // the index of the first record not joined.
  std::size_t join_run(std::size_t index) {
    const std::string& key = records[index].option_key;
    token_list& tokens = (*movable_records)[index].value_tokens;
    std::size_t next = index + 1;
    while (next < records.size() && records[next].option_key == key &&
           token_list_access::join(tokens, (*movable_records)[next].value_tokens)) {
      ++next;
    }
    return next;
  }
  // Gives the records after `index`, up to `end`, back the tokens join_run()
  // joined to those of record `index`.
  void split_run(std::size_t index, std::size_t end) noexcept {
    for (std::size_t next = end - 1; next > index; --next) {
      token_list_access::split_last((*movable_records)[index].value_tokens,
                                    (*movable_records)[next].value_tokens);
    }
  }

 private:
  const std::vector<basic_option<char>>& records;
  std::vector<basic_option<char>>* movable_records;
  bool utf8_tokens;
  // The tokens of a record whose list keeps no vector, as parse() reads them.
  std::vector<std::string> scratch_tokens;
};

}  // namespace zorvat::argvane::detail
