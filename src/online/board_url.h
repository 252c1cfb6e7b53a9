#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace vorlix::online {

/// The address of an online board (`--board URL`): `http://` or `https://`, a host (a name, an
/// IPv4 address or a bracketed IPv6 one), an optional port from 1 to 65535, and an optional
/// path; no user or password, no query, no fragment, no spaces or control characters.
/// Returns the address without trailing slashes (the routes are put after it), or a failure
/// with the reason ("the scheme must be http or https").
engine::Result<std::string> CheckBoardUrl(std::string_view text);

/// The address as the log says it: whole up to 80 characters, else its first 64 and how long
/// it is ("http://a.example/aaaa... (120000 characters)").
std::string ShortBoardUrl(std::string_view url);

}  // namespace vorlix::online
