#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

/// The outcome of reading a file the program was pointed at (the preference store, an input
/// script): its bytes, or what is wrong with it.
struct FileRead {
  enum class Status {
    Ok,          // `text` holds the whole file
    Missing,     // nothing by that name (or a file where a folder of the path should be)
    NotRegular,  // a folder, device, FIFO or socket: never read, never to be replaced
    TooLarge,    // a regular file above the limit; nothing of it is kept
    Failed,      // it exists but could not be opened or read (permissions, I/O)
  };
  Status status = Status::Failed;
  std::string text;
  /// Otherwise: one sentence naming the file and what is wrong, for a message.
  std::string problem;
};

/// Reads a whole regular file of at most `limit` bytes, following symbolic links.
///
/// Never blocks and never reads without end: the file is opened non-blocking (a FIFO opens at
/// once and is refused), its type is taken from the open file itself (so a name swapped for a
/// device between a check and the open is still refused), and at most `limit` + 1 bytes are
/// read (a file that grows while it is read is refused, not truncated).
/// Through the driver of the process (os_driver.h).
FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

}  // namespace engine
