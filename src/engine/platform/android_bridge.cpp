#include "engine/platform/android_bridge.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.h"

namespace engine {

JavaValue AndroidJavaObject::Call(std::string_view, std::vector<JavaValue>) const {
  return {};
}
JavaValue AndroidJavaObject::CallStatic(std::string_view, std::vector<JavaValue>) const {
  return {};
}
JavaValue AndroidJavaObject::GetStatic(std::string_view) const {
  return {};
}

bool JavaValue::isNull() const {
  return true;
}
AndroidJavaObject JavaValue::object() const {
  return {};
}
std::string JavaValue::text() const {
  return {};
}

AndroidBridge& AndroidBridge::Of(Engine& engine) {
  AndroidBridge* b = engine.GetSystem<AndroidBridge>();
  if (!b) {
    std::fputs("AndroidBridge::Of: no Android bridge was installed (InstallPlatformStandIns)\n",
               stderr);
    std::abort();
  }
  return *b;
}

AndroidJavaObject AndroidBridge::FindClass(std::string className) {
  return AndroidJavaObject(this, std::move(className));
}
AndroidJavaObject AndroidBridge::New(std::string className, std::vector<JavaValue>) {
  return AndroidJavaObject(this, std::move(className));
}
void AndroidBridge::Used(std::string_view) {}

}  // namespace engine
