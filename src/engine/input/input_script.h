#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine_system.h"
#include "engine/core/result.h"
#include "engine/input/input_state.h"

namespace engine {

/// The latest time an input script event may have, in seconds (about 116 days).
constexpr double kLatestScriptTime = 1e7;
/// Screen positions of a script lie within this many pixels of the origin either way.
constexpr double kScriptPositionLimit = 1e6;
/// A script file larger than this is not read (a million taps take about 24 MB).
constexpr std::size_t kMaxScriptBytes = 64u << 20;

/// One line of an input script: `at SECONDS EVENT`.
struct ScriptEvent {
  enum class Kind { Tap, Down, Up, Press, Key, Text, Focus, Pause, Quit };
  double at = 0;
  Kind kind = Kind::Tap;
  glm::vec2 position{0.f};
  std::string name;  // Press: object name; Text: the text
  Key key = Key::Count;
  bool on = false;  // Key: down; Focus: gained; Pause: paused
  int line = 0;
};

/// Why a script was refused: its first bad line and what is wrong with it.
struct ScriptError {
  int line = 0;
  std::string reason;
  std::string ToString() const;
};

/// Parses a script; the first bad line gives a failure naming the line and what is wrong.
/// Times are finite and within [0, kLatestScriptTime], positions finite and within
/// kScriptPositionLimit; NaN, the infinities and numbers outside those ranges are errors.
/// The events come back in time order (lines of the same time keep their order).
Result<std::vector<ScriptEvent>, ScriptError> ParseInputScript(std::string_view text);

class Engine;

/// Feeds a parsed script into the engine, as a system polled at the start of every frame:
/// each event in the first frame that begins at or after its time (real time since start).
/// `press NAME` is resolved through `locate` (the UI layer's "centre of the named object").
class InputScriptPlayer : public EngineSystem {
 public:
  using Locator = std::function<std::optional<glm::vec2>(Engine&, std::string_view name)>;
  explicit InputScriptPlayer(std::vector<ScriptEvent> events, Locator locate = {});
  void PollEvents(Engine& engine) override;
  bool finished() const { return next_ >= events_.size(); }

 private:
  std::vector<ScriptEvent> events_;
  Locator locate_;
  std::size_t next_ = 0;
};

}  // namespace engine
