/*
 * Decides whether a path meant for output would land on something the run keeps beside its store.
 * Both the candidate and each kept file are resolved to where they lead, then compared by folder
 * and by name, a name also counting when it is a kept name with a side-file marker added. The lock
 * is compared last, as a whole path.
 */
#include "app/kept_file_names.h"

#include <string_view>
#include <system_error>

#include "engine/backend/window_placement.h"
#include "engine/os/atomic_file.h"
#include "engine/platform/stand_ins.h"
#include "engine/prefs/store_lock.h"

namespace vorlix {

namespace fs = std::filesystem;

namespace {

// Where `p` leads, links (even to files not made yet) and `..` followed.
fs::path Resolved(const fs::path& p) {
  std::error_code ec;
  const fs::path at = fs::absolute(engine::FinalTarget(p).value_or(p), ec);
  fs::path r = fs::weakly_canonical(at, ec);
  // If the file system can't resolve the path, `.` and `..` are folded in the text alone.
  return ec ? at.lexically_normal() : r;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// `name` is `kept` or one of the names it makes beside itself.
bool IsOrBeside(std::string_view name, std::string_view kept) {
  if (name == kept) return true;
  for (std::string_view infix : {".tmp-", ".unreadable-"})
    if (StartsWith(name, std::string(kept) + std::string(infix))) return true;
  // For `prefs.json` this takes in `.prefs.json.check-7`, which the infixes above miss because of
  // its leading dot.
  return StartsWith(name, "." + std::string(kept) + ".check-");
}

}  // namespace

std::optional<std::string> KeptFileNamed(const fs::path& candidate, const fs::path& store) {
  if (store.empty() || candidate.empty()) return std::nullopt;
  const fs::path at = Resolved(candidate);
  const struct {
    fs::path file;
    const char* what;
  } kept[] = {{store, "the preference store"},
              {engine::ServicesFileBeside(store), "the services profile"},
              {engine::WindowPlacementFile(store), "the window file"}};
  for (const auto& k : kept) {
    const fs::path file = Resolved(k.file);
    if (at.parent_path() != file.parent_path()) continue;
    const std::string name = at.filename().string();
    if (IsOrBeside(name, file.filename().string())) return std::string(k.what);
  }
  if (at == Resolved(engine::StoreLock::LockFileOf(store))) return std::string("the store's lock");
  return std::nullopt;
}

}  // namespace vorlix
