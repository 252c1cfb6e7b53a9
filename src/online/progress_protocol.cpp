/*
 * Builds the requests for the cloud copy and transfer codes and turns the answers into typed
 * values; sending is left to the caller. Bodies are parsed without exceptions, so a malformed one
 * ends as an empty optional or a failure. CopyOf checks a copy whether it comes alone or with a
 * taken code, and PlainCode checks codes both typed and received.
 */
#include "online/progress_protocol.h"

#include <cctype>

#include "online/progress_copy.h"

namespace vorlix::online::progress_protocol {

namespace {

using nlohmann::json;

json Parse(std::string_view body) {
  // A body that is not JSON gives a discarded value, which is not an object, so the readers' first
  // check refuses it.
  return json::parse(body, nullptr, /*allow_exceptions=*/false);
}

// Two shapes pass: version 0 with null progress, and a version from 1 up with a valid copy.
// Version 3 with null, or version 0 with an object, is refused.
std::optional<Copy> CopyOf(const json& doc) {
  if (!doc.is_object() || !doc.contains("version") || !doc.contains("progress"))
    return std::nullopt;
  const json& v = doc["version"];
  const json& p = doc["progress"];
  if (p.is_null()) {
    if (v != 0) return std::nullopt;
    return Copy{0, nullptr};
  }
  if (!progress_copy::IsVersion(v) || !progress_copy::Valid(p)) return std::nullopt;
  return Copy{v.get<std::int64_t>(), p};
}

}  // namespace

std::optional<std::string> PlainCode(std::string_view typed) {
  std::string plain;
  for (char c : typed) {
    if (c == '-' || c == ' ') continue;
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A ninth character refuses the whole text instead of being cut off. "k7qm-3xyz" gives
    // "K7QM3XYZ".
    if (kCodeAlphabet.find(up) == std::string_view::npos || plain.size() == kCodeLength)
      return std::nullopt;
    plain += up;
  }
  if (plain.size() != kCodeLength) return std::nullopt;
  return plain;
}

std::string ShownCode(std::string_view plain) {
  // Needs at least 4 characters, as substr(4) throws on a shorter text.
  return std::string(plain.substr(0, 4)) + "-" + std::string(plain.substr(4));
}

HttpRequest PutProgress(std::string_view base, std::string_view token, std::int64_t version,
                        std::string_view copy) {
  // `copy` is JSON text; parsing it first nests it as an object, not as a quoted string.
  const json body = {{"version", version}, {"progress", json::parse(copy, nullptr, false)}};
  return {
      "PUT", std::string(base) + "/v1/players/me/progress", std::string(token), body.dump(), {}};
}

HttpRequest GetProgress(std::string_view base, std::string_view token) {
  return {"GET", std::string(base) + "/v1/players/me/progress", std::string(token), {}, {}};
}

HttpRequest NewCode(std::string_view base, std::string_view token) {
  return {"POST", std::string(base) + "/v1/players/me/transfer", std::string(token), {}, {}};
}

HttpRequest TakeCode(std::string_view base, std::string_view plain) {
  // Only the alphabet's characters reach the path.
  const auto checked = PlainCode(plain);
  // A text that is no code becomes "-", which is outside the alphabet and so can match no code.
  return {"POST", std::string(base) + "/v1/transfer/" + checked.value_or("-"), {}, {}, {}};
}

std::optional<Copy> ReadCopy(std::string_view body) {
  return CopyOf(Parse(body));
}

std::optional<Code> ReadCode(std::string_view body) {
  const json doc = Parse(body);
  if (!doc.is_object() || !doc.contains("code") || !doc["code"].is_string() ||
      !doc.contains("expiresIn") || !doc["expiresIn"].is_number_integer())
    return std::nullopt;
  const auto plain = PlainCode(doc["code"].get<std::string>());
  const std::int64_t seconds = doc["expiresIn"].get<std::int64_t>();
  // The upper bound of 86400 seconds also keeps the cast to int exact.
  if (!plain || seconds < 1 || seconds > 24 * 3600) return std::nullopt;
  return Code{ShownCode(*plain), static_cast<int>(seconds)};
}

engine::Result<Taken> ReadTaken(std::string_view body) {
  auto registration = board_protocol::ReadRegistration(body);
  // The registration is read first, and its own failure reason is passed on. A player without a
  // stored copy still succeeds, with version 0.
  if (!registration) return registration.failure();
  auto copy = CopyOf(Parse(body));
  if (!copy) return engine::Fail("the board's copy of the progress is unreadable");
  return Taken{std::move(*registration), std::move(*copy)};
}

}  // namespace vorlix::online::progress_protocol
