// Test helper: value types of a program's own, for the tests that read and
// write values of types the library does not know.
#pragma once

#include <istream>
#include <ostream>

namespace argvane_test {

// A program type read and written as "x,y".
struct point {
  int x = 0;
  int y = 0;
  friend std::istream& operator>>(std::istream& in, point& value) {
    char comma = 0;
    in >> value.x >> comma >> value.y;
    if (comma != ',') in.setstate(std::ios::failbit);
    return in;
  }
  friend std::ostream& operator<<(std::ostream& out, const point& value) {
    return out << value.x << ',' << value.y;
  }
};

// A program type that can be read but not written.
struct opaque {
  friend std::istream& operator>>(std::istream& in, opaque& /*value*/) { return in; }
};

}  // namespace argvane_test
