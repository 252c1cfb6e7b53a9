#include "engine/prefs/store_lock.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/os/atomic_file.h"
#include "engine/os/os_driver.h"
#include "engine/os/read_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The holder's process id as its lock file says it: only a number is believed (a lock file
// anyone wrote into may say anything).
long long HolderNamedIn(const fs::path& file) {
  FileRead read = ReadRegularFile(file, 32);
  if (read.status != FileRead::Status::Ok) return 0;
  std::string text = read.text;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.empty() || text.size() > 18 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return 0;
  return std::stoll(text);
}

std::string InUse(const fs::path& store, long long holder, const char* how) {
  return fmt::format("the preferences '{}' are in use by another running game{}{}", store.string(),
                     holder > 0 ? fmt::format(" (process {})", holder) : std::string(), how);
}

}  // namespace

fs::path StoreLock::LockFileOf(const fs::path& store) {
  // Beside the file the store's saves go to: two links to one store share one lock.
  std::error_code ec;
  fs::path real = fs::weakly_canonical(FinalTarget(store).value_or(store), ec);
  if (ec || real.filename().empty()) real = store;
  const fs::path folder = real.has_parent_path() ? real.parent_path() : fs::path(".");
  // A store `saves/prefs.json` gets `.prefs.json.lock` in the resolved `saves` folder.
  return folder / ("." + real.filename().string() + ".lock");
}

Result<StoreLock> StoreLock::Take(const fs::path& store) {
  const fs::path file = LockFileOf(store);
  auto state = std::make_unique<State>();
  state->store = store;
  const FileLock lock = Os().lockFile(file);
  switch (lock.outcome) {
    case FileLock::Outcome::Held:
      state->name = lock.token;
      if (lock.made) state->made = file;
      break;
    case FileLock::Outcome::Failed:
      Log::Warn("preferences '{}' are not locked against a second game: '{}' cannot be used: {}",
                store.string(), file.string(), std::strerror(lock.error));
      break;
    case FileLock::Outcome::Refused:
      return Fail(
          "the preferences '{}' cannot be locked against a second game: their lock '{}' {}; "
          "the game makes that file itself: move what is there away",
          store.string(), file.string(), lock.problem);
    case FileLock::Outcome::Busy:
      return Fail(InUse(store, lock.holder > 0 ? lock.holder : HolderNamedIn(file), ""));
  }
  // The store's file itself: another name of it (a hard link, a bind mount) has its own lock
  // file, but not its own file.
  const FileLock own = Os().lockExistingFile(store);
  StoreLock taken(std::move(state));
  switch (own.outcome) {
    case FileLock::Outcome::Held:
      taken.state_->first = own.token;
      break;
    case FileLock::Outcome::Busy:
      taken.Undo();
      return Fail(InUse(store, own.holder, ", which has that file under another name"));
    case FileLock::Outcome::Failed:
    case FileLock::Outcome::Refused:
      // No file yet (the first save makes it, and Follow locks it), or one the store's own
      // checks refuse; a file system without locks has been said already.
      if (own.error != ENOENT && own.error != EINVAL && taken.state_->name >= 0)
        Log::Warn("preferences '{}' are not locked against a second game under another name: {}",
                  store.string(), std::strerror(own.error));
      break;
  }
  return taken;
}

void StoreLock::Follow() {
  if (!state_) return;
  std::lock_guard guard(state_->mutex);
  // The file a save made is new to every lock: held now. The file that was there is this
  // lock's already, and busy to it (an flock meets every other open of its file).
  const FileLock now = Os().lockExistingFile(state_->store);
  if (now.outcome != FileLock::Outcome::Held) return;
  if (state_->first < 0)
    state_->first = now.token;  // the store had no file when the run started
  else
    Os().unlockFile(std::exchange(state_->current, now.token));
}

bool StoreLock::held() const {
  return state_ && (state_->name >= 0 || state_->first >= 0);
}

void StoreLock::Release() {
  if (!state_) return;
  std::lock_guard guard(state_->mutex);
  for (int* token : {&state_->name, &state_->first, &state_->current})
    Os().unlockFile(std::exchange(*token, -1));
}

void StoreLock::Undo() {
  if (!state_) return;
  if (!state_->made.empty() && state_->name >= 0) {
    std::error_code ec;
    fs::remove(state_->made, ec);
  }
  Release();
}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
  if (this != &other) {
    Release();
    state_ = std::move(other.state_);
  }
  return *this;
}

StoreLock::~StoreLock() {
  Release();
}

}  // namespace engine
