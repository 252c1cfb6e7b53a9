#include "engine/prefs/pref_store.h"

#include <climits>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/os/atomic_file.h"
#include "engine/os/os_driver.h"
#include "engine/os/read_file.h"
#include "engine/prefs/pref_writer.h"
#include "engine/prefs/stale_temporaries.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kFormat = 1;

// Why the parsed document is not a store file, or empty when it is one.
std::string ShapeProblem(const json& doc) {
  if (!doc.is_object()) return "the file is not a JSON object";
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_number_integer()) return "\"format\" is missing";
  if (!format->is_number_unsigned() || format->get<std::uint64_t>() != kFormat)
    return fmt::format("\"format\" is {}, not {}", format->dump(), kFormat);
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return "\"values\" is missing";
  for (auto& [key, v] : values->items()) {
    if (v.is_string()) continue;
    // An unsigned number is tested as one: read as signed, 2^64 - 1 would pass as -1.
    if (v.is_number_unsigned()) {
      if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)) continue;
    } else if (v.is_number_integer()) {
      const std::int64_t n = v.get<std::int64_t>();
      if (n >= INT_MIN && n <= INT_MAX) continue;
    }
    return fmt::format("value of \"{}\" is neither a 32-bit integer nor a string", key);
  }
  return {};
}

}  // namespace

PrefStore::PrefStore(fs::path file) : file_(std::move(file)) {
  Load();
}

Result<void> PrefStore::CheckUsable(const fs::path& file) {
  const std::string name = file.string();
  if (file.empty()) return Fail("no file name was given");
  if (!file.has_filename() || file.filename() == "." || file.filename() == "..")
    return Fail("'{}' names a folder, not a file", name);
  if (file.filename().string().size() > Os().longestReplaceableName())
    return Fail("the file name of '{}' is longer than the {} characters a store name may have",
                name, Os().longestReplaceableName());
  return Os().checkReplaceableFile(file, kMaxFileBytes, "a store");
}

Result<PrefStore::Values> PrefStore::Parse(std::string_view text) {
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  std::string why = doc.is_discarded() ? "it is not valid JSON" : ShapeProblem(doc);
  if (!why.empty()) return Fail(std::move(why));
  Values values;
  for (auto& [key, v] : doc["values"].items()) {
    if (v.is_string())
      values[key] = v.get<std::string>();
    else
      values[key] = static_cast<int>(v.get<std::int64_t>());
  }
  return values;
}

namespace {
// The file's text of `values`: indented for a person to read, or on one line (`indent` -1).
// Keys and strings that are not UTF-8 are written with replacement characters rather than
// failing the save.
std::string StoreText(const PrefStore::Values& values, int indent) {
  json out = json::object();
  for (auto& [key, v] : values) {
    if (auto* i = std::get_if<int>(&v))
      out[key] = *i;
    else
      out[key] = std::get<std::string>(v);
  }
  json doc = {{"format", kFormat}, {"values", out}};
  return doc.dump(indent, ' ', false, json::error_handler_t::replace) + "\n";
}
}  // namespace

std::string PrefStore::Serialize(const Values& values) {
  return StoreText(values, 2);
}

void PrefStore::Load() {
  values_.clear();
  RemoveStaleTemporaries(file_);
  FileRead read = ReadRegularFile(file_, kMaxFileBytes);
  switch (read.status) {
    case FileRead::Status::Missing:
      return;
    case FileRead::Status::NotRegular:
    case FileRead::Status::Failed:
      Hold(read.problem);
      return;
    case FileRead::Status::TooLarge:
      SetAside(fmt::format("it is larger than {} bytes", kMaxFileBytes));
      return;
    case FileRead::Status::Ok:
      break;
  }
  if (Result<Values> parsed = Parse(read.text))
    values_ = std::move(*parsed);
  else
    SetAside(parsed.error());
}

void PrefStore::SetAside(const std::string& problem) {
  Result<fs::path> aside = MoveAside(FinalTarget(file_).value_or(file_));
  if (aside) {
    setAside_ = *aside;
    Log::Warn("preferences '{}' are unreadable ({}); moved aside to '{}'; starting from defaults",
              file_.string(), problem, aside->string());
    return;
  }
  Hold(fmt::format("unreadable ({}) and could not be moved aside: {}", problem, aside.error()));
}

void PrefStore::Hold(const std::string& why) {
  held_ = true;
  Log::Error(
      "preferences '{}' are left as they are ({}); this run keeps its preferences in memory "
      "only and never writes that file",
      file_.string(), why);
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
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const int* held = std::get_if<int>(&it->second); held && *held == value) return;
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  ++changes_;
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* held = std::get_if<std::string>(&it->second); held && *held == value) return;
    it->second = std::string(value);
  } else {
    values_.emplace(std::string(key), std::string(value));
  }
  ++changes_;
}

bool PrefStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  ++changes_;
}

void PrefStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  ++changes_;
}

bool PrefStore::Save() {
  if (file_.empty()) return true;  // a store in memory only has nowhere to go
  if (held_) return false;         // said once, when it was opened
  if (writer_) {
    // Traced as it is asked for, among the lines of the frame that asks: a trace is then the
    // same however the writer's thread and the disk keep time. The writer says what fails.
    TraceSave();
    PrefStore copy = *this;  // shares saves_: what becomes of the write is this store's
    copy.writer_.reset();    // the copy is written here, on the writer's thread
    copy.traced_ = true;
    writer_->Queue(std::move(copy));
    return true;
  }
  // The reader's limit is the writer's: a file the next start would refuse is never written.
  // Indented when that fits, else on one line; when not even that fits, the last good file
  // stays and the save fails like any failed write.
  std::string data = Serialize(values_);
  if (data.size() > kMaxFileBytes) data = StoreText(values_, -1);

  SaveRecord& record = *saves_;
  auto failed = [&](const std::string& why) {
    record.failed = true;
    if (!record.failing.exchange(true))
      Log::Error("preferences not saved to '{}': {}; the values stay in memory", file_.string(),
                 why);
    return false;
  };
  if (data.size() > kMaxFileBytes)
    return failed(fmt::format("the store would take {} bytes, more than the {} a start reads",
                              data.size(), kMaxFileBytes));
  if (Result<void> written = WriteFileAtomically(file_, data); !written)
    return failed(written.error());
  if (record.afterWrite) record.afterWrite();
  if (record.failing.exchange(false)) Log::Info("preferences saved to '{}' again", file_.string());
  if (!traced_) TraceSave();
  return true;
}

void PrefStore::TraceSave() const {
  Log::Trace("preferences saved to '{}' ({} keys)", file_.string(), values_.size());
}

void PrefStore::WriteInBackground(std::shared_ptr<PrefWriter> writer) {
  Flush();  // what the old writer holds is written before saves take another way
  writer_ = std::move(writer);
}

void PrefStore::Flush() {
  if (writer_) writer_->Flush();
}

}  // namespace engine
