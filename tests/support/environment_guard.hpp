// Test helpers that change the process environment for their lifetime and
// put it back afterwards: one variable (scoped_variable) or the whole array
// behind `environ` (scoped_environ). Shared by the tests and the fuzz
// targets; needs no test framework.
#pragma once

#include <unistd.h>  // environ

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

namespace argvane_test {

// Sets one variable for the guard's lifetime and removes it afterwards.
// Throws std::runtime_error when the variable cannot be set.
class scoped_variable {
 public:
  scoped_variable(std::string name, const std::string& value) : variable_name(std::move(name)) {
    if (setenv(variable_name.c_str(), value.c_str(), 1) != 0) {
      throw std::runtime_error("cannot set the environment variable " + variable_name);
    }
  }
  ~scoped_variable() { unsetenv(variable_name.c_str()); }
  scoped_variable(const scoped_variable&) = delete;
  scoped_variable& operator=(const scoped_variable&) = delete;

 private:
  std::string variable_name;
};

// Points `environ` at `replacement` (null allowed: no array at all, as
// clearenv() may leave it) for the guard's lifetime; nothing may call setenv
// while it is in place.
class scoped_environ {
 public:
  explicit scoped_environ(char** replacement) : saved_environ(environ) { environ = replacement; }
  ~scoped_environ() { environ = saved_environ; }
  scoped_environ(const scoped_environ&) = delete;
  scoped_environ& operator=(const scoped_environ&) = delete;

 private:
  char** saved_environ;
};

}  // namespace argvane_test
