#include "engine/prefs/pref_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/pref_writer.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kFormat = 1;

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Why the parsed document is not a store file, or empty when it is one.
std::string ShapeProblem(const json& doc) {
  if (!doc.is_object()) return "the file is not a JSON object";
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer()) return "\"format\" is missing";
  if (format->get<long long>() != kFormat)
    return fmt::format("\"format\" is {}, not {}", format->dump(), kFormat);
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return "\"values\" is missing";
  for (auto& [key, v] : values->items()) {
    if (v.is_string()) continue;
    if (v.is_number_integer()) {
      long long n = v.get<long long>();
      if (n >= INT_MIN && n <= INT_MAX) continue;
    }
    return fmt::format("value of \"{}\" is neither a 32-bit integer nor a string", key);
  }
  return {};
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

PrefStore::PrefStore(fs::path file) : file_(std::move(file)) {
  Load();
}

std::optional<std::string> PrefStore::CheckUsable(const fs::path& file) {
  std::error_code ec;
  auto status = fs::status(file, ec);
  if (fs::is_directory(status)) return fmt::format("'{}' is a folder, not a file", file.string());
  if (fs::exists(status)) {
    if (::access(file.c_str(), R_OK) != 0)
      return fmt::format("'{}' cannot be read: {}", file.string(), std::strerror(errno));
    return std::nullopt;
  }
  // A missing file is fine as long as nothing in the way is a file where a folder must be.
  for (fs::path p = file.parent_path(); !p.empty(); p = p.parent_path()) {
    auto s = fs::status(p, ec);
    if (fs::exists(s)) {
      if (!fs::is_directory(s)) return fmt::format("'{}' is a file, not a folder", p.string());
      break;
    }
    if (p == p.parent_path()) break;
  }
  return std::nullopt;
}

void PrefStore::Load() {
  values_.clear();
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    Log::Info("preferences '{}' could not be opened ({}); starting from defaults", file_.string(),
              std::strerror(errno));
    return;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  in.close();
  json doc = json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
  std::string problem = doc.is_discarded() ? "it is not valid JSON" : ShapeProblem(doc);
  if (!problem.empty()) {
    // Never onto an earlier set-aside file (rename would replace it): a second unreadable
    // file within the same second gets a counter.
    const std::string stem = file_.string() + ".unreadable-" + Timestamp();
    fs::path aside = stem;
    for (int n = 2; fs::exists(aside, ec) && n <= 1000; ++n) aside = stem + "-" + std::to_string(n);
    if (!ec && fs::exists(aside, ec)) ec = std::make_error_code(std::errc::file_exists);
    if (!ec) fs::rename(file_, aside, ec);
    if (ec) {
      Log::Info(
          "preferences '{}' are unreadable ({}) and could not be moved aside ({}); starting "
          "from defaults",
          file_.string(), problem, ec.message());
    } else {
      setAside_ = aside;
      Log::Info("preferences '{}' are unreadable ({}); moved aside to '{}'; starting from defaults",
                file_.string(), problem, aside.string());
    }
    return;
  }
  for (auto& [key, v] : doc["values"].items()) {
    if (v.is_string())
      values_[key] = v.get<std::string>();
    else
      values_[key] = static_cast<int>(v.get<long long>());
  }
}

int PrefStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it != values_.end())
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(fallback);
}

void PrefStore::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
}

bool PrefStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void PrefStore::DeleteAll() {
  values_.clear();
}

bool PrefStore::Save() {
  if (file_.empty()) return true;  // a store in memory only has nowhere to go
  if (writer_) {
    PrefStore copy = *this;
    copy.writer_.reset();  // the copy is written here, on the writer's thread
    writer_->Queue(std::move(copy));
    return true;
  }
  json values = json::object();
  for (auto& [key, v] : values_) {
    if (auto* i = std::get_if<int>(&v))
      values[key] = *i;
    else
      values[key] = std::get<std::string>(v);
  }
  json doc = {{"format", kFormat}, {"values", values}};
  const std::string data = doc.dump(2) + "\n";

  auto failed = [&](std::string_view step, int err) {
    Log::Info("preferences not saved to '{}': {} failed: {}; the values stay in memory",
              file_.string(), step, std::strerror(err));
    return false;
  };
  std::error_code ec;
  fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
  fs::create_directories(folder, ec);
  if (ec) return failed("creating the folder", ec.value());

  fs::path temp = file_;
  temp += fmt::format(".tmp-{}", ::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failed("creating the temporary file", errno);
  if (!WriteAll(fd, data)) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return failed("writing", err);
  }
  if (::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return failed("flushing", err);
  }
  ::close(fd);
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return failed("replacing the file", err);
  }
  int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd >= 0) {
    ::fsync(dirfd);
    ::close(dirfd);
  }
  Log::Trace("preferences saved to '{}' ({} keys)", file_.string(), values_.size());
  return true;
}

void PrefStore::Flush() {
  if (writer_) writer_->Flush();
}

}  // namespace engine
