/*
 * Judges a board address by its text alone, with no lookup, and returns it ready for routes to be
 * appended or gives a reason for refusing it. CheckBoardUrl tests the characters and the scheme,
 * then CheckAfterScheme splits authority from path and picks the host parser for a bracketed or a
 * plain host. Either parser hands back the port's text as a view into the caller's string, with
 * empty meaning no port, and CheckPort judges it. The first failure ends the check and its reason
 * goes up unchanged.
 */
#include "online/board_url.h"

#include <algorithm>
#include <cctype>

namespace vorlix::online {

namespace {

// The cast is needed because std::isalnum is undefined for a negative char. An underscore is not
// accepted.
bool HostCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// "[::1]" or "[::1]:8080": the host and, after it, the port's text (empty when none).
engine::Result<std::string_view> BracketedHost(std::string_view host) {
  const std::size_t close = host.find(']');
  // A close of 1 is "[]", brackets with nothing between them.
  if (close == std::string_view::npos || close == 1)
    return engine::Fail("the IPv6 host is not closed");
  // For "[::1]:8080" close is 4, so inside is the three characters "::1" and after is ":8080".
  const std::string_view inside = host.substr(1, close - 1);
  if (!std::all_of(inside.begin(), inside.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
      }))
    return engine::Fail("the IPv6 host is not an address");
  const std::string_view after = host.substr(close + 1);
  if (!after.empty() && !after.starts_with(":")) return engine::Fail("the host is malformed");
  // A lone colon must fail here: its port text would be empty, which CheckPort accepts as no port.
  if (after == ":") return engine::Fail("the port is empty");
  return after.empty() ? after : after.substr(1);
}

// "example.org" or "127.0.0.1:8080": the port's text (empty when none).
engine::Result<std::string_view> NamedHost(std::string_view host) {
  std::string_view port;
  // The first colon splits, so an unbracketed "::1" leaves an empty host and fails below, while
  // "a:1:2" gives the port "1:2", which CheckPort refuses.
  const std::size_t colon = host.find(':');
  if (colon != std::string_view::npos) {
    port = host.substr(colon + 1);
    if (port.empty()) return engine::Fail("the port is empty");
    host = host.substr(0, colon);
  }
  if (host.empty()) return engine::Fail("it names no host");
  // front() needs the empty check above.
  if (!std::all_of(host.begin(), host.end(), HostCharacter) || host.front() == '.' ||
      host.front() == '-')
    return engine::Fail("the host must be a name or an address");
  return port;
}

engine::Result<void> CheckPort(std::string_view port) {
  if (port.empty()) return engine::Ok();
  // Five digits at most keep std::stoi within int, where a longer number could make it throw;
  // "000080" is refused for its length too.
  if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      }))
    return engine::Fail("the port must be a number from 1 to 65535");
  const int n = std::stoi(std::string(port));
  // Five digits still allow 0 and 70000, which end here.
  if (n < 1 || n > 65535) return engine::Fail("the port must be a number from 1 to 65535");
  return engine::Ok();
}

// What follows the scheme: the authority (no user or password) and the path (no query or
// fragment in either).
engine::Result<void> CheckAfterScheme(std::string_view rest) {
  // Without a slash, substr(0, npos) makes all of the rest the authority.
  const std::size_t slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
  // The authority is searched too, since in "example.org?x=1" no slash comes before the query.
  if (path.find_first_of("?#") != std::string_view::npos ||
      authority.find_first_of("?#") != std::string_view::npos)
    return engine::Fail("it must have no query or fragment");
  // Tested before the host is parsed, or "user:pw@host" would be reported as a bad port.
  if (authority.find('@') != std::string_view::npos)
    return engine::Fail("it must name no user or password");
  engine::Result<std::string_view> port =
      authority.starts_with("[") ? BracketedHost(authority) : NamedHost(authority);
  if (!port) return port.failure();
  return CheckPort(*port);
}

}  // namespace

engine::Result<std::string> CheckBoardUrl(std::string_view text) {
  if (text.empty()) return engine::Fail("it is empty");
  if (std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f;
      }))
    return engine::Fail("it holds a space, a control character or a character beyond ASCII");
  std::string_view rest;
  if (text.starts_with("http://"))
    rest = text.substr(7);
  else if (text.starts_with("https://"))
    rest = text.substr(8);
  else
    return engine::Fail("the scheme must be http or https (for example http://127.0.0.1:8080)");
  if (engine::Result<void> checked = CheckAfterScheme(rest); !checked) return checked.failure();
  std::string url(text);
  while (url.ends_with('/')) url.pop_back();
  return url;
}

std::string ShortBoardUrl(std::string_view url) {
  if (url.size() <= 80) return std::string(url);
  return std::string(url.substr(0, 64)) + "... (" + std::to_string(url.size()) + " characters)";
}

}  // namespace vorlix::online
