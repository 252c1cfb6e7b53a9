#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class PrefStore;
class Text;
}  // namespace engine

namespace vorlix {

/// A label that shows what the store holds: `format` makes its text from the store, written
/// when enabled and again in any frame the text it makes differs from the one written last, so
/// that the label follows a change of the stored value (the restart of all progress, a name
/// entered) without a reload. Text written to the label by anyone else stays until the
/// stored value changes.
class StoredText : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  std::function<std::string(const engine::PrefStore&)> format;

 protected:
  void OnEnable() override { Refresh(); }
  void OnUpdate() override { Refresh(); }

 private:
  void Refresh();
  std::string shown_;
  bool written_ = false;
};

}  // namespace vorlix
