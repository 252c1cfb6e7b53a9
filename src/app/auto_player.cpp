#include "app/auto_player.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/trigonometric.hpp>

#include "engine/backend/ui_locator.h"
#include "engine/core/engine.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/platform/ad_network.h"
#include "engine/platform/house_ad_network.h"
#include "engine/platform/share_sheet.h"
#include "engine/tween/ease.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "play/dot_manager.h"
#include "play/game_manager.h"
#include "play/intro_menu.h"

namespace vorlix {

namespace {

using Quorvel::ABC::DotManager;
using Quorvel::ABC::GameManager;

constexpr float kFlight = GameManager::kShotDuration;
// Clearance the plan keeps between every pair of neighbours for the pins still to come.
constexpr float kPlanningMargin = 0.08f;
constexpr double kFirstPress = 0.8;  // seconds after the start: the intro has opened
constexpr double kPressAgain = 1.0;
// The name the bot types when the name entry asks, and how often it types.
constexpr const char* kBotName = "bot";
constexpr double kTypeAgain = 0.2;
// A video is watched a little past its end, so that closing it earns the reward.
constexpr double kPastTheVideo = 0.25;
// After "no video now", the next ask waits for a load to have come in.
constexpr double kAskAgain = 3.0;
// How much of the best spread a landing may give away: little at first, more the longer the
// pin has waited, so that a rim whose fast turns skip the best spots still gets its pins.
float SpacingTolerance(double waited) {
  return static_cast<float>(std::max(0.5, 0.97 - 0.004 * waited));
}

// The smallest gap left when `pins` more are shared among `gaps` (degrees) as evenly as can
// be: giving each pin to the gap whose pieces are largest is optimal for this.
float BestSmallestGap(const std::vector<float>& gaps, int pins) {
  std::vector<int> share(gaps.size(), 0);
  auto piece = [&](std::size_t i) { return gaps[i] / static_cast<float>(share[i] + 1); };
  for (int k = 0; k < pins; ++k) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < gaps.size(); ++i)
      if (piece(i) > piece(best)) best = i;
    ++share[best];
  }
  float smallest = 360.f;
  for (std::size_t i = 0; i < gaps.size(); ++i) smallest = std::min(smallest, piece(i));
  return smallest;
}

// What Engine::FindFirst<T> finds, for a T the game makes once per scene: the one held in
// `held`, looked for again (inactive ones too) only once it is gone.
template <class T>
T* FirstActive(engine::Engine& e, engine::Ref<T>& held) {
  if (!held) {
    std::vector<T*> all;
    e.FindAll(all, /*includeInactive=*/true);
    if (!all.empty()) held = all.front();
  }
  T* t = held.get();
  return t && t->object().activeInHierarchy() ? t : nullptr;
}

// Degrees in (-180, 180].
float Wrap(float degrees) {
  float a = std::fmod(degrees + 180.f, 360.f);
  if (a < 0) a += 360.f;
  return a - 180.f;
}

}  // namespace

bool AutoPlayer::Press(engine::Engine& e, const char* name) {
  const double now = e.time().realtimeSinceStartup;
  if (now < lastDialogPress_ + kPressAgain) return false;
  // Once it is seen, as a player presses: a panel fading in takes no press before.
  engine::SceneObject* target = e.Find(name);
  if (target && engine::GroupAlpha(*target) <= engine::kSeenAlpha) return false;
  auto at = engine::LocateUIObject(e, name);
  if (!at) return false;
  e.input().InjectTap(*at);
  lastDialogPress_ = now;
  return true;
}

bool AutoPlayer::HandleScreens(engine::Engine& e) {
  const double now = e.time().realtimeSinceStartup;
  auto* ads = e.GetSystem<engine::AdNetwork>();
  if (engine::FullScreenAd* card = ads ? ads->showing() : nullptr) {
    if (card->id() != card_) {
      card_ = card->id();
      cardSince_ = now;
    }
    const bool video = dynamic_cast<engine::RewardedVideoAd*>(card) != nullptr;
    // The house network says how long its videos are; another network's close button is
    // pressed as soon as it takes a press.
    const auto* house = dynamic_cast<const engine::HouseAdNetwork*>(ads);
    const double watch = video && house ? house->settings().videoLength + kPastTheVideo : 0.0;
    engine::SceneObject* close = e.Find("adCloseButton");
    auto* button = close ? close->GetComponent<engine::Button>() : nullptr;
    if (button && button->interactable && now >= cardSince_ + watch && Press(e, "adCloseButton"))
      ++stats_.adsClosed;
    return true;
  }
  card_ = 0;
  if (auto* sheet = e.GetSystem<engine::ShareSheet>(); sheet && sheet->showing()) {
    Press(e, "shareCloseButton");
    return true;
  }
  GameManager* gm = FirstActive(e, game_);
  if (!gm) return false;
  auto shown = [](const engine::Ref<engine::SceneObject>& o) {
    return o && o->activeInHierarchy();
  };
  if (shown(gm->rewardedScreen)) {
    if (Press(e, "OnRewardedBtnClick")) ++stats_.continues;
    return true;
  }
  if (shown(gm->messageBox)) {
    if (Press(e, "OnmessageBoxClick")) nextVideoAsk_ = now + kAskAgain;
    return true;
  }
  if (shown(gm->gameOver)) {
    if (now >= nextVideoAsk_ && Press(e, "toGetLife")) nextVideoAsk_ = now + kAskAgain;
    return true;
  }
  return false;
}

bool AutoPlayer::HandleFrontEnd(engine::Engine& e) {
  auto shown = [&e](const char* name) { return e.Find(name) != nullptr; };
  // Confirmation panels that a stray key may have opened are answered "no".
  for (const char* no : {"OnexitPanelNOClick", "OnexitMenuNOClick", "OnRestartMenuNOClick"}) {
    if (shown(no)) {
      Press(e, no);
      return true;
    }
  }
  if (shown("nameEntry")) {
    // A name as a player types one: the field, then the letters, then Done once it shows.
    if (shown("nameDoneBtn")) {
      Press(e, "nameDoneBtn");
      return true;
    }
    engine::SceneObject* fieldObject = e.Find("editText");
    auto* field = fieldObject ? fieldObject->GetComponent<engine::InputField>() : nullptr;
    if (!field) return true;
    if (!field->isFocused()) {
      Press(e, "editText");
      return true;
    }
    const double now = e.time().realtimeSinceStartup;
    if (now < lastPress_ + kTypeAgain) return true;
    lastPress_ = now;
    if (field->text().empty()) {
      e.input().InjectText(kBotName);
    } else {  // what is there makes no name: away with it, a character at a time
      e.input().InjectKey(engine::Key::Backspace, true);
      e.input().InjectKey(engine::Key::Backspace, false);
    }
    return true;
  }
  if (shown("internetMenu")) {
    Press(e, "internetOk");
    return true;
  }
  if (shown("OnPlayClick")) {
    Press(e, "OnPlayClick");
    return true;
  }
  return false;
}

void AutoPlayer::PollEvents(engine::Engine& e) {
  if (HandleScreens(e)) return;
  if (FirstActive(e, intro_)) {
    // A tap lands only once the hider has uncovered the buttons; while the intro stays, tap
    // the play button again now and then, as a player would.
    const double now = e.time().realtimeSinceStartup;
    if (now >= kFirstPress && now >= lastPress_ + kPressAgain) {
      if (auto at = engine::LocateUIObject(e, "buttonPlayIntro")) {
        e.input().InjectTap(*at);
        lastPress_ = now;
      }
    }
    return;
  }
  GameManager* gm = FirstActive(e, game_);
  if (!gm) {
    HandleFrontEnd(e);
    return;
  }
  const std::size_t waiting = gm->waitingDots().size();
  if (waiting != lastWaiting_) {
    lastWaiting_ = waiting;
    waitingSince_ = e.time().time;
  }
  if (auto clearance = JudgeShot(e, *gm, e.time().time - waitingSince_)) {
    const auto& s = e.screen();
    e.input().InjectTap({s.width * 0.5f, s.height * 0.5f});
    ++stats_.shots;
    stats_.minClearance = std::min(stats_.minClearance, *clearance);
  }
}

bool AutoPlayer::IsPin(std::size_t index, engine::Transform& child) const {
  if (index >= rimKnown_.size()) rimKnown_.resize(index + 1);
  Known& known = rimKnown_[index];
  // Another child at that place, or one destroyed that lived at the same address.
  if (!(known.child == &child) || !known.child)
    known = {engine::Ref<engine::Transform>(child),
             child.object().GetComponent<DotManager>() != nullptr};
  return known.pin;
}

std::optional<AutoPlayer::Shot> AutoPlayer::ShotNow(engine::Engine& e,
                                                    const GameManager& gm) const {
  if (gm.isGameOver || !gm.playerCanShoot || gm.waitingDots().empty()) return std::nullopt;
  if (!gm.CircleBorder || !gm.currentLevel()) return std::nullopt;
  const auto& flying = gm.waitingDots().front();
  auto* collider = flying ? flying->GetComponent<engine::CircleCollider2D>() : nullptr;
  if (!collider) return std::nullopt;
  Shot shot;
  shot.pinRadius = collider->radius * flying->transform().lossyScale().x;
  shot.radius = gm.positionTouchBorder();
  // The tap is taken in this frame's update; the pin jumps to just below the rim and flies
  // up for 0.1 s, landing in the tween phase six or seven frames on. Physics sees the poses of
  // each frame's tween phase, where the rim may have stepped before or after the pin.
  shot.dt = e.time().deltaTime > 0 ? e.time().deltaTime : 1.0 / 60;
  shot.time = e.time().time + shot.dt;
  shot.startY = -2.f * gm.sizeDotValue() - shot.radius;
  // Up to the later of the two possible landing frames; after landing the pin turns with the
  // rim, which is the spacing check's concern.
  shot.landingFrames = static_cast<int>(std::ceil(kFlight / shot.dt - 1e-6)) + 1;
  return shot;
}

void AutoPlayer::GatherRimPins(const engine::Transform& rim) const {
  std::vector<engine::Transform*>& rimChildren = scratch_.rimChildren;
  rimChildren.clear();
  const auto& children = rim.children();
  for (std::size_t c = 0; c < children.size(); ++c)
    if (children[c]->object().activeInHierarchy() && IsPin(c, *children[c]))
      rimChildren.push_back(children[c]);
}

float AutoPlayer::RimPinOffset(std::size_t i, float rimNow) const {
  if (!scratch_.offsetKnown[i]) {
    glm::vec3 p = scratch_.rimChildren[i]->position();
    scratch_.offsets[i] = glm::degrees(std::atan2(p.y, p.x)) - rimNow;
    scratch_.offsetKnown[i] = 1;
  }
  return scratch_.offsets[i];
}

const std::optional<float>& AutoPlayer::RimAngleAt(const GameManager& gm, const Shot& shot,
                                                   int j) const {
  const auto r = static_cast<std::size_t>(j + 1);
  if (!scratch_.angleKnown[r]) {
    scratch_.rimAngles[r] = gm.rimTurn().AngleAt(shot.time + j * shot.dt);
    scratch_.angleKnown[r] = 1;
  }
  return scratch_.rimAngles[r];
}

std::optional<float> AutoPlayer::FlightClearance(const GameManager& gm, const Shot& shot) const {
  const std::size_t n = scratch_.rimChildren.size();
  // Where each rim pin sits on the rim, relative to the rim's own rotation; worked out when a
  // check first needs it.
  const float rimNow = gm.CircleBorder->angle();
  scratch_.offsets.assign(n, 0.f);
  scratch_.offsetKnown.assign(n, 0);
  // Each flight frame k is checked against the rim where it stands at shot.time + j dt, for j
  // = k and k - 1 (j from -1 to landingFrames). The clearance is the smallest over every rim
  // pin and frame, whatever the order: the pin that blocked the last judgement goes first, and
  // each pin from the frames near the landing, where a shot is most often blocked, so that a
  // blocked shot is known early, with nothing worked out for the other pins. Any rim frame past
  // the rim's planned turn, or any clearance under the margin, means no shot.
  const std::size_t rows = static_cast<std::size_t>(shot.landingFrames + 2);
  scratch_.rimAngles.assign(rows, std::nullopt);
  scratch_.angleKnown.assign(rows, 0);
  std::vector<glm::vec2>& at = scratch_.at;
  at.resize(rows);
  std::vector<char>& placed = scratch_.placed;
  float worst = std::numeric_limits<float>::infinity();
  const std::size_t first = blocker_ < n ? blocker_ : 0;
  for (std::size_t step = 0; step < n; ++step) {
    const std::size_t i = (first + step) % n;
    placed.assign(rows, 0);
    for (int k = shot.landingFrames; k >= 0; --k) {
      const float progress = std::min(1.f, static_cast<float>(k * shot.dt / kFlight));
      const glm::vec2 pin{0.f, shot.startY + (-shot.radius - shot.startY) * progress};
      for (int j : {k, k - 1}) {
        const auto r = static_cast<std::size_t>(j + 1);
        if (!placed[r]) {
          const std::optional<float>& angle = RimAngleAt(gm, shot, j);
          if (!angle) return std::nullopt;
          const float a = glm::radians(RimPinOffset(i, rimNow) + *angle);
          at[r] = {shot.radius * std::cos(a), shot.radius * std::sin(a)};
          placed[r] = 1;
        }
        worst = std::min(worst, glm::length(at[r] - pin) - 2.f * shot.pinRadius);
        if (worst < margin_) {
          blocker_ = i;
          return std::nullopt;
        }
      }
    }
  }
  return worst;
}

bool AutoPlayer::KeepsSpacing(const GameManager& gm, const Shot& shot, double waited) const {
  // Angles of the rim pins seen from the landing point (straight below the centre); every
  // offset is known once the flight was checked against every pin.
  std::optional<float> landingAngle = gm.rimTurn().AngleAt(shot.time + kFlight);
  if (!landingAngle) return false;
  std::vector<float>& rel = scratch_.rel;
  rel.clear();
  for (float o : scratch_.offsets) rel.push_back(Wrap(o + *landingAngle + 90.f));
  std::sort(rel.begin(), rel.end());

  // Gap i runs from rel[i] to the next pin round the rim; the landing point (angle 0) lies in
  // the gap after the last pin at or below 0, or after the last pin of all.
  const std::size_t m = rel.size();
  std::vector<float>& gaps = scratch_.gaps;
  gaps.resize(m);
  for (std::size_t i = 0; i < m; ++i)
    gaps[i] = ((i + 1 < m) ? rel[i + 1] : rel[0] + 360.f) - rel[i];
  std::size_t landingGap = m - 1;
  float before = 360.f - rel[m - 1];
  for (std::size_t i = 0; i < m; ++i) {
    if (rel[i] <= 0) {
      landingGap = i;
      before = -rel[i];
    }
  }
  // The landing is good when the pins still to come can still be spread about as evenly as
  // before it: the smallest gap of the best spread afterwards stays near the best possible
  // now, and never below the separation that keeps neighbours clear.
  const int remaining = static_cast<int>(gm.waitingDots().size());
  const float separation =
      2.f * glm::degrees(std::asin(
                std::min(1.f, (2.f * shot.pinRadius + kPlanningMargin) / (2.f * shot.radius))));
  std::vector<float>& after = scratch_.after;
  after.clear();
  for (std::size_t i = 0; i < m; ++i)
    if (i != landingGap) after.push_back(gaps[i]);
  after.push_back(before);
  after.push_back(gaps[landingGap] - before);
  const float bestNow = BestSmallestGap(gaps, remaining);
  const float bestAfter = BestSmallestGap(after, remaining - 1);
  if (bestAfter < separation && bestNow >= separation) return false;
  return bestAfter >= SpacingTolerance(waited) * bestNow;
}

std::optional<float> AutoPlayer::JudgeShot(engine::Engine& e, GameManager& gm,
                                           double waited) const {
  const std::optional<Shot> shot = ShotNow(e, gm);
  if (!shot) return std::nullopt;
  GatherRimPins(*gm.CircleBorder);
  if (scratch_.rimChildren.empty()) return std::numeric_limits<float>::infinity();
  const std::optional<float> clearance = FlightClearance(gm, *shot);
  if (!clearance || !KeepsSpacing(gm, *shot, waited)) return std::nullopt;
  return clearance;
}

}  // namespace vorlix
