#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "online/board_protocol.h"
#include "online/http_client.h"

namespace vorlix::online {

/// The board's routes of the cloud copy and of transfer codes (server/README.md), built from
/// values only, their answers read strictly, as board_protocol.h does for the other routes.
namespace progress_protocol {

/// A transfer code: 8 characters of this alphabet (no 0, 1, I or O, which look like others),
/// shown as "XXXX-XXXX".
inline constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr std::size_t kCodeLength = 8;
/// The 8 characters of a code as typed (small letters made capitals, the dash and spaces
/// taken out); nothing when it is not a code.
std::optional<std::string> PlainCode(std::string_view typed);
/// "XXXX-XXXX" of a plain code.
std::string ShownCode(std::string_view plain);

/// The board's copy and its version; `progress` null when the board holds none (version 0).
struct Copy {
  std::int64_t version = 0;
  nlohmann::json progress;
};
/// A code made for this device's player.
struct Code {
  std::string shown;  // "XXXX-XXXX"
  int seconds = 0;    // how long it lasts
};
/// What a code gives: the player's registration (a token of this device's own) and the copy.
struct Taken {
  board_protocol::Registration registration;
  Copy copy;
};

HttpRequest PutProgress(std::string_view base, std::string_view token, std::int64_t version,
                        std::string_view copy);
HttpRequest GetProgress(std::string_view base, std::string_view token);
HttpRequest NewCode(std::string_view base, std::string_view token);
/// `plain` from PlainCode.
HttpRequest TakeCode(std::string_view base, std::string_view plain);

/// Nothing when the answer has another shape, a version out of range or a copy the board
/// could not have taken.
std::optional<Copy> ReadCopy(std::string_view body);
std::optional<Code> ReadCode(std::string_view body);
/// The registration and the copy of a taken code; a failure with the reason when the answer
/// is not one.
engine::Result<Taken> ReadTaken(std::string_view body);

}  // namespace progress_protocol
}  // namespace vorlix::online
