#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace vorlix_test {

/// A fresh folder for one test, named after it, removed afterwards with everything in it.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        "vorlix-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';  // parameterised tests have slashes in their names
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    ::chmod(path_.c_str(), 0755);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    std::filesystem::path p = path_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  static std::string Read(const std::filesystem::path& p) {
    std::stringstream s;
    s << std::ifstream(p, std::ios::binary).rdbuf();
    return s.str();
  }

  /// Every entry below the folder with its kind and size: equal listings mean nothing was made,
  /// removed, replaced or resized.
  std::map<std::string, std::string> Listing() const { return Listing(path_); }
  static std::map<std::string, std::string> Listing(const std::filesystem::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
      struct stat st {};
      ::lstat(e.path().c_str(), &st);
      out[std::filesystem::relative(e.path(), folder).string()] =
          std::to_string(st.st_mode & S_IFMT) + ":" +
          (S_ISREG(st.st_mode) ? std::to_string(st.st_size) : "-");
    }
    return out;
  }

 private:
  std::filesystem::path path_;
};

/// Makes `path` a character device like the null device (1, 3): a private stand-in for
/// /dev/null that a test may watch without touching the real one. False where nodes cannot be
/// made (no privilege).
inline bool MakeNullDevice(const std::filesystem::path& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

}  // namespace vorlix_test
