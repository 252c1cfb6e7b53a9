/*
 * Runs each ad through a cycle of load, show and end, with queued notices between the network and
 * the game. StartLoad records a deadline, Advance turns a passed deadline into a notice, and
 * Deliver moves the ad's state before it calls the ad's handler. Clicks, impressions and closings
 * take the same queue, so the handlers run from Deliver and not from inside a button press or a
 * Show call. Entries own the ads, and at most one full-screen card is up at a time. Callbacks and
 * cards name an ad by its id and look it up again, because entries can move in memory or go away.
 */
#include "engine/platform/house_ad_network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/house_ad_cards.h"
#include "engine/platform/standin_widgets.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Deadlines on the real-time clock are met within this much (sums of frame steps round).
constexpr double kSlack = 1e-9;

// A full-screen card takes no tap and no key in its first second, as ad networks require: a
// tap meant for the game just as the card opens must not land on it.
constexpr double kSettleSeconds = 1.0;

// The interstitial is the fallback: an ad that is neither of the two kinds tested gets its name
// too.
const char* KindName(const Ad& ad) {
  if (dynamic_cast<const BannerView*>(&ad)) return "banner";
  if (dynamic_cast<const RewardedVideoAd*>(&ad)) return "rewarded video";
  return "interstitial";
}

// The switch has no default, so a compiler that checks enum switches can point out an event added
// without a name here.
const char* EventName(AdEvent e) {
  switch (e) {
    case AdEvent::Loaded:
      return "loaded";
    case AdEvent::FailedToLoad:
      return "failed to load";
    case AdEvent::Impression:
      return "impression logged";
    case AdEvent::Clicked:
      return "clicked";
    case AdEvent::Closed:
      return "closed";
    case AdEvent::RewardValidated:
      return "reward validated";
    case AdEvent::RewardNotValidated:
      return "reward not validated, no server";
    case AdEvent::ScreenDestroyed:
      return "ad screen destroyed";
  }
  return "?";
}

}  // namespace

// An Entry pointer from Find holds until the vector grows in Add or shrinks in Advance's sweep.
// The ads are heap objects behind unique_ptr, so references to an Ad survive both growth and moves
// of its entry.
struct HouseAdNetwork::Impl {
  struct Entry {
    std::unique_ptr<Ad> ad;
    bool loading = false;
    // On the real-time clock; has a meaning only while loading is set.
    double due = 0;
    // Decided when the load starts, so a change of the fill setting during the wait does not alter
    // this load's result.
    bool fills = false;
    std::string error;
    // A running count that is not wrapped here; the card builders take it modulo the number of
    // cards.
    int card = 0;
    /// A shown rewarded video's screen that has not yet told its end (see RewardedVideoAd).
    bool screenNoticePending = false;
    Ref<SceneObject> bannerRef;  // the strip's root while the banner shows
    bool impressed = false;      // a banner's impression is once per load
  };

  /// The full-screen card that is up.
  struct Card {
    // An id and not a pointer: the ad may be disposed while its card is still up.
    std::uint64_t ad = 0;
    bool video = false;
    double openedAt = 0;
    // Set once, when the video reaches its end. CloseCard reads it to tell a full viewing from a
    // skip.
    bool videoDone = false;
    ModalScreen screen;
    house_ads::FullScreenCard parts;
  };

  std::vector<Entry> entries;  // creation order
  // Starts at 1, so the 0 a default AdNotice carries names no ad.
  std::uint64_t nextId = 1;
  int nextCard = 0;
  // Null when no full-screen card is up; this is the test that keeps a second one from opening.
  std::unique_ptr<Card> card;
  bool initialized = false;

  void Add(std::unique_ptr<Ad> ad) {
    Entry e;
    e.ad = std::move(ad);
    entries.push_back(std::move(e));
  }

  // Null once the ad has been swept, which a late notice or click can meet, so callers test the
  // result.
  Entry* Find(std::uint64_t id) {
    for (Entry& e : entries)
      if (e.ad->id() == id) return &e;
    return nullptr;
  }
};

HouseAdNetwork::HouseAdNetwork() : impl_(std::make_unique<Impl>()) {}

HouseAdNetwork::~HouseAdNetwork() {
  // Handles of the ads test false before the ads go.
  for (auto& e : impl_->entries) MarkDisposed(*e.ad);
}

void HouseAdNetwork::Initialize() {
  if (impl_->initialized) return;
  impl_->initialized = true;
  Log::Info("house ads: initialised; fills {}", AdFillName(settings_.fill));
}

// The Ref is taken before the unique_ptr moves into the entries; the move leaves the ad itself in
// place, so the Ref stays good. The log reads the placement from the ad because the parameter has
// been moved from.
Ref<BannerView> HouseAdNetwork::CreateBanner(std::string placementId, BannerSize size) {
  const std::uint64_t id = impl_->nextId++;
  auto ad = std::make_unique<BannerView>(Key(), *this, id, std::move(placementId), size);
  Ref<BannerView> ref(*ad);
  Log::Info("house ads: banner #{} created for placement {}", id, ad->placementId());
  impl_->Add(std::move(ad));
  return ref;
}

Ref<InterstitialAd> HouseAdNetwork::CreateInterstitial(std::string placementId) {
  const std::uint64_t id = impl_->nextId++;
  auto ad = std::make_unique<InterstitialAd>(Key(), *this, id, std::move(placementId));
  Ref<InterstitialAd> ref(*ad);
  Log::Info("house ads: interstitial #{} created for placement {}", id, ad->placementId());
  impl_->Add(std::move(ad));
  return ref;
}

Ref<RewardedVideoAd> HouseAdNetwork::CreateRewardedVideo(std::string placementId) {
  const std::uint64_t id = impl_->nextId++;
  auto ad = std::make_unique<RewardedVideoAd>(Key(), *this, id, std::move(placementId));
  Ref<RewardedVideoAd> ref(*ad);
  Log::Info("house ads: rewarded video #{} created for placement {}", id, ad->placementId());
  impl_->Add(std::move(ad));
  return ref;
}

// A disposed ad can stay in the entries until Advance sweeps it, hence the test.
std::vector<Ref<Ad>> HouseAdNetwork::liveAds() const {
  std::vector<Ref<Ad>> out;
  for (auto& e : impl_->entries)
    if (e.ad->alive()) out.emplace_back(e.ad.get());
  return out;
}

// Null also when the card on screen belongs to a disposed ad, so null does not prove that the
// screen is free; ShowFullScreen tests the card itself. The cast holds because a card is made only
// from a FullScreenAd.
FullScreenAd* HouseAdNetwork::showing() const {
  if (!impl_->card) return nullptr;
  Impl::Entry* e = impl_->Find(impl_->card->ad);
  return e && e->ad->alive() ? static_cast<FullScreenAd*>(e->ad.get()) : nullptr;
}

void HouseAdNetwork::StartLoad(Ad& ad) {
  Impl::Entry* e = impl_->Find(ad.id());
  if (!e || ad.state() == AdState::Disposed) return;
  if (ad.state() == AdState::Loading || ad.state() == AdState::Loaded ||
      ad.state() == AdState::Showing) {
    Log::Info("house ads: {} #{} is {}; the load asked for does nothing", KindName(ad), ad.id(),
              AdStateName(ad.state()));
    return;
  }
  // Set at once, not at delivery, so a second load asked for during the wait is turned away above.
  SetState(ad, AdState::Loading);
  // A load that fails takes a number too: if loads 0 and 2 fill and load 1 fails, the cards shown
  // are 0 and 2.
  e->card = impl_->nextCard++;
  if (settings_.fill == AdFill::Off) {
    Log::Warn("house ads: {} #{} load refused: ads disabled", KindName(ad), ad.id());
    // Refused without a delay, but still through the queue: the ad stays Loading until Deliver
    // makes it Failed.
    Post({ad.id(), AdEvent::FailedToLoad, "ads disabled"});
    return;
  }
  const double delay =
      settings_.fill == AdFill::Slow ? settings_.slowLoadDelay : settings_.loadDelay;
  e->loading = true;
  e->fills = settings_.fill != AdFill::Fail;
  e->error = e->fills ? "" : "no fill";
  // engine_ is set in Added, so the network must be in the engine before an ad loads.
  e->due = engine_->time().realtimeSinceStartup + delay;
  Log::Info("house ads: {} #{} loading ({} in {:.1f} s)", KindName(ad), ad.id(),
            e->fills ? "fills" : "no fill", delay);
}

// Opens the card and marks the ad Showing. A false return has changed nothing: both refusals come
// before any object is built, and the ad keeps its fill.
bool HouseAdNetwork::ShowFullScreen(FullScreenAd& ad) {
  Impl::Entry* e = impl_->Find(ad.id());
  if (!e || ad.state() != AdState::Loaded) {
    Log::Warn("house ads: {} #{} cannot show: it is {}", KindName(ad), ad.id(),
              AdStateName(ad.state()));
    return false;
  }
  if (impl_->card) {
    Log::Warn("house ads: {} #{} cannot show: ad #{} is on screen", KindName(ad), ad.id(),
              impl_->card->ad);
    return false;
  }
  const bool video = dynamic_cast<RewardedVideoAd*>(&ad) != nullptr;
  auto card = std::make_unique<Impl::Card>();
  card->ad = ad.id();
  card->video = video;
  card->openedAt = engine_->time().realtimeSinceStartup;
  SceneObject& root = card->screen.Open(*engine_, video ? "adVideoScreen" : "adInterstitialScreen",
                                        standin::kShade);
  card->parts = house_ads::BuildFullScreen(*engine_, root, e->card, video);
  const std::uint64_t id = ad.id();
  // The id test keeps a click that belongs to an earlier card from closing a later one.
  card->parts.close->onClick.AddListener([this, id] {
    if (impl_->card && impl_->card->ad == id) CloseCard();
  });
  // The card looks the same while it takes no tap (its first second): only its buttons say
  // when they work.
  Button& cardButton = *card->parts.card->GetComponent<Button>();
  cardButton.colors.disabledColor = cardButton.colors.normalColor;
  cardButton.onClick.AddListener([this, id] {
    Log::Info("house ads: ad #{} clicked (it advertises this game: nothing to open)", id);
    Post({id, AdEvent::Clicked, {}});
  });
  // Stored before UpdateCard below, which works on the stored card and would otherwise return at
  // once.
  impl_->card = std::move(card);
  SetState(ad, AdState::Showing);
  // Holds the entry, even if the ad is disposed meanwhile, until the ScreenDestroyed notice has
  // been delivered.
  if (video) e->screenNoticePending = true;
  Log::Info("house ads: {} #{} shows card \"{}\"", KindName(ad), ad.id(),
            house_ads::CardLine(e->card));
  Post({ad.id(), AdEvent::Impression, {}});
  // Sets labels and button states before the first frame shows them: at 0 s with the default
  // delay, an interstitial reads "Close in 2" and takes no press.
  UpdateCard();
  return true;
}

void HouseAdNetwork::CloseCard() {
  // Taken out first, so that anything run by the screen's closing finds no card up, and a second
  // call returns at the next line.
  std::unique_ptr<Impl::Card> card = std::move(impl_->card);
  if (!card) return;
  const double shownFor = engine_->time().realtimeSinceStartup - card->openedAt;
  card->screen.Close();
  Impl::Entry* e = impl_->Find(card->ad);
  // A disposed ad keeps its Disposed state, which the sweep in Advance looks for.
  if (e && e->ad->state() == AdState::Showing) SetState(*e->ad, AdState::Shown);
  if (!card->video) {
    Log::Info("house ads: interstitial #{} closed after {:.1f} s", card->ad, shownFor);
    Post({card->ad, AdEvent::Closed, {}});
    return;
  }
  // A video seen to its end posts Closed and then ScreenDestroyed; one left early posts
  // ScreenDestroyed alone, which is how the game can tell the two apart.
  if (card->videoDone) {
    Log::Info("house ads: rewarded video #{} closed after the whole video", card->ad);
    Post({card->ad, AdEvent::Closed, {}});
  } else {
    Log::Info("house ads: rewarded video #{} backed out of after {:.1f} s: not closed, no reward",
              card->ad, shownFor);
  }
  // Needed on both paths: its delivery clears screenNoticePending, without which a disposed
  // video's entry would stay for good.
  Post({card->ad, AdEvent::ScreenDestroyed, {}});
}

void HouseAdNetwork::AfterInput(Engine&) {
  Impl::Card* card = impl_->card.get();
  if (!card || !card->screen.root() || !card->screen.backPressed()) return;
  const double shownFor = engine_->time().realtimeSinceStartup - card->openedAt;
  if (shownFor < kSettleSeconds - kSlack) {
    Log::Info("house ads: back on {} #{} in its first second: it stays",
              card->video ? "rewarded video" : "interstitial", card->ad);
    return;
  }
  // The flag is the one UpdateCard last set, so back and the button agree. A video passes this
  // test by, so after its first second back ends it whatever videoSkipDelay is.
  if (!card->video && !card->parts.close->interactable) {
    Log::Info("house ads: back on interstitial #{} before its close button works: it stays",
              card->ad);
    return;
  }
  Log::Info("house ads: back on {} #{}", card->video ? "rewarded video" : "interstitial", card->ad);
  CloseCard();
}

// Works everything out from the time since opening, not from frame steps, so the result does not
// depend on the frame rate. Runs once from ShowFullScreen and then from each Advance.
void HouseAdNetwork::UpdateCard() {
  Impl::Card* card = impl_->card.get();
  if (!card) return;
  // Someone destroyed the screen's objects (they are kept across loads, so only on purpose):
  // the card counts as closed.
  if (!card->screen.root()) {
    CloseCard();
    return;
  }
  const double t = engine_->time().realtimeSinceStartup - card->openedAt;
  house_ads::FullScreenCard& p = card->parts;
  const bool settled = t >= kSettleSeconds - kSlack;
  p.card->GetComponent<Button>()->interactable = settled;
  if (!card->video) {
    // A close delay set under one second still waits for the settle time. With a delay of 2 and t
    // at 0.5, wait is 1.5 and the label says 2; at 1.2 it is 0.8 and the label says 1.
    const double wait = std::max(settings_.interstitialCloseDelay, kSettleSeconds) - t;
    const bool ready = wait <= kSlack;
    p.close->interactable = ready;
    p.closeLabel->SetText(ready ? "Close"
                                : fmt::format("Close in {}", static_cast<int>(std::ceil(wait))));
    return;
  }
  // Keeps the division below from dividing by zero when the length is set to 0.
  const double length = std::max(settings_.videoLength, 1e-6);
  const double progress = std::clamp(t / length, 0.0, 1.0);
  // 900 is the full width: 2 s into a 5 s video, progress is 0.4 and the bar is 360 wide.
  p.progress->sizeDelta.x = static_cast<float>(900.0 * progress);
  // 72 degrees a second is one full turn in 5 s.
  p.rim->transform().SetLocalAngle(static_cast<float>(-72.0 * t));
  // Time stays past the end while the card is up, so videoDone makes sure the notice is posted
  // once.
  if (!card->videoDone && t >= length - kSlack) {
    card->videoDone = true;
    Log::Info("house ads: rewarded video #{} played to its end; reward not validated, no server",
              card->ad);
    Post({card->ad, AdEvent::RewardNotValidated, {}});
  }
  const bool canClose = settled && t >= settings_.videoSkipDelay - kSlack;
  p.close->interactable = canClose;
  if (card->videoDone) {
    p.closeLabel->SetText("Close");
    p.status->SetText("Reward earned: close the video");
  } else {
    // The slack is taken off before rounding up, so that a remainder of 3.000000000001 from summed
    // frame steps reads 3 and not 4.
    const int left = static_cast<int>(std::ceil(length - t - kSlack));
    p.closeLabel->SetText(canClose ? "Skip" : "Wait");
    p.status->SetText(fmt::format("Video: {} s left  (skip: no reward)", left));
  }
}

// Also works on a banner that already shows, which is how it changes its position: the strip is
// taken down and built anew.
bool HouseAdNetwork::ShowBanner(BannerView& ad, BannerPosition position) {
  Impl::Entry* e = impl_->Find(ad.id());
  if (!e || (ad.state() != AdState::Loaded && ad.state() != AdState::Showing)) {
    Log::Warn("house ads: banner #{} cannot show: it is {}", ad.id(), AdStateName(ad.state()));
    return false;
  }
  // The Ref tests false if the strip is already gone, so nothing is destroyed twice.
  if (e->bannerRef) engine_->Destroy(*e->bannerRef);
  SceneObject& root = house_ads::BuildBanner(*engine_, e->card, position == BannerPosition::Top);
  e->bannerRef = root;
  const std::uint64_t id = ad.id();
  root.FindChild("adBanner")->GetComponent<Button>()->onClick.AddListener([this, id] {
    Log::Info("house ads: banner #{} clicked (it advertises this game: nothing to open)", id);
    Post({id, AdEvent::Clicked, {}});
  });
  SetPosition(ad, position);
  SetState(ad, AdState::Showing);
  Log::Info("house ads: banner #{} shows at the {}: \"{}\"", ad.id(),
            position == BannerPosition::Top ? "top" : "bottom", house_ads::CardLine(e->card));
  if (!e->impressed) {
    e->impressed = true;
    Post({ad.id(), AdEvent::Impression, {}});
  }
  return true;
}

void HouseAdNetwork::HideBanner(BannerView& ad) {
  Impl::Entry* e = impl_->Find(ad.id());
  if (!e || ad.state() != AdState::Showing) return;
  if (e->bannerRef) engine_->Destroy(*e->bannerRef);
  e->bannerRef.reset();
  // Back to Loaded, not Shown: the same fill can be shown again without a new load.
  SetState(ad, AdState::Loaded);
  Log::Info("house ads: banner #{} hidden", ad.id());
}

// A banner's strip goes at once, while a full-screen card stays for the player to close. The entry
// is left for Advance to erase, because an ad may be disposed from its own handler, and erasing it
// here would destroy that handler while it runs.
void HouseAdNetwork::Disposed(Ad& ad) {
  Impl::Entry* e = impl_->Find(ad.id());
  if (!e || ad.state() == AdState::Disposed) return;
  if (e->bannerRef) engine_->Destroy(*e->bannerRef);
  e->bannerRef.reset();
  // Without this, Advance would still answer the load when its deadline passed.
  e->loading = false;
  const bool onScreen = impl_->card && impl_->card->ad == ad.id();
  Log::Info("house ads: {} #{} disposed{}", KindName(ad), ad.id(),
            onScreen ? " (its card stays up until the player closes it)" : "");
  MarkDisposed(ad);
}

void HouseAdNetwork::Advance(Engine& engine) {
  const double now = engine.time().realtimeSinceStartup;
  for (Impl::Entry& e : impl_->entries) {
    if (!e.loading || now < e.due - kSlack) continue;
    // Cleared before the notice is posted, so one load gives one answer.
    e.loading = false;
    Log::Write(fmt::format("house ads: {} #{} {}", KindName(*e.ad), e.ad->id(),
                           e.fills ? "filled" : "failed to load: " + e.error),
               e.fills ? LogLevel::Info : LogLevel::Warn);
    Post({e.ad->id(), e.fills ? AdEvent::Loaded : AdEvent::FailedToLoad, e.error});
  }
  // Comes before the sweep: it may close a card whose objects were destroyed, and that frees a
  // disposed interstitial's entry in the same call.
  UpdateCard();
  // Disposed ads go once nothing can name them: no card of theirs up, no screen end to tell.
  std::erase_if(impl_->entries, [&](const Impl::Entry& e) {
    if (e.ad->state() != AdState::Disposed || e.screenNoticePending) return false;
    return !(impl_->card && impl_->card->ad == e.ad->id());
  });
}

void HouseAdNetwork::Deliver(Engine&, const AdNotice& n) {
  Impl::Entry* e = impl_->Find(n.ad);
  // A notice can outlast its ad, for example a click queued just before a disposal and sweep.
  if (!e) return;
  // A handler may create an ad and so move the entries; this reference stays good then, but e does
  // not, so e must not be used after a handler has run.
  Ad& ad = *e->ad;
  const bool screenEnd = n.event == AdEvent::ScreenDestroyed;
  // Cleared ahead of the returns below, so the entry is freed even if no handler hears the event.
  if (screenEnd) e->screenNoticePending = false;
  // The end of a video's screen is the one event a disposed ad may still hear.
  if (ad.state() == AdState::Disposed && !screenEnd) {
    Log::Warn("house ads: {} #{} was disposed: \"{}\" not delivered", KindName(ad), ad.id(),
              EventName(n.event));
    return;
  }
  // The ad's own state follows the network whether or not anyone hears of it.
  if (n.event == AdEvent::Loaded) SetState(ad, AdState::Loaded);
  if (n.event == AdEvent::FailedToLoad) SetState(ad, AdState::Failed);
  if (!RegisteredObject(ad)) {
    Log::Warn("house ads: {} #{} has no live registered object: \"{}\" not delivered", KindName(ad),
              ad.id(), EventName(n.event));
    return;
  }
  switch (n.event) {
    case AdEvent::Loaded:
      if (ad.onLoaded) ad.onLoaded();
      break;
    case AdEvent::FailedToLoad:
      if (ad.onFailedToLoad) ad.onFailedToLoad(n.error);
      break;
    case AdEvent::Impression:
      if (ad.onImpression) ad.onImpression();
      break;
    case AdEvent::Clicked:
      if (ad.onClicked) ad.onClicked();
      break;
    case AdEvent::Closed:
      // Closed comes from interstitials and videos alike, so the cast is to their common base.
      if (auto* f = dynamic_cast<FullScreenAd*>(&ad); f && f->onClosed) f->onClosed();
      break;
    case AdEvent::RewardValidated:
      if (auto* r = dynamic_cast<RewardedVideoAd*>(&ad); r && r->onRewardValidated)
        r->onRewardValidated();
      break;
    case AdEvent::RewardNotValidated:
      if (auto* r = dynamic_cast<RewardedVideoAd*>(&ad); r && r->onRewardNotValidated)
        r->onRewardNotValidated();
      break;
    case AdEvent::ScreenDestroyed:
      if (auto* r = dynamic_cast<RewardedVideoAd*>(&ad); r && r->onScreenDestroyed)
        r->onScreenDestroyed();
      break;
  }
}

}  // namespace engine
