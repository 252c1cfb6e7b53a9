#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine_system.h"
#include "engine/input/input_state.h"

namespace engine {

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

struct ScriptError {
  int line = 0;
  std::string message;
  std::string ToString() const;
};

/// Parses a script; the first bad line gives an error naming the line and what is wrong.
/// Events must be in time order.
std::optional<std::vector<ScriptEvent>> ParseInputScript(std::string_view text, ScriptError* error);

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
