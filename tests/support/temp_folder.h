#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

namespace vorlix_test {

/// A fresh folder under the system's temporary folder, removed with everything in it when the
/// object goes (even when a test took its write permission away).
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlix_test_XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    if (path_.empty()) return;
    ::chmod(path_.c_str(), 0755);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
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

}  // namespace vorlix_test
