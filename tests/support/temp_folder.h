#pragma once
// A fresh temporary folder for a test, removed with all it holds when the
// test ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace test_support {

class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    do {
      root_ = std::filesystem::temp_directory_path() / ("zv_test_" + std::to_string(random()));
    } while (!std::filesystem::create_directory(root_));
  }

  // Tests take write permission away from what they made; it comes back
  // first, so that everything can be removed.
  ~TempFolder() {
    std::error_code ignored;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    for (auto entry = std::filesystem::recursive_directory_iterator(root_, ignored);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
      std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(root_, ignored);
  }

  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return root_ / name; }

  // The full name of a file in the folder, as the runtime is given names.
  std::string path(const std::string& name) const { return (root_ / name).u8string(); }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }

  std::string read(const std::string& name) const {
    std::ifstream file(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  // Makes the folder the current one until the folder is removed.
  void enter() {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

// A test that works in a temporary folder of its own.
class TempFolderTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder_.path(name); }
  void write(const std::string& name, const std::string& bytes) const { folder_.write(name, bytes); }
  std::string read(const std::string& name) const { return folder_.read(name); }

  TempFolder folder_;
};

}  // namespace test_support
