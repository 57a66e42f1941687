// Test helper: a directory of its own for the files a test writes, named
// after the running test and removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace argvane_test {

class scoped_directory {
 public:
  // A new directory "<prefix><test name>_<seed>" in the temporary directory.
  explicit scoped_directory(const std::string& prefix)
      : directory_path(std::filesystem::temp_directory_path() /
                       (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                        "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()))) {
    std::filesystem::create_directories(directory_path);
  }
  ~scoped_directory() { std::filesystem::remove_all(directory_path); }
  scoped_directory(const scoped_directory&) = delete;
  scoped_directory& operator=(const scoped_directory&) = delete;

  const std::filesystem::path& path() const { return directory_path; }

 private:
  std::filesystem::path directory_path;
};

}  // namespace argvane_test
