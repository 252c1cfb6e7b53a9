#pragma once

#include <cstdint>

#include "engine/os/os_driver.h"

/// The web page's driver (WebAssembly in a browser, and under node for the level table): the
/// table of os_driver.h for a process whose file system is the page's own, in memory, with
/// the data folder kept in the browser's IndexedDB. Built for the web only.
namespace engine::web {

extern const OsDriver kWebOs;

/// How many times a file was written, replaced, moved aside or swept of temporaries through
/// this driver: a page stores its folder into the browser when this moved, without looking
/// at any file.
std::uint64_t FileChanges();

}  // namespace engine::web
