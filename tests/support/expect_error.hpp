// Test helper: run an action and check that it throws exactly one exception
// type with exactly one what() text, and, where a test needs it, the fields
// that exception carries.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <typeinfo>
#include <utility>

namespace argvane_test {

// Checks that `action` throws an exception whose dynamic type is `type` and
// whose what() is `what`.
template <class Action>
void expect_error(Action&& action, const std::type_info& type, const std::string& what) {
  try {
    std::forward<Action>(action)();
  } catch (const std::exception& thrown) {
    EXPECT_EQ(typeid(thrown), type) << typeid(thrown).name() << ": " << thrown.what();
    EXPECT_EQ(thrown.what(), what);
    return;
  }
  ADD_FAILURE() << "nothing thrown, expected: " << what;
}

// The same with the type as a template argument:
//   expect_error<unknown_option>([&] { ... }, "unknown option x");
template <class Exception, class Action>
void expect_error(Action&& action, const std::string& what) {
  expect_error(std::forward<Action>(action), typeid(Exception), what);
}

// The same, and then, when the type is right, `inspect` checks the fields
// the exception carries, seen as an `Exception` (the thrown type itself or
// a base of it):
//   expect_error<invalid_syntax>([&] { ... }, "no value given in 'x ='",
//                                [](const invalid_syntax& thrown) { ... });
//   expect_error<error>([&] { ... }, typeid(unknown_option), "unknown option x",
//                       [](const error& thrown) { ... });
template <class Exception, class Action, class Inspect>
void expect_error(Action&& action, const std::type_info& type, const std::string& what,
                  Inspect&& inspect) {
  try {
    std::forward<Action>(action)();
  } catch (const std::exception& thrown) {
    EXPECT_EQ(typeid(thrown), type) << typeid(thrown).name() << ": " << thrown.what();
    EXPECT_EQ(thrown.what(), what);
    const auto* seen = dynamic_cast<const Exception*>(&thrown);
    EXPECT_NE(seen, nullptr) << typeid(thrown).name();
    if (typeid(thrown) == type && seen != nullptr) std::forward<Inspect>(inspect)(*seen);
    return;
  }
  ADD_FAILURE() << "nothing thrown, expected: " << what;
}

template <class Exception, class Action, class Inspect>
void expect_error(Action&& action, const std::string& what, Inspect&& inspect) {
  expect_error<Exception>(std::forward<Action>(action), typeid(Exception), what,
                          std::forward<Inspect>(inspect));
}

}  // namespace argvane_test
