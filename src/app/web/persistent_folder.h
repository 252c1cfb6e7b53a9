#pragma once

#include <filesystem>

namespace vorlix::web {

/// The page's folder that outlives it: a folder of the in-memory file system kept in the
/// browser's IndexedDB. Mount it once, before the game starts; `loaded` runs (from the
/// browser's event loop) once what the last visit stored is back in the folder, or at once
/// with the folder empty when the browser keeps nothing (a private window): the game then
/// plays, and its progress lasts as long as the page.
void MountPersistentFolder(const std::filesystem::path& folder, void (*loaded)());

/// Stores the folder's present files into IndexedDB, in the background, in one transaction.
/// Calls made while one is under way are folded into one more after it, so that the last
/// state always gets there; a store the browser refuses or does not answer is said on the page
/// (folder_store.js), and the next call tries again.
void SyncPersistentFolder();

}  // namespace vorlix::web
