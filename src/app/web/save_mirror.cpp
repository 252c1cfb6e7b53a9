/*
 * Keeps one checksummed text in localStorage that holds the kept files under a generation number,
 * and puts them back when that number beats the folder's. Record raises the number, writes it into
 * the folder, reads the files back from disk and hands the encoded text to JavaScript. Restore
 * goes the other way: it reads the item, has Decode check it whole, and then writes the files.
 * Restore has to come before the first Record, since it sets the generation_ that Record counts on
 * from.
 */
#include "app/web/save_mirror.h"

#include <algorithm>
#include <charconv>

#include <emscripten.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/os/atomic_file.h"
#include "engine/os/read_file.h"
#include "engine/platform/services_profile.h"
#include "engine/prefs/pref_store.h"

namespace vorlix::web {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Encode writes this number and Decode demands it, so raising it turns every mirror already in a
// browser into a damaged one. The message in Decode spells the 1 out.
constexpr int kFormat = 1;
// Room for a reason the browser gives for a refused write.
constexpr int kLongestReason = 256;

// clang-format off
// The byte length of the UTF-8 of localStorage's item `key`, or -1 when there is none (or no
// localStorage: a page whose storage is off).
EM_JS(int, MirrorLength, (const char* key), {
  let text = null;
  try { text = localStorage.getItem(UTF8ToString(key)); } catch (err) { text = null; }
  return text === null ? -1 : lengthBytesUTF8(text);
});
// The item's UTF-8 into `into`, when it has room for it and its terminator.
EM_JS(void, MirrorCopy, (const char* key, char* into, int room), {
  let text = null;
  try { text = localStorage.getItem(UTF8ToString(key)); } catch (err) { text = null; }
  if (text !== null) stringToUTF8(text, into, room);
});
// 1 once the item holds `text`; 0 with the browser's reason in `why` when it refused.
EM_JS(int, MirrorWrite, (const char* key, const char* text, char* why, int room), {
  try {
    // setItem throws when the quota is used up or storage is denied, so reaching the next line
    // means the item was stored.
    localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 1;
  } catch (err) {
    stringToUTF8(String((err && (err.name || err.message)) || err), why, room);
    return 0;
  }
});
// clang-format on

std::string Checksum(std::string_view text) {
  // The offset basis of 64-bit FNV-1a; each byte is XORed in before the multiplication, which
  // wraps modulo 2^64. Both constants and this order are part of the stored format.
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return fmt::format("{:016x}", hash);
}

std::string ReadItem(const std::string& key) {
  // The length leaves out the terminator, while stringToUTF8 counts it in its room: 10 bytes of
  // text need a buffer of 11, cut back to 10 afterwards. A missing item and an empty one both come
  // back as an empty string, which Restore takes as no mirror.
  const int length = MirrorLength(key.c_str());
  if (length < 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  MirrorCopy(key.c_str(), text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

// The folder comes from `store` alone and `profile` gives just its file name, so both files must
// lie in the same folder.
SaveMirror::SaveMirror(fs::path store, fs::path profile)
    : folder_(store.parent_path()),
      storeName_(store.filename().string()),
      profileName_(profile.filename().string()) {}

std::string SaveMirror::Key() const {
  return "vorlix:" + folder_.string();
}

std::string SaveMirror::Encode(std::uint64_t generation,
                               const std::vector<std::pair<std::string, std::string>>& files) {
  json named = json::object();
  for (const auto& [name, text] : files) named[name] = text;
  // The replace handler turns invalid UTF-8 into U+FFFD where dump would otherwise throw. The
  // checksum is taken from the dumped text, so it covers exactly the bytes that are stored.
  const std::string body =
      json{{"format", kFormat}, {"generation", generation}, {"files", named}}.dump(
          -1, ' ', false, json::error_handler_t::replace);
  return Checksum(body) + " " + body;
}

std::optional<SaveMirror::Copy> SaveMirror::Decode(std::string_view text,
                                                   std::string* problem) const {
  auto damaged = [&](std::string why) -> std::optional<Copy> {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  // The checksum is hex digits without a space, so the first space is the separator even if the
  // JSON has spaces of its own.
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return damaged("it has no checksum");
  const std::string_view body = text.substr(space + 1);
  if (text.substr(0, space) != Checksum(body)) return damaged("its checksum does not match");
  const json doc = json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return damaged("it is not a JSON object");
  const auto format = doc.find("format");
  if (format == doc.end() || *format != kFormat) return damaged("its format is not 1");
  const auto generation = doc.find("generation");
  // The parser stores a non-negative integer as unsigned, so -1, 1.5 or "7" is refused here and
  // the get below cannot lose anything.
  if (generation == doc.end() || !generation->is_number_unsigned())
    return damaged("it has no generation");
  const auto files = doc.find("files");
  if (files == doc.end() || !files->is_object()) return damaged("it has no files");
  Copy copy;
  copy.generation = generation->get<std::uint64_t>();
  for (const auto& [name, value] : files->items()) {
    if (!value.is_string()) return damaged(fmt::format("'{}' is not a text", name));
    const std::string& file = value.get_ref<const std::string&>();
    if (name == storeName_) {
      if (file.size() > engine::PrefStore::kMaxFileBytes)
        return damaged("its store is not a store (too large)");
      if (auto parsed = engine::PrefStore::Parse(file); !parsed)
        return damaged(fmt::format("its store is not a store ({})", parsed.error()));
    } else if (name == profileName_) {
      if (file.size() > engine::ServicesProfile::kMaxFileBytes)
        return damaged("its profile is not a profile (too large)");
      if (auto parsed = engine::ServicesProfile::Parse(file); !parsed)
        return damaged(fmt::format("its profile is not a profile ({})", parsed.error()));
    } else {
      // Restore joins these names to the folder's path, so letting just the two kept names through
      // decides which files a mirror can overwrite.
      return damaged(fmt::format("it holds '{}', which is not a kept file", name));
    }
    copy.files.emplace_back(name, file);
  }
  return copy;
}

std::uint64_t SaveMirror::FolderGeneration() const {
  const engine::FileRead read = engine::ReadRegularFile(folder_ / kGenerationFile, 64);
  if (read.status != engine::FileRead::Status::Ok) return 0;
  std::uint64_t generation = 0;
  const char* end = read.text.data() + read.text.size();
  // Parsing stops at the newline, so "17\n" gives 17. A missing file, a text without a leading
  // digit or a number too large for 64 bits gives 0, which any mirror of generation 1 or more
  // beats.
  const auto [at, error] = std::from_chars(read.text.data(), end, generation);
  if (error != std::errc() || at == read.text.data()) return 0;
  return generation;
}

bool SaveMirror::Restore() {
  const std::uint64_t stored = FolderGeneration();
  // Set before the early returns, so that with no mirror or a damaged one the next Record still
  // goes on from the folder's number.
  generation_ = stored;
  const std::string text = ReadItem(Key());
  if (text.empty()) return false;
  std::string problem;
  const std::optional<Copy> copy = Decode(text, &problem);
  if (!copy) {
    engine::Log::Warn(
        "page: the quick copy of the progress in the browser's localStorage is damaged ({}); "
        "the progress stored in IndexedDB is used",
        problem);
    return false;
  }
  // With 7 in the folder and 5 in the mirror, this keeps 7, nothing is copied and the next Record
  // takes 8; with 9 in the mirror, its files are copied and the next takes 10.
  generation_ = std::max(stored, copy->generation);
  if (copy->generation <= stored) return false;
  for (const auto& [name, file] : copy->files) {
    // The files go first and the generation last: if a write fails here, the folder keeps its
    // lower number and does not claim to hold the mirror's state.
    if (auto written = engine::WriteFileAtomically(folder_ / name, file); !written) {
      engine::Log::Warn("page: the quick copy of '{}' could not be put back: {}", name,
                        written.error());
      return false;
    }
  }
  // A generation not written only makes the next visit offer the same copy again.
  (void)engine::WriteFileAtomically(folder_ / kGenerationFile,
                                    std::to_string(copy->generation) + "\n");
  engine::Log::Info(
      "page: the last changes of the progress were restored from the quick copy in the "
      "browser's localStorage (IndexedDB held an older copy)");
  return true;
}

void SaveMirror::Record() {
  ++generation_;
  if (auto written = engine::WriteFileAtomically(folder_ / kGenerationFile,
                                                 std::to_string(generation_) + "\n");
      !written)
    engine::Log::Warn("page: the generation of the progress could not be written: {}",
                      written.error());
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : {storeName_, profileName_}) {
    engine::FileRead read =
        engine::ReadRegularFile(folder_ / name, engine::PrefStore::kMaxFileBytes);
    // A file that cannot be read, such as one not yet created, is left out of the copy; Restore
    // then leaves the folder's file of that name as it is.
    if (read.status == engine::FileRead::Status::Ok) files.emplace_back(name, std::move(read.text));
  }
  const std::string text = Encode(generation_, files);
  std::string reason(kLongestReason, '\0');
  // JSON escapes control characters, so the text has no NUL inside and c_str() hands it over
  // whole.
  if (MirrorWrite(Key().c_str(), text.c_str(), reason.data(), kLongestReason) != 0) {
    if (failing_) engine::Log::Info("page: the quick copy of the progress is written again");
    failing_ = false;
    return;
  }
  // failing_ keeps a run of refused writes to one warning, and the next write that succeeds logs
  // the recovery once.
  if (failing_) return;
  failing_ = true;
  // stringToUTF8 ends the reason with a NUL within its room, cutting a longer one, so find always
  // has a position to cut at.
  reason.resize(reason.find('\0'));
  engine::Log::Warn(
      "page: the quick copy of the progress could not be written into the browser's "
      "localStorage ({}); it goes into IndexedDB only",
      reason);
}

}  // namespace vorlix::web
