#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include <SDL_image.h>

#include "engine/render/rgb_image.h"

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

/// A PNG file as written: its pixels when it is 8-bit RGB without alpha, nothing otherwise
/// (or when it cannot be read).
inline std::optional<engine::RgbImage> ReadRgbPng(const std::filesystem::path& file) {
  SDL_Surface* s = IMG_Load(file.string().c_str());
  if (!s) return std::nullopt;
  std::optional<engine::RgbImage> out;
  if (s->format->format == SDL_PIXELFORMAT_RGB24) {
    engine::RgbImage image;
    image.width = s->w;
    image.height = s->h;
    image.pixels.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 3);
    for (int y = 0; y < s->h; ++y) {
      const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
      std::copy(row, row + s->w * 3,
                image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * s->w * 3);
    }
    out = std::move(image);
  }
  SDL_FreeSurface(s);
  return out;
}

/// Makes `path` a character device like the null device (1, 3): a private stand-in for
/// /dev/null that a test may watch without touching the real one. False where nodes cannot be
/// made (no privilege).
inline bool MakeNullDevice(const std::filesystem::path& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

}  // namespace vorlix_test
