#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/standin_widgets.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_object.h"
#include "online/online_game_services.h"
#include "online/progress_copy.h"

// The cloud copy of the progress on the online services' side: queued as the store changes,
// and the restore of a device that lost its store (online_game_services.h).
namespace vorlix::online {

using nlohmann::json;

void OnlineGameServices::StartProgressSync() {
  if (!engine_) return;
  std::lock_guard lock(mutex_);
  // A fetch left from an earlier run (the board away all that run) still decides first: the
  // store's copy must not replace the board's before the player was asked.
  const bool left = rules_.account().Queued(BoardAccount::Job::Kind::Fetch) != nullptr;
  if (!rules_.account().registered() || (!left && !progress_copy::Fresh(engine_->prefs()))) return;
  restoreHold_ = true;
  rules_.account().QueueFetch();
  SaveLocked();
  engine::Log::Info(
      "game services: the store holds no progress; asking the board for this player's copy");
}

void OnlineGameServices::SyncProgress() {
  if (restoreScreen_.isOpen() && restoreScreen_.backPressed()) AnswerRestore(false);
  if (!engine_ || !started_ || restoreHold_ || !settings_.enabled) return;
  // The copy is made again only when the store's values changed since it was last made.
  const engine::PrefStore& prefs = engine_->prefs();
  if (copiedAt_ == prefs.changes()) return;
  copiedAt_ = prefs.changes();
  // A store without progress (a first run, a restart of all progress) keeps the board's copy.
  if (progress_copy::Fresh(prefs)) return;
  std::string copy = progress_copy::Of(prefs).dump();
  if (copy == lastCopy_) return;
  lastCopy_ = std::move(copy);
  bool queued;
  {
    std::lock_guard lock(mutex_);
    queued = rules_.account().QueueProgress(lastCopy_);
    if (queued) SaveLocked();
  }
  if (queued) Wake();
}

void OnlineGameServices::CopyFetched(const std::optional<json>& copy) {
  if (!restoreHold_) return;
  const json mine = progress_copy::Of(engine_->prefs());
  // The board's copy is offered when it holds more than the store does.
  if (!copy || progress_copy::Merge(*copy, mine) == mine) {
    engine::Log::Info(
        "game services: the board holds no more progress than this device; nothing to "
        "restore");
    restoreHold_ = false;
    copiedAt_.reset();
    return;
  }
  restoreCopy_ = *copy;
  const int level = progress_copy::LevelOf(*copy);
  engine::Log::Info(
      "game services: the board's copy reaches level {}; asking whether to continue from it",
      level);
  using namespace engine::standin;
  engine::Engine& e = *engine_;
  engine::SceneObject& root = restoreScreen_.Open(e, "progressRestoreScreen", kShade);
  engine::SceneObject& card =
      engine::Rect(e, "restoreCard", root, {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 620.f});
  AddFill(card, engine::Shape::RoundedRectangle, kPaper, true);
  AddLabel(engine::Rect(e, "Title", card, {0.5f, 1.f}, {0.f, -140.f}, {820.f, 140.f}),
           fmt::format("Continue from level {}?", level), 64, kInk, true);
  AddLabel(engine::Rect(e, "Body", card, {0.5f, 1.f}, {0.f, -270.f}, {820.f, 90.f}),
           "Your progress is kept on the board.", 36, kMuted);
  engine::Button& yes = TextButton(e, "restoreYes", card, {0.5f, 0.f}, {-200.f, 110.f},
                                   {340.f, 130.f}, "Yes", kAccent);
  engine::Button& no =
      TextButton(e, "restoreNo", card, {0.5f, 0.f}, {200.f, 110.f}, {340.f, 130.f}, "No", kInk);
  yes.onClick.AddListener([this] { AnswerRestore(true); });
  no.onClick.AddListener([this] { AnswerRestore(false); });
}

void OnlineGameServices::AnswerRestore(bool yes) {
  if (!restoreScreen_.isOpen()) return;
  restoreScreen_.Close();
  restoreHold_ = false;
  copiedAt_.reset();
  if (!yes) {
    engine::Log::Info(
        "game services: the board's copy is not taken; this device's progress goes on");
    return;
  }
  engine::PrefStore& store = engine_->prefs();
  const json merged = progress_copy::Merge(restoreCopy_, progress_copy::Of(store));
  progress_copy::Write(store, merged);
  store.Save();
  engine::Log::Info("game services: continuing from level {} of the board's copy",
                    progress_copy::LevelOf(merged));
}

}  // namespace vorlix::online
