#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "online/http_client.h"

namespace vorlix {

/// `vorlix transfer --board URL [--prefs FILE] [--code XXXX-XXXX]`: moves the player of this
/// device's store to another device through the board, with no window and no game.
///
/// - Without a code: the device registers on the board first if it has not (with the store's
///   name), sends what waits in its outbox and the store's progress (the cloud copy), then asks
///   for a code and prints `transfer code: XXXX-XXXX` on `out` (and how long it lasts on `err`);
///   status 0.
/// - With a code: the device takes it and becomes that player (device_transfer.h: the higher
///   progress of the two kept, its former registration and store set aside), and prints
///   `transfer: continuing from level N as "NAME"`; status 0.
/// Failures are one line on `err`: a code of another shape, or one the board does not know
/// (wrong, used or expired), status 2; a board that cannot be reached (or refuses more tries
/// for now), status 1. A bad `--board` or `--prefs`, or a store a running game holds, status 2
/// before anything is touched. The code and the token never appear in any line.
struct TransferOptions {
  std::string board;            // as typed
  std::filesystem::path prefs;  // empty: the per-user store
  std::optional<std::string> code;
};
int RunTransferCommand(const TransferOptions& options, std::ostream& out, std::ostream& err,
                       std::unique_ptr<online::HttpClient> client = nullptr);

}  // namespace vorlix
