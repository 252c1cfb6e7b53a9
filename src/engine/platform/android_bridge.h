#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/engine_system.h"

namespace engine {

class AndroidBridge;
struct JavaValue;

/// A Java object reached through the bridge to Android classes (or a class, for its static
/// members). On the desktop every handle is null: calls on it return null values and build
/// nothing, and the bridge says so in the log (see AndroidBridge).
class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;

  bool isNull() const { return handle_ == 0; }
  explicit operator bool() const { return !isNull(); }
  /// The Java class name it was made for (kept on the desktop too, for the log).
  const std::string& className() const { return className_; }

  JavaValue Call(std::string_view method, std::vector<JavaValue> args = {}) const;
  JavaValue CallStatic(std::string_view method, std::vector<JavaValue> args = {}) const;
  JavaValue GetStatic(std::string_view field) const;

 private:
  friend class AndroidBridge;
  AndroidJavaObject(AndroidBridge* bridge, std::string className)
      : bridge_(bridge), className_(std::move(className)) {}

  AndroidBridge* bridge_ = nullptr;
  std::string className_;
  std::uintptr_t handle_ = 0;  // always 0 on the desktop
};

/// A value handed to or returned by a Java call: nothing (null), a text, or an object.
struct JavaValue {
  std::variant<std::monostate, std::string, AndroidJavaObject> value;

  JavaValue() = default;
  JavaValue(std::string text) : value(std::move(text)) {}
  JavaValue(const char* text) : value(std::string(text)) {}
  JavaValue(AndroidJavaObject object) : value(std::move(object)) {}

  bool isNull() const;
  /// The object, or a null object.
  AndroidJavaObject object() const;
  /// The text, or empty.
  std::string text() const;
};

/// The engine's bridge to Android classes. On the desktop it is a stand-in that builds nothing:
/// `FindClass` and `New` give null handles, calls on them return nulls, and the first use of
/// the bridge in a frame writes one log line saying that the send intent (and every other
/// Android class) exists only on Android, naming the class asked for. `available()` is false.
///
/// Finding it: `AndroidBridge::Of(engine)`; InstallPlatformStandIns (stand_ins.h) adds it.
class AndroidBridge : public EngineSystem {
 public:
  static AndroidBridge& Of(Engine& engine);

  bool available() const { return false; }
  /// The class, for its static members (null on the desktop).
  AndroidJavaObject FindClass(std::string className);
  /// A new object of the class (null on the desktop).
  AndroidJavaObject New(std::string className, std::vector<JavaValue> args = {});

  /// Log lines written so far (tests).
  int linesLogged() const { return lines_; }

  void Added(Engine& engine) override { engine_ = &engine; }

 private:
  friend class AndroidJavaObject;
  /// One log line per frame in which the bridge is used.
  void Used(std::string_view what);

  Engine* engine_ = nullptr;
  std::int64_t lastFrameLogged_ = -1;
  int lines_ = 0;
};

}  // namespace engine
