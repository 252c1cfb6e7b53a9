/*
 * Turns a text script into a time-ordered list of input events and replays them into a running
 * engine. Parsing goes from ParseInputScript through ParseLine to ParseEvent, with each step
 * taking words off the front of the same shrinking view. The first failure travels back up as a
 * Result, and only ParseInputScript adds the line number to it. InputScriptPlayer then walks the
 * list with a cursor that never goes back, so it relies on the order the sort gave.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/from_chars_double.h"
#include "engine/core/log.h"
#include "engine/core/utf8_text.h"
#include "engine/platform/application.h"

namespace engine {

std::string ScriptError::ToString() const {
  return fmt::format("line {}: {}", line, reason);
}

namespace {

// Gives a view into the caller's text, so that text must outlive the result. The casts keep bytes
// above 127 from reaching isspace as negative values, which would be undefined behaviour.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Splits off the next blank-separated word of `rest`.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  // With nothing left the word is empty, which callers take as a missing argument. From " 10 20"
  // the word is "10" and `rest` becomes " 20".
  std::size_t end = 0;
  while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end]))) ++end;
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// A finite number in [min, max], the whole word; NaN and the infinities are refused.
bool ParseNumber(std::string_view word, double& out, double min, double max) {
  if (word.empty()) return false;
  auto [ptr, ec] = FromChars(word.data(), word.data() + word.size(), out);
  // Comparing `ptr` with the end of the word refuses trailing characters: "12px" stops at the p
  // and fails.
  return ec == std::errc() && ptr == word.data() + word.size() && std::isfinite(out) &&
         out >= min && out <= max;
}

bool ParseOnOff(std::string_view word, bool& out) {
  if (word == "on")
    out = true;
  else if (word == "off")
    out = false;
  else
    return false;
  return true;
}

// "X Y" of a tap, a down or an up, and nothing after them.
Result<void> ParsePoint(std::string_view kind, std::string_view rest, ScriptEvent& ev) {
  double x = 0, y = 0;
  // The two declarations run left to right, so X is taken off `rest` before Y.
  std::string_view xs = NextWord(rest), ys = NextWord(rest);
  const double far = kScriptPositionLimit;
  if (!ParseNumber(xs, x, -far, far) || !ParseNumber(ys, y, -far, far) || !Trim(rest).empty())
    return Fail("'{}' needs two numbers, X and Y, each from -{:.0f} to {:.0f}", kind,
                kScriptPositionLimit, kScriptPositionLimit);
  ev.position = {static_cast<float>(x), static_cast<float>(y)};
  return Ok();
}

// "NAME down" or "NAME up".
Result<void> ParseKey(std::string_view rest, ScriptEvent& ev) {
  std::string_view name = NextWord(rest);
  std::string_view state = NextWord(rest);
  ev.key = KeyFromName(name);
  // Tested before the lookup result, so a bare 'key' is told what is missing instead of getting
  // "unknown key ''".
  if (name.empty()) return Fail("'key' needs a key name and down or up");
  if (ev.key == Key::Count) return Fail("unknown key '{}'", name);
  if (state == "down")
    ev.on = true;
  else if (state == "up")
    ev.on = false;
  else
    return Fail("key state must be down or up, not '{}'", state);
  if (!Trim(rest).empty()) return Fail("unexpected words after the key state");
  return Ok();
}

// The event `kind` and what follows it on its line.
Result<void> ParseEvent(std::string_view kind, std::string_view rest, ScriptEvent& ev) {
  if (kind == "tap" || kind == "down" || kind == "up") {
    ev.kind = kind == "tap"    ? ScriptEvent::Kind::Tap
              : kind == "down" ? ScriptEvent::Kind::Down
                               : ScriptEvent::Kind::Up;
    return ParsePoint(kind, rest, ev);
  }
  if (kind == "press") {
    ev.kind = ScriptEvent::Kind::Press;
    // Takes the whole remainder, not one word, so an object name may contain blanks.
    ev.name = ValidUtf8(Trim(rest));
    if (ev.name.empty()) return Fail("'press' needs the name of a UI object");
    return Ok();
  }
  if (kind == "key") {
    ev.kind = ScriptEvent::Kind::Key;
    return ParseKey(rest, ev);
  }
  if (kind == "text") {
    ev.kind = ScriptEvent::Kind::Text;
    // Blanks inside the text stay, those around it are dropped, and an empty text is accepted.
    ev.name = std::string(Trim(rest));
    return Ok();
  }
  if (kind == "focus" || kind == "pause") {
    ev.kind = kind == "focus" ? ScriptEvent::Kind::Focus : ScriptEvent::Kind::Pause;
    std::string_view state = NextWord(rest);
    if (!ParseOnOff(state, ev.on) || !Trim(rest).empty()) return Fail("'{}' needs on or off", kind);
    return Ok();
  }
  if (kind == "quit") {
    ev.kind = ScriptEvent::Kind::Quit;
    if (!Trim(rest).empty()) return Fail("'quit' takes nothing after it");
    return Ok();
  }
  if (kind.empty()) return Fail("missing event after the time");
  return Fail("unknown event '{}' (tap, down, up, press, key, text, focus, pause, quit)", kind);
}

// One line that is neither empty nor a comment: "at SECONDS EVENT ...".
Result<ScriptEvent> ParseLine(std::string_view line, int lineNo) {
  std::string_view rest = line;
  // For "at 1.5 tap 10 20" this leaves 1.5 as the time, "tap" as the kind and " 10 20" for
  // ParseEvent.
  if (NextWord(rest) != "at") return Fail("expected 'at SECONDS EVENT'");
  std::string_view secondsWord = NextWord(rest);
  ScriptEvent ev;
  ev.line = lineNo;
  if (!ParseNumber(secondsWord, ev.at, 0, kLatestScriptTime))
    return Fail("'{}' is not a time in seconds from 0 to {:.0f}", secondsWord, kLatestScriptTime);
  std::string_view kind = NextWord(rest);
  if (Result<void> parsed = ParseEvent(kind, rest, ev); !parsed) return parsed.failure();
  return ev;
}

}  // namespace

Result<std::vector<ScriptEvent>, ScriptError> ParseInputScript(std::string_view text) {
  std::vector<ScriptEvent> events;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    // Without this, `end + 1` would wrap npos to 0 and the loop would start over. With it the last
    // line sets `pos` to size + 1, which ends the loop.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    // A '#' counts only at the start of a line; after an event it is read as part of that event's
    // arguments.
    if (line.empty() || line.front() == '#') continue;
    Result<ScriptEvent> ev = ParseLine(line, lineNo);
    if (!ev) return ScriptError{lineNo, ev.error()};
    events.push_back(std::move(*ev));
  }
  // Stability matters for a down and an up written with the same time: swapped, the release would
  // come before the press.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
  return events;
}

InputScriptPlayer::InputScriptPlayer(std::vector<ScriptEvent> events, Locator locate)
    : events_(std::move(events)), locate_(std::move(locate)) {}

void InputScriptPlayer::PollEvents(Engine& engine) {
  InputState& in = engine.input();
  const double now = engine.time().realtimeSinceStartup;
  // The small allowance absorbs rounding in a summed clock: ten steps of 0.1 give
  // 0.9999999999999999, yet an event at 1 is still due. One long frame can deliver several events.
  while (next_ < events_.size() && events_[next_].at <= now + 1e-9) {
    const ScriptEvent& e = events_[next_++];
    switch (e.kind) {
      case ScriptEvent::Kind::Tap:
        in.InjectTap(e.position);
        break;
      case ScriptEvent::Kind::Down:
        if (in.mobilePlatform()) {
          in.InjectTouchDown(0, e.position);
        } else {
          // The pointer moves first, so that the button changes at the scripted position.
          in.InjectMouseMove(e.position);
          in.InjectMouseButton(0, true);
        }
        break;
      case ScriptEvent::Kind::Up:
        if (in.mobilePlatform()) {
          in.InjectTouchUp(0, e.position);
        } else {
          in.InjectMouseMove(e.position);
          in.InjectMouseButton(0, false);
        }
        break;
      case ScriptEvent::Kind::Press: {
        // The name is looked up when the press is due, so the object need not exist earlier.
        // Calling an empty std::function would throw, hence the test; a name not found only logs a
        // warning and the script goes on.
        std::optional<glm::vec2> at = locate_ ? locate_(engine, e.name) : std::nullopt;
        if (at)
          in.InjectTap(*at);
        else
          Log::Warn("input script line {}: no active UI object named '{}' to press", e.line,
                    e.name);
        break;
      }
      case ScriptEvent::Kind::Key:
        in.InjectKey(e.key, e.on);
        break;
      case ScriptEvent::Kind::Text:
        in.InjectText(e.name);
        break;
      case ScriptEvent::Kind::Focus:
        engine.app().Post(e.on ? Application::Notice::FocusGained : Application::Notice::FocusLost);
        break;
      case ScriptEvent::Kind::Pause:
        // Here `on` means paused, so "pause off" posts Resume.
        engine.app().Post(e.on ? Application::Notice::Pause : Application::Notice::Resume);
        break;
      case ScriptEvent::Kind::Quit:
        // The loop does not stop here, so later events already due are still delivered in this
        // call.
        engine.app().Post(Application::Notice::Quit);
        break;
    }
  }
}

}  // namespace engine
