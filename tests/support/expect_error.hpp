// Test helper: run an action and check that it throws exactly one exception
// type with exactly one what() text.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <typeinfo>

namespace argvane_test {

// Checks that `action` throws an exception whose dynamic type is `type` and
// whose what() is `what`.
template <class Action>
void expect_error(Action action, const std::type_info& type, const std::string& what) {
  try {
    action();
    ADD_FAILURE() << "nothing thrown, expected: " << what;
  } catch (const std::exception& thrown) {
    EXPECT_EQ(typeid(thrown), type) << typeid(thrown).name();
    EXPECT_EQ(thrown.what(), what);
  }
}

// The same with the type as a template argument:
// expect_error<unknown_option>([&] { ... }, "unknown option x").
template <class Exception, class Action>
void expect_error(Action action, const std::string& what) {
  expect_error(action, typeid(Exception), what);
}

}  // namespace argvane_test
