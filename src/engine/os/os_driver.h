#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/os/atomic_file.h"
#include "engine/os/read_file.h"

namespace engine {

/// A file that a process left beside a file it was replacing (see WriteFileAtomically), removed
/// because that process has ended.
struct LeftTemporary {
  std::filesystem::path file;
  long long process = 0;
};

/// A lock taken by `lockFile` or `lockExistingFile`: `token` for unlockFile (negative when none
/// is held), and whether the lock's file was made by this process.
struct FileLock {
  /// Held; Busy: another process holds it; Failed: no lock can be had here (a folder that takes
  /// no new file, a file system without locks: ENOLCK, EOPNOTSUPP), the caller may go on
  /// without; Refused: what is at the lock's name is no file to lock (a folder, a link,
  /// another user's file, a file with other names), damage or a trap, never touched.
  enum class Outcome { Held, Busy, Failed, Refused };
  Outcome outcome = Outcome::Failed;
  int token = -1;
  bool made = false;
  /// The reason's errno when the lock Failed.
  int error = 0;
  /// Why it was Refused ("is a symbolic link", "belongs to another user").
  std::string problem;
  /// Busy: the process that holds it, when the system says (0: unknown).
  long long holder = 0;
};

/// A link the system's launcher could not open, and why ("xdg-open ended with status 4").
struct FailedLink {
  std::string url;
  std::string why;
};

/// The faces text is drawn with; an empty path where the system has none.
struct DefaultFonts {
  std::filesystem::path regular;
  std::filesystem::path bold;
};

/// What differs per operating system, as one table of functions: the folders the game keeps
/// its files in, whether a network is up, the font file, the file reads and writes that must
/// never block or leave half a file, standard error, and the signals that ask a run to stop.
///
/// Nothing above engine/os/ calls the system for these: it calls through `Os()`, the driver of
/// the build (the POSIX driver on the desktop, the web driver in a page: one row per build in
/// os_driver.cpp, chosen when it is compiled). A port is one more driver (a file defining its
/// table of functions) and one more row there. Every entry is set: a port that cannot do a
/// thing says so through the entry's own failure value.
///
/// The entries are plain functions (no state of their own that needs an owner); each says its
/// contract where a caller uses it: the files' headers (read_file.h, write_file.h,
/// atomic_file.h) and quiet_stderr.h, Log::OpenFile, Application, FontLibrary, PrefStore.
struct OsDriver {
  /// For the log and the tests: "posix", "web".
  const char* name;

  /// The per-user folder for the files a player keeps (the preference store), made when
  /// missing, ending in `organisation/application`; empty when there is none.
  std::filesystem::path (*userDataFolder)(const char* organisation, const char* application);
  /// The name userDataFolder gives, only looked up: nothing is made (for checks before a run
  /// starts). Empty when there is none.
  std::filesystem::path (*userDataFolderName)(const char* organisation, const char* application);
  /// The per-user cache folder of `application` (its files may be thrown away between runs);
  /// not made here. Never a fixed name in a folder others share (such as /tmp), where anyone
  /// could have made it first: empty when the user has no folder of their own for it.
  std::filesystem::path (*cacheFolder)(const char* application);
  /// Done when `folder` can serve as a cache folder, else a failure saying why: an empty name,
  /// a file, a folder that takes no files, or (when missing) a parent that is not a folder. Only
  /// looks: a missing last component is made by openCacheFolder, never its parents.
  Result<void> (*checkCacheFolder)(const std::filesystem::path& folder);
  /// Makes `folder` ready for files: its last component made (private to the user) when
  /// missing, never its parents (but for a default folder's own parent, the cache home). A
  /// default folder (`own`) must then be a real folder of this user's that no one else may
  /// write to. A failure with the reason when it cannot serve.
  Result<void> (*openCacheFolder)(const std::filesystem::path& folder, bool own);
  /// A network other than the machine's own loopback is up now (a look at the system: the
  /// caller decides how often it asks).
  bool (*networkUp)();
  /// Hands a link to the system's browser (a new tab in a browser); true when a launch was
  /// tried, not that it worked (false: it could not even be tried, e.g. no launcher).
  bool (*openUrl)(const char* url);
  /// The launches of openUrl that have ended in failure since the last call (the launcher
  /// gave up on the link), never waiting for one; `running` is set to how many launches are
  /// still under way (a launcher may stay with the browser it started).
  std::vector<FailedLink> (*endedLinkFailures)(int* running);
  /// The system's default sans-serif faces.
  DefaultFonts (*defaultFonts)();

  FileRead (*readRegularFile)(const std::filesystem::path& path, std::size_t limit);
  Result<void> (*writeWholeFile)(const std::filesystem::path& path, std::string_view bytes);
  Result<void> (*writeFileAtomically)(const std::filesystem::path& file, std::string_view data,
                                      LinkAtFile atLink);
  std::optional<std::filesystem::path> (*finalTarget)(const std::filesystem::path& file);
  Result<std::filesystem::path> (*moveAside)(const std::filesystem::path& file);
  /// The temporaries of WriteFileAtomically beside `file`, and the start-up probes of
  /// checkReplaceableFile, whose processes have ended, removed; a living process's (or one
  /// this process may not ask about) are left, as it may be saving.
  std::vector<LeftTemporary> (*removeLeftTemporaries)(const std::filesystem::path& file);
  /// The longest name a file of this process may have and still be replaced atomically (the
  /// temporary's suffix included in the system's limit).
  std::size_t (*longestReplaceableName)();
  /// Done when `file` can be kept as a replaceable file of at most `maxBytes` bytes (a missing
  /// file can: it is made by the first write); else a failure saying why (it is not a regular
  /// file, it is too large, it cannot be read and written, its folder is missing or takes no
  /// new file). `what` names such a file in the messages ("a store").
  Result<void> (*checkReplaceableFile)(const std::filesystem::path& file, std::size_t maxBytes,
                                       std::string_view what);

  /// Takes the exclusive lock of the file `file` without waiting: the file is made (private to
  /// the user) when missing, never opened through a link, and holds the holder's process id
  /// while it is held. Busy when another process holds it. The system lets go when the holder
  /// ends, however it ends, so a stale lock never blocks.
  /// Refused, touching nothing, when what is at the name is not a regular file of this user's
  /// with that one name (a folder, a link, a FIFO, another user's file, a hard link).
  FileLock (*lockFile)(const std::filesystem::path& file);
  /// Takes the exclusive lock of the existing regular file `file` itself (through links), without
  /// waiting and without writing it: every name of the file (hard links, a bind mount, a linked
  /// folder) meets the same lock. Failed with ENOENT when there is no file yet.
  FileLock (*lockExistingFile)(const std::filesystem::path& file);
  /// Lets go of a lock of lockFile (a negative token: nothing).
  void (*unlockFile)(int token);

  /// Opens `path` for appending lines, made when missing, never blocking (a FIFO without a
  /// reader is refused); a failure with the system's reason when it cannot.
  Result<std::FILE*> (*openAppendFile)(const std::filesystem::path& path);
  /// Sets the process's standard error aside (what is written to it is thrown away) and
  /// returns a token for restoreStderr; a negative token when it could not (nothing changed).
  int (*setStderrAside)();
  void (*restoreStderr)(int token);

  /// From now on the system's stop requests (SIGTERM, SIGINT and a closed terminal's SIGHUP
  /// on POSIX) call `onStop` with the request's number; the handler may only store it (it runs
  /// as a signal handler).
  void (*watchStopSignals)(void (*onStop)(int request));
  /// From now on a write to a pipe whose reader is gone (a closed stderr) fails with an error
  /// instead of ending the process.
  void (*ignoreClosedPipes)();
};

/// Every entry of `d` is filled. The page's table is checked with it at compile time: its
/// compiler lets an entry left out of a designated initialiser pass without a word, and it would
/// fail only in a player's run. (The desktop's compiler refuses a missing entry by itself, and
/// its sanitizer build takes no function's address as a constant.)
constexpr bool Complete(const OsDriver& d) {
  static_assert(sizeof(OsDriver) == 26 * sizeof(void*), "a new entry is checked here too");
  return d.name && d.userDataFolder && d.userDataFolderName && d.cacheFolder &&
         d.checkCacheFolder && d.openCacheFolder && d.networkUp && d.openUrl &&
         d.endedLinkFailures && d.defaultFonts && d.readRegularFile && d.writeWholeFile &&
         d.writeFileAtomically && d.finalTarget && d.moveAside && d.removeLeftTemporaries &&
         d.longestReplaceableName && d.checkReplaceableFile && d.lockFile && d.lockExistingFile &&
         d.unlockFile && d.openAppendFile && d.setStderrAside && d.restoreStderr &&
         d.watchStopSignals && d.ignoreClosedPipes;
}

/// The driver of this build.
const OsDriver& Os();

}  // namespace engine
