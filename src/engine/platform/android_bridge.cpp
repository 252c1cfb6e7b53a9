/*
 * Answers calls to Android classes with null values and reports the attempt through the bridge.
 * FindClass and New hand out handles that point back to their bridge, so a call on a handle ends
 * in Used, where the log is limited by frame. The results are empty, so a chain of calls runs to
 * its end without branching.
 */
#include "engine/platform/android_bridge.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/wiring_error.h"

namespace engine {

JavaValue AndroidJavaObject::Call(std::string_view method, std::vector<JavaValue>) const {
  // A handle made by default, such as the one object() gives for a null result, has no bridge, so
  // later calls in a chain add no report.
  if (bridge_) bridge_->Used(className_ + "." + std::string(method) + "()");
  return {};
}

JavaValue AndroidJavaObject::CallStatic(std::string_view method, std::vector<JavaValue>) const {
  if (bridge_) bridge_->Used(className_ + "." + std::string(method) + "()");
  return {};
}

JavaValue AndroidJavaObject::GetStatic(std::string_view field) const {
  if (bridge_) bridge_->Used(className_ + "." + std::string(field));
  return {};
}

bool JavaValue::isNull() const {
  if (std::holds_alternative<std::monostate>(value)) return true;
  if (auto* o = std::get_if<AndroidJavaObject>(&value)) return o->isNull();
  return false;
}

AndroidJavaObject JavaValue::object() const {
  if (auto* o = std::get_if<AndroidJavaObject>(&value)) return *o;
  return {};
}

std::string JavaValue::text() const {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  return {};
}

AndroidBridge& AndroidBridge::Of(Engine& engine) {
  AndroidBridge* b = engine.GetSystem<AndroidBridge>();
  if (!b)
    throw WiringError(
        "AndroidBridge::Of: no Android bridge was installed (InstallPlatformStandIns)");
  return *b;
}

AndroidJavaObject AndroidBridge::FindClass(std::string className) {
  Used(className);
  return AndroidJavaObject(this, std::move(className));
}

AndroidJavaObject AndroidBridge::New(std::string className, std::vector<JavaValue>) {
  Used("new " + className + "()");
  return AndroidJavaObject(this, std::move(className));
}

void AndroidBridge::Used(std::string_view what) {
  // Before Added sets the engine the frame counts as 0; lastFrameLogged_ starts at -1, so the
  // first use still logs.
  const std::int64_t frame = engine_ ? engine_->time().frameCount : 0;
  if (frame == lastFrameLogged_) return;
  lastFrameLogged_ = frame;
  ++lines_;
  Log::Info(
      "Android bridge: {} and what follows it are not built: the send intent, like every Android "
      "class, exists only on Android",
      what);
}

}  // namespace engine
