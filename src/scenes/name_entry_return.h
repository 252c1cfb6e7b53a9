#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class InputField;
class SceneObject;
}  // namespace engine

namespace vorlix {

/// Brings the name entry back in any frame in which no name is stored while it is hidden (the
/// restart of all progress wipes the name), with an empty field: the menu never stands there
/// with a nameless chip until it is opened again. On an object that stays active beside the
/// entry.
class NameEntryReturn : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> nameEntry;
  engine::Ref<engine::InputField> field;

 protected:
  void OnUpdate() override;
};

}  // namespace vorlix
