// Many threads at once: the first uses of the library's function-local
// statics, parsing against one shared description, conversions through the
// shared UTF-8 facet, and help printed from one collection. Every thread
// waits at a start line until all are ready, so the first uses overlap.
// Run under ThreadSanitizer (preset tsan) to find data races.
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "zorvat/argvane.hpp"

namespace zorvat::argvane {
namespace {

// Each test builds its shared objects on the main thread, lets several threads use them at once,
// and checks the outcome after the join. A thread writes only to the slot of a result vector that
// its index selects, so the tests need no lock of their own and a race report points at the
// library. Four of the tests go through run_together, which lines the threads up first; the one on
// what() starts its readers directly and relies on many rounds for overlap. An exception that
// leaves a thread's body ends the whole process through std::terminate, so bodies catch the errors
// they expect.
constexpr std::size_t thread_count = 16;

// Runs body(index) on thread_count threads that all start together.
void run_together(const std::function<void(std::size_t)>& body) {
  // Counts down from thread_count; the thread that brings it to zero releases the others, which
  // spin until then.
  std::atomic<std::size_t> waiting{thread_count};
  std::vector<std::thread> threads;
  threads.reserve(thread_count);
  for (std::size_t index = 0; index < thread_count; ++index) {
    // index is copied because the loop changes it while threads run. The counter and body are
    // captured by reference, which holds because this function joins every thread before it
    // returns.
    threads.emplace_back([&, index] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      body(index);
    });
  }
  // The join also makes everything the threads wrote visible to the caller, which can then read
  // the result slots without atomics.
  for (std::thread& thread : threads) thread.join();
}

// This test must be the first of its program to touch the three statics;
// ctest runs every test in a process of its own, so it is.
TEST(threads_test, function_local_statics_are_created_once_when_first_used_together) {
  std::vector<const variable_value*> empty_values(thread_count);
  std::vector<const std::string*> narrow_empties(thread_count);
  std::vector<const std::wstring*> wide_empties(thread_count);
  // int, not bool: std::vector<bool> packs its elements into shared words, so writes to
  // neighbouring slots would themselves be a data race.
  std::vector<int> switches_true(thread_count, 0);
  run_together([&](std::size_t index) {
    const variables_map map;
    // The map is destroyed when the body ends, yet the address is dereferenced after the join.
    // That works only because a missing name yields a static value that belongs to no map.
    empty_values[index] = &map["never declared"];

    any narrow_holder;
    // The null bool pointer only carries the target type for overload selection. An empty token
    // list is expected to store true, as for a switch given without a value.
    validate(narrow_holder, std::vector<std::string>{}, static_cast<bool*>(nullptr), 0);
    any wide_holder;
    validate(wide_holder, std::vector<std::wstring>{}, static_cast<bool*>(nullptr), 0);
    switches_true[index] =
        std::any_cast<bool>(narrow_holder) && std::any_cast<bool>(wide_holder) ? 1 : 0;

    // The argument vector is gone at the end of this statement, so the address kept must be that
    // of the static empty string, never of something inside the argument.
    narrow_empties[index] = &validators::get_single_string(std::vector<std::string>{}, true);
    wide_empties[index] = &validators::get_single_string(std::vector<std::wstring>{}, true);
  });
  for (std::size_t index = 0; index < thread_count; ++index) {
    SCOPED_TRACE(index);
    // Equal addresses show that all threads saw one object; two constructions at different
    // addresses would differ here.
    EXPECT_EQ(empty_values[index], empty_values[0]);
    EXPECT_TRUE(empty_values[index]->is_empty());
    EXPECT_FALSE(empty_values[index]->is_defaulted());
    EXPECT_EQ(narrow_empties[index], narrow_empties[0]);
    EXPECT_TRUE(narrow_empties[index]->empty());
    EXPECT_EQ(wide_empties[index], wide_empties[0]);
    EXPECT_TRUE(wide_empties[index]->empty());
    EXPECT_TRUE(switches_true[index]);
  }
}

// What one thread read from its own command line and configuration text.
struct parse_outcome {
  int level = 0;
  bool verbose = false;
  std::vector<std::string> inputs;
  std::string colour;
  // A type_info object lives until the program ends, so this pointer outlasts the exception; the
  // message has to be copied.
  const std::type_info* error_type = nullptr;  // null: nothing thrown
  std::string error_text;
};

TEST(threads_test, threads_parse_against_one_shared_description) {
  options_description shared("shared");
  shared.add_options()                                               //
      ("verbose,v", bool_switch())                                   //
      ("level,l", value<int>()->set_default(1))                      //
      ("input", value<std::vector<std::string>>()->set_composing())  //
      ("colour", value<std::string>()->set_default("grey"))          //
      ("plugin.*", new untyped_value());
  positional_options_description positional;
  positional.add("input", -1);

  std::vector<parse_outcome> outcomes(thread_count);
  run_together([&](std::size_t index) {
    parse_outcome& outcome = outcomes[index];
    const std::string number = std::to_string(index);
    // Thread 5 parses --level=5 in5 --input more5 and succeeds. Thread 6 also gets -v and
    // --no-such-option, so it must fail while its neighbours succeed against the same description.
    std::vector<std::string> tokens{"--level=" + number, "in" + number, "--input", "more" + number};
    if (index % 2 == 0) tokens.emplace_back("-v");
    if (index % 3 == 0) tokens.emplace_back("--no-such-option");
    try {
      variables_map map;
      store(command_line_parser(tokens).options(shared).positional(positional).run(), map);
      std::istringstream config("colour = c" + number + "\ninput = cfg\n[plugin]\nname = p\n");
      // The second store adds to the first: for thread 5 the colour default grey gives way to c5,
      // and the composing input grows from in5, more5 to in5, more5, cfg.
      store(parse_config_file(config, shared), map);
      notify(map);
      outcome.level = map["level"].as<int>();
      outcome.verbose = map["verbose"].as<bool>();
      outcome.inputs = map["input"].as<std::vector<std::string>>();
      outcome.colour = map["colour"].as<std::string>();
    } catch (const error& failure) {
      // typeid on the reference gives the dynamic type, so unknown_option is recorded although the
      // handler names its base.
      outcome.error_type = &typeid(failure);
      outcome.error_text = failure.what();
    }
  });
  for (std::size_t index = 0; index < thread_count; ++index) {
    SCOPED_TRACE(index);
    const parse_outcome& outcome = outcomes[index];
    const std::string number = std::to_string(index);
    if (index % 3 == 0) {
      // ASSERT, not EXPECT: it leaves the test before the next line would dereference a null
      // pointer.
      ASSERT_NE(outcome.error_type, nullptr);
      EXPECT_EQ(*outcome.error_type, typeid(unknown_option));
      EXPECT_EQ(outcome.error_text, "unknown option no-such-option");
      continue;
    }
    EXPECT_EQ(outcome.error_type, nullptr) << outcome.error_text;
    EXPECT_EQ(outcome.level, static_cast<int>(index));
    EXPECT_EQ(outcome.verbose, index % 2 == 0);
    EXPECT_EQ(outcome.inputs, (std::vector<std::string>{"in" + number, "more" + number, "cfg"}));
    EXPECT_EQ(outcome.colour, "c" + number);
  }
}

TEST(threads_test, threads_convert_through_the_shared_utf8_facet) {
  std::vector<int> mismatches(thread_count, 0);
  run_together([&](std::size_t index) {
    for (std::size_t round = 0; round < 200; ++round) {
      // Characters of one to six bytes, different in every thread and round.
      const std::wstring text{static_cast<wchar_t>(0x41 + index), static_cast<wchar_t>(0xE9),
                              static_cast<wchar_t>(0x20AC + round),
                              static_cast<wchar_t>(0x10000 + index * 1000 + round),
                              static_cast<wchar_t>(0x7FFFFFFF - round)};
      const std::string utf8 = to_utf8(text);
      // The encoded lengths add up to 16 bytes. The offsets stay small enough that each character
      // keeps its length: the third, for example, runs only from 0x20AC to 0x2173, all three bytes
      // long.
      if (from_utf8(utf8) != text || utf8.size() != 1 + 2 + 3 + 4 + 6) ++mismatches[index];
    }
    // 0xC3 opens a two-byte sequence that never continues, so the conversion must throw; reaching
    // the increment after it counts as a mismatch.
    try {
      (void)from_utf8("\xC3");
      ++mismatches[index];
    } catch (const std::logic_error& failure) {
      // The handler also accepts classes derived from std::logic_error, so the exact type is
      // compared as well.
      if (typeid(failure) != typeid(std::logic_error) ||
          std::string(failure.what()) != "character conversion failed") {
        ++mismatches[index];
      }
    }
  });
  for (std::size_t index = 0; index < thread_count; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(mismatches[index], 0);
  }
}

TEST(threads_test, threads_print_one_collection_to_their_own_streams) {
  options_description help("Allowed options", 50);
  help.add_options()("help,h", "produce help message")(
      "include-path,I", new untyped_value(),
      "directories searched for included files, in the order in which they are given")(
      "mode", value<std::string>()->set_default("fast"),
      "one of:\nfast: \tquick run\nslow: \tfull run");
  options_description advanced("Advanced");
  advanced.add_options()("threads,j", value<int>(), "number of worker threads");
  help.add(advanced);

  std::vector<std::string> printed(thread_count);
  run_together([&](std::size_t index) {
    std::ostringstream out;
    out << help;
    printed[index] = out.str();
  });
  // Printed only after the threads have finished, so that their output is the first made from this
  // collection and anything set up on first printing is set up under contention.
  std::ostringstream expected;
  help.print(expected);
  for (std::size_t index = 0; index < thread_count; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(printed[index], expected.str());
  }
}

// One exception object read by several threads, as when it is shared
// through a std::shared_future or logged by two handlers.
TEST(threads_test, threads_read_what_of_one_validation_error) {
  invalid_option_value shared_error(std::string("12x"));
  // The last change to the exception comes before any reader starts; from here on it is only read.
  shared_error.set_option_name("level");
  const std::string expected = "in option 'level': invalid option value '12x'";
  constexpr std::size_t reader_count = 8;
  std::vector<int> mismatches(reader_count, 0);
  std::vector<std::thread> readers;
  for (std::size_t reader = 0; reader < reader_count; ++reader) {
    readers.emplace_back([&, reader] {
      const std::exception& as_exception = shared_error;
      for (int round = 0; round < 1000; ++round) {
        // Comparing with a std::string compares the characters, not the pointer that what()
        // returns.
        if (as_exception.what() != expected) ++mismatches[reader];
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(mismatches, std::vector<int>(reader_count, 0));
}

// A collection derives its option list and name index on first use; the
// first uses here come from every thread at once, on the collection and on
// a copy each thread makes.
TEST(threads_test, threads_make_the_first_lookups_of_one_collection_together) {
  options_description shared("shared");
  std::vector<std::string> names;
  for (int index = 1000; index < 1200; ++index) {
    // Counting from 1000 and dropping the first digit keeps the leading zeros: 1007 becomes 007.
    // With equal lengths, no name is a prefix of another.
    names.push_back("option-" + std::to_string(index).substr(1));  // option-000 to option-199
  }
  for (const std::string& name : names) shared.add_options()(name.c_str(), "");
  options_description group("group");
  group.add_options()("grouped,g", "")("wild.*", "");
  shared.add(group);

  std::vector<int> mismatches(thread_count, 0);
  run_together([&](int index) {
    // The copy is taken while other threads may be making the first lookups on shared, so copying
    // has to tolerate that too.
    const options_description copy(shared);
    const std::vector<const options_description*> looked_up_ones = {&shared, &copy};
    for (const options_description* looked_up : looked_up_ones) {
      const auto& listed = looked_up->options();
      int& wrong = mismatches[static_cast<std::size_t>(index)];
      const auto count_if = [&wrong](bool mismatch) {
        if (mismatch) ++wrong;
      };
      // The two extra entries are those of the group, which follow the 200 names: grouped at index
      // 200 and wild.* at 201.
      count_if(listed.size() != names.size() + 2);
      // Each thread starts at its own index and steps by 7, so first lookups ask for different
      // names; threads 0 to 6 together cover all 200.
      for (auto at = static_cast<std::size_t>(index); at < names.size(); at += 7) {
        // Compares addresses, so the lookup must return the very object listed at that position in
        // the same collection.
        count_if(looked_up->find_nothrow(names[at], false) != listed[at].get());
        count_if(looked_up->find_nothrow(names[at], true) != listed[at].get());
      }
      count_if(&looked_up->find("-g", false) != listed[names.size()].get());
      // A name matched by a pattern must come back as the name asked for, not as wild.*.
      count_if(looked_up->find("wild.x", false).key("wild.x") != "wild.x");
      count_if(looked_up->find_nothrow("option-x", true) != nullptr);
      // option-01 begins several names and equals none, so an approximate lookup must throw
      // instead of picking one.
      try {
        looked_up->find("option-01", true);
        ++wrong;
      } catch (const ambiguous_option& failure) {
        count_if(failure.alternative_keys != std::vector<std::string>{"option-010", "option-011"});
        count_if(std::string(failure.what()) != "ambiguous option option-01");
      }
    }
  });
  for (std::size_t index = 0; index < mismatches.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(mismatches[index], 0);
  }
}

// A rename makes the tables of every collection that holds the option stale;
// the first lookups after it, which make them again, come from every thread
// at once, while each thread also makes, uses and drops copies (which enter
// and leave the options' lists of indexes).
TEST(threads_test, threads_make_the_first_lookups_after_a_rename_together) {
  options_description group("group");
  group.add_options()("before,b", "")("other", "");
  options_description shared("shared");
  shared.add_options()("own", "");
  shared.add(group);
  ASSERT_NE(shared.find_nothrow("before", false), nullptr);
  group.options()[0]->set_name("after,a");

  std::vector<int> mismatches(thread_count, 0);
  run_together([&](std::size_t index) {
    int& wrong = mismatches[index];
    for (int round = 0; round < 20; ++round) {
      const options_description copy(shared);
      const std::vector<const options_description*> looked_up_ones = {&shared, &copy, &group};
      for (const options_description* looked_up : looked_up_ones) {
        if (looked_up->find_nothrow("before", true) != nullptr) ++wrong;
        if (looked_up->find_nothrow("-b", false) != nullptr) ++wrong;
        if (&looked_up->find("af", true) != group.options()[0].get()) ++wrong;
        if (&looked_up->find("-a", false) != group.options()[0].get()) ++wrong;
      }
    }
  });
  EXPECT_EQ(mismatches, std::vector<int>(thread_count, 0));
}

}  // namespace
}  // namespace zorvat::argvane
