#include "scenes/main_menu_scene.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/facebook_ads.h"
#include "base/settings.h"
#include "dialogs/dialog_button.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menu/main_menu_script.h"
#include "menu/ui_controller.h"
#include "save/pref_keys.h"
#include "scenes/enable_event.h"
#include "scenes/line_labels.h"
#include "scenes/look.h"
#include "scenes/name_entry_return.h"
#include "scenes/scene_kit.h"
#include "scenes/score_texts.h"
#include "scenes/stored_text.h"
#include "services/gpg_demo.h"
#include "share/share_app.h"
#include "splash/name_rule.h"
#include "splash/preload_script.h"

namespace vorlix {

using engine::Engine;
using engine::SceneObject;
using Quorvel::UI::UIController;
using namespace kit;
namespace keys = Quorvel::ABC::PrefKeys;

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.f};
/// The name entry's canvas is drawn over the menu's.
constexpr int kNameEntryOrder = 10;
/// The most characters a name may have (Done shows for 3 to 6 UTF-16 code units).
constexpr int kNameLimit = 6;
/// The longest name the name button shows whole (a name stored by an older build may be
/// longer than the field takes now).
constexpr std::size_t kNameShown = 12;

engine::Button& Bind(engine::Button& button, std::function<void()> action) {
  button.onClick.AddListener(std::move(action));
  return button;
}

engine::Text& Label(engine::Button& button) {
  return *button.object().FindChild("Text")->GetComponent<engine::Text>();
}

/// An element the panel animator moves. It fills a holder placed where it rests, so that it
/// rests at local 0 on both axes, where the in animation brings it.
SceneObject& Placed(Engine& e, std::string name, SceneObject& parent, glm::vec2 anchor,
                    glm::vec2 offset, glm::vec2 size) {
  SceneObject& place = Rect(e, name + "Place", parent, anchor, offset, size);
  return FullRect(e, std::move(name), place);
}

/// A row of buttons, centred `y` reference units above the screen's middle.
SceneObject& Row(Engine& e, std::string name, SceneObject& canvas, float y, float height) {
  return Placed(e, std::move(name), canvas, kCentre, {0.f, y}, {860.f, height});
}

/// Two buttons side by side, filling `row`, each bound to its operation.
std::pair<engine::Button*, engine::Button*> Pair(Engine& e, SceneObject& row, float height,
                                                 PanelButton left, PanelButton right) {
  const glm::vec2 size{420.f, height};
  auto& l = LabelButton(e, left.name, row, kCentre, {-220.f, 0.f}, size, left.label, left.color);
  auto& r = LabelButton(e, right.name, row, kCentre, {220.f, 0.f}, size, right.label, right.color);
  Label(l).fontSize = Label(r).fontSize = 46;
  Bind(l, std::move(left.onClick));
  Bind(r, std::move(right.onClick));
  return {&l, &r};
}

/// The player's name as the name button shows it: cut after kNameShown characters, and
/// without what the name rule refuses (a store edited by hand may hold anything).
std::string ShownName(const std::string& stored) {
  const std::string name = NameRule::FieldText(stored, kNameShown + 1);
  if (engine::Utf8Length(name) <= kNameShown) return name;
  return engine::Utf8Prefix(name, kNameShown) + "\u2026";
}

/// Keeps `text` on what `format` makes of the store (StoredText).
void ShowStored(engine::Text& text, std::function<std::string(const engine::PrefStore&)> format) {
  auto& stored = text.object().AddComponent<StoredText>();
  stored.text = &text;
  stored.format = std::move(format);
}

// ---- The steps of the menu's build, in the order they make objects -------------------------
// The order of creation is part of the menu: it decides what is drawn over what, and the
// pictures of the tests depend on it.

/// What the menu's steps hand each other.
struct MenuParts {
  SceneObject* clickObject = nullptr;
  facebookAds* ads = nullptr;
  GPGDemo* services = nullptr;
  MainMenuScript* menu = nullptr;
  SceneObject* canvas = nullptr;
  // The header, which drops in from the top.
  SceneObject* title = nullptr;
  SceneObject* tagline = nullptr;
  SceneObject* emblem = nullptr;
  engine::Text* best = nullptr;
  engine::Text* last = nullptr;
  engine::Text* score = nullptr;
  // The rows, which slide in from alternate sides, top to bottom.
  std::vector<SceneObject*> rows;
  engine::Button* play = nullptr;
  engine::Button* nameButton = nullptr;
};

/// The camera, the kept music, the click sound, and the components without a look: the
/// interstitial, the game services and the menu's own script.
void MakeMenuServices(Engine& e, MenuParts& m) {
  MakeCamera(e);

  MakeMusic(e);  // the one music of the game, kept from the first scene on

  SceneObject& clickObject = e.CreateObject("btnClickSound");
  clickObject.AddComponent<engine::AudioSource>().set_clip(engine::AudioClips::Click());

  auto& ads = e.CreateObject("inter").AddComponent<facebookAds>();
  auto& services = e.CreateObject("GpAchieve").AddComponent<GPGDemo>();
  services.sound = &clickObject;

  auto& menu = e.CreateObject("MainMenuScript").AddComponent<MainMenuScript>();
  menu.btnClickSound = &clickObject;
  menu.GpAchieve = &services;
  menu.inter = &ads;
  m.clickObject = &clickObject;
  m.ads = &ads;
  m.services = &services;
  m.menu = &menu;
}

/// The title, the tagline, the emblem with the best level in it, and the texts the animator
/// writes (the best level, the last score, the level to be played).
void MakeMenuHeader(Engine& e, MenuParts& m) {
  SceneObject& canvas = *m.canvas;
  SceneObject& title = Placed(e, "Title", canvas, kTop, {0.f, -300.f}, {1000.f, 200.f});
  AddText(title, "VORLIX", 168, look::kInk, true);
  SceneObject& tagline = Placed(e, "Tagline", canvas, kTop, {0.f, -430.f}, {1000.f, 80.f});
  AddText(tagline, "One tap, one pin. Never let two touch.", 46, look::kMuted);
  // The game's mark, with the best level where the rim's hub would be.
  SceneObject& emblem = Placed(e, "Emblem", canvas, kCentre, {0.f, 280.f}, {350.f, 350.f});
  SceneObject& mark = RimMark(e, "Mark", emblem, kCentre, {0.f, 0.f}, 350.f, /*hub=*/false);
  // The best level as the animator writes it ("Best", then a space and the number), shown as
  // two labels balanced in the ring: the word small above, the number large below, each
  // centred on what it shows.
  engine::Text& best = AddText(Rect(e, "textBest", mark, kCentre, {0.f, 0.f}, {300.f, 220.f}), "",
                               76, glm::vec4{0.f}, true);
  auto& bestLines = best.object().AddComponent<LineLabels>();
  bestLines.source = &best;
  bestLines.lines = {&AddText(Rect(e, "BestWord", mark, kCentre, {0.f, 52.f}, {260.f, 80.f}), "",
                              52, look::kMuted, true),
                     &AddText(Rect(e, "BestLevel", mark, kCentre, {0.f, -28.f}, {260.f, 120.f}), "",
                              96, look::kInk, true)};
  FitOnOneLine(*bestLines.lines[1]);  // four digits too
  // No operation of this screen writes the last score; the text is there for the animator.
  engine::Text& last = AddText(Rect(e, "textLast", canvas, kCentre, {0.f, 0.f}, {300.f, 120.f}), "",
                               40, look::kMuted);
  last.object().SetActive(false);
  // The level to be played, which drops in as the menu leaves for the game.
  engine::Text& score = AddText(Rect(e, "scoreIngame", canvas, kCentre, {0.f, 0.f}, {800.f, 200.f}),
                                "", 120, look::kInk, true);
  ShowStored(score, [](const engine::PrefStore& p) {
    return "Level " + std::to_string(p.GetInt(keys::kLevelPlayed, keys::kLevelDefault));
  });
  m.title = &title;
  m.tagline = &tagline;
  m.emblem = &emblem;
  m.best = &best;
  m.last = &last;
  m.score = &score;
}

/// One row of two buttons of the menu: its object's name, its height above the screen's
/// middle, the buttons left and right, and whether each has something to open.
struct PairRow {
  const char* name;
  float y;
  PanelButton left;
  PanelButton right;
  bool leftShown = true;
  bool rightShown = true;
};

/// The rows of two buttons, top to bottom.
std::vector<PairRow> PairRows(MainMenuScript& menu, GPGDemo& services) {
  std::vector<PairRow> rows;
  rows.push_back(
      {"Row1",
       -270.f,
       {"OnResartClick", "Restart", look::kMuted, Call(menu, &MainMenuScript::OnResartClick)},
       {"shareClick", "Share", look::kInk, Call(menu, &MainMenuScript::shareClick)}});
  rows.push_back({"Row2",
                  -440.f,
                  {"OnShowLeaderBoard", "Leaderboard", look::kInk,
                   Call(services, &GPGDemo::OnShowLeaderBoard)},
                  {"OnShowAchievement", "Achievements", look::kInk,
                   Call(services, &GPGDemo::OnShowAchievement)}});
  rows.push_back({"Row3",
                  -610.f,
                  {"OnRateClick", "Rate", look::kMuted, Call(menu, &MainMenuScript::OnRateClick)},
                  {"MoreGames", "More games", look::kMuted, Call(menu, &MainMenuScript::MoreGames)},
                  !Settings::kStorePageUrl.empty(),
                  !Settings::kMoreGamesUrl.empty()});
  return rows;
}

/// The social pages: a round button each, in a row shown only when one of them has an
/// address. True when one has.
bool MakeSocialRow(Engine& e, MenuParts& m) {
  SceneObject& social = Row(e, "SocialRow", *m.canvas, -760.f, 110.f);
  struct Social {
    const char* name;
    const char* glyph;
    std::string_view address;
    void (MainMenuScript::*handler)();
  };
  const Social socials[] = {
      {"Twitter", "t", Settings::kTwitterUrl, &MainMenuScript::Twitter},
      {"GooglePlus", "g+", Settings::kGooglePlusUrl, &MainMenuScript::GooglePlus},
      {"facebook", "f", Settings::kFacebookUrl, &MainMenuScript::facebook},
      {"instagramClick", "ig", Settings::kInstagramUrl, &MainMenuScript::instagramClick},
  };
  bool anySocial = false;
  float x = -195.f;
  for (const Social& s : socials) {
    SceneObject& slot =
        Rect(e, std::string(s.name) + "Place", social, kCentre, {x, 0.f}, {110.f, 110.f});
    x += 130.f;
    engine::Button& b = RoundButton(e, s.name, slot, look::kInk);
    b.object().transformAs<engine::RectTransform>()->Fill();
    Glyph(e, "Icon", b.object(), s.glyph, look::kPaper, 52);
    Bind(b, Call(*m.menu, s.handler));
    slot.SetActive(!s.address.empty());
    anySocial = anySocial || !s.address.empty();
  }
  social.parent()->SetActive(anySocial);
  m.rows.push_back(&social);
  return anySocial;
}

/// Play, the rows of two buttons, the social row and the player's name (which opens the name
/// entry again).
void MakeMenuRows(Engine& e, MenuParts& m) {
  SceneObject& canvas = *m.canvas;
  SceneObject& playRow = Row(e, "PlayRow", canvas, -40.f, 200.f);
  engine::Button& play = LabelButton(e, "OnPlayClick", playRow, kCentre, {0.f, 0.f}, {860.f, 200.f},
                                     "\u25B6  PLAY", look::kSuccess);
  Label(play).fontSize = 80;
  Bind(play, Call(*m.menu, &MainMenuScript::OnPlayClick));
  m.play = &play;
  m.rows.push_back(&playRow);

  for (PairRow& r : PairRows(*m.menu, *m.services)) {
    SceneObject& row = Row(e, r.name, canvas, r.y, 150.f);
    auto [left, right] = Pair(e, row, 150.f, std::move(r.left), std::move(r.right));
    if (!r.leftShown) left->object().SetActive(false);
    if (!r.rightShown) right->object().SetActive(false);
    m.rows.push_back(&row);
  }

  const bool anySocial = MakeSocialRow(e, m);

  SceneObject& nameRow = Row(e, "NameRow", canvas, anySocial ? -900.f : -780.f, 150.f);
  engine::Button& nameButton = LabelButton(e, "playerNameButton", nameRow, kCentre, {0.f, 0.f},
                                           {560.f, 150.f}, "", look::kPaper);
  Label(nameButton).SetColor(look::kInk);
  Label(nameButton).fontSize = 44;
  ShowStored(Label(nameButton), [](const engine::PrefStore& p) {
    return "\u270E  " + ShownName(p.GetString(keys::kPlayerName));
  });
  m.nameButton = &nameButton;
  m.rows.push_back(&nameRow);
}

/// The panels over the menu: the share card, the no-internet panel, the restart question and
/// the exit panel.
void MakeMenuPanels(Engine& e, MenuParts& m) {
  SceneObject& canvas = *m.canvas;
  MainMenuScript& menu = *m.menu;
  const Panel shareCard = MakePanel(e, canvas, {"shareImage", "VORLIX", "", {}});
  ShowStored(*shareCard.body, [](const engine::PrefStore& p) {
    return "I reached level " + std::to_string(p.GetInt(keys::kLevel, keys::kLevelDefault)) +
           ". Beat that!";
  });
  RimMark(e, "Mark", *shareCard.card, kTop, {0.f, 0.f}, 220.f);
  shareCard.root->AddComponent<shareApp>();
  menu.shareImage = shareCard.root;

  // The no-internet panel comes back on every frame while offline: the restart question and
  // the exit panel are drawn over it (made after it), so that they can still be answered then.
  const Panel internetMenu =
      MakePanel(e, canvas,
                {"internetMenu",
                 "No internet",
                 "Ads and the leaderboard need it",
                 {{"internetOk", "OK", look::kInk, Call(menu, &MainMenuScript::InternetOkClick)}}});
  menu.internetMenu = internetMenu.root;
  menu.internetOk = &internetMenu.buttons[0]->object();

  menu.restartMenu = MakePanel(e, canvas,
                               {"restartMenu",
                                "Restart?",
                                "Every level and mark is lost",
                                {{"OnRestartMenuYESClick", "Restart", look::kFail,
                                  Call(menu, &MainMenuScript::OnRestartMenuYESClick)},
                                 {"OnRestartMenuNOClick", "Keep", look::kInk,
                                  Call(menu, &MainMenuScript::OnRestartMenuNOClick)}}})
                         .root;

  menu.exitMenu = MakePanel(e, canvas,
                            {"exitMenu",
                             "Leave Vorlix?",
                             "Your levels are kept",
                             {{"OnexitMenuYESClick", "Quit", look::kFail,
                               Call(menu, &MainMenuScript::OnexitMenuYESClick)},
                              {"OnexitMenuNOClick", "Stay", look::kInk,
                               Call(menu, &MainMenuScript::OnexitMenuNOClick)}}})
                      .root;
}

/// The panel animator: the header drops in from the top, the rows that are shown slide in;
/// the menu leaves as the game is asked for.
void AnimateMenu(MenuParts& m) {
  SceneObject& canvas = *m.canvas;
  auto& ui = canvas.AddComponent<UIController>();
  ui.scoreIngame = m.score;
  ui.textBest = m.best;
  ui.textLast = m.last;
  ui.toAnimateFromTop = {m.title->transformAs<engine::RectTransform>(),
                         m.tagline->transformAs<engine::RectTransform>(),
                         m.emblem->transformAs<engine::RectTransform>()};
  for (SceneObject* row : m.rows)
    if (row->parent()->activeSelf())
      ui.toAnimateHorizontaly.push_back(row->transformAs<engine::RectTransform>());
  canvas.AddComponent<ScoreTexts>().ui = &ui;
  canvas.AddComponent<EnableEvent>().onEnable.AddListener(Call(ui, &UIController::DOAnimIN));
  Bind(*m.play, Call(ui, &UIController::DOAnimOUT));
}

/// The name field: at most six characters, all shown, in capitals; a character the rule
/// refuses never enters it.
engine::InputField& MakeNameField(Engine& e, SceneObject& nameEntry) {
  SceneObject& fieldObject = Rect(e, "editText", nameEntry, kCentre, {0.f, 180.f}, {860.f, 180.f});
  AddImage(fieldObject, engine::Shape::RoundedRectangle, look::kPaper).cornerRadius = 36.f;
  auto& field = fieldObject.AddComponent<engine::InputField>();
  field.characterLimit = kNameLimit;  // the field shows all of it: six wide letters fit
  // A refused character never enters the field, nor takes a place in it.
  field.filter = [](std::string_view typed) { return NameRule::FieldText(typed); };
  field.textComponent = &AddText(FullRect(e, "Text", fieldObject), "", 88, look::kInk, true);
  field.textComponent->horizontalOverflow = engine::Text::Overflow::Overflow;
  field.placeholder =
      &AddText(FullRect(e, "Placeholder", fieldObject), "Tap here to type", 60, look::kMuted);
  return field;
}

/// The name entry, over everything: its own canvas, the field, Done and its exit panel; shown
/// while no name the rule takes is stored, and again from the name button.
void MakeNameEntry(Engine& e, MenuParts& m) {
  engine::PrefStore& prefs = e.prefs();
  SceneObject& entryCanvas = ScreenCanvas(e, "NameEntryCanvas");
  entryCanvas.GetComponent<engine::Canvas>()->sortingOrder = kNameEntryOrder;
  SceneObject& nameEntry = FullRect(e, "nameEntry", entryCanvas);
  AddImage(nameEntry, engine::Shape::Rectangle, look::kBackground);
  AddText(Rect(e, "Title", nameEntry, kTop, {0.f, -420.f}, {1000.f, 140.f}), "What's your name?",
          84, look::kInk, true);
  AddText(Rect(e, "Hint", nameEntry, kTop, {0.f, -540.f}, {1000.f, 80.f}),
          "3 to 6 letters, shown in capitals", 46, look::kMuted);

  engine::InputField& field = MakeNameField(e, nameEntry);

  engine::Button& done = LabelButton(e, "nameDoneBtn", nameEntry, kCentre, {0.f, -80.f},
                                     {520.f, 170.f}, "Done", look::kSuccess);
  Label(done).fontSize = 72;

  // The entry's component comes first, so that its exit panel's buttons can call it.
  auto& entry = nameEntry.AddComponent<PreloadScript>();
  entry.exitPanel = MakePanel(e, nameEntry,
                              {"exitPanel",
                               "Leave Vorlix?",
                               "See you soon",
                               {{"OnexitPanelYESClick", "Quit", look::kFail,
                                 Call(entry, &PreloadScript::OnexitPanelYESClick)},
                                {"OnexitPanelNOClick", "Stay", look::kInk,
                                 Call(entry, &PreloadScript::OnexitPanelNOClick)}}})
                        .root;
  entry.nameEntry = &nameEntry;
  entry.editText = &field;
  entry.nameDoneBtn = &done;
  entry.sound = m.clickObject;
  field.onValueChanged.AddListener(
      [capitals = Call(entry, &PreloadScript::NameInCapital)](const std::string&) { capitals(); });
  Bind(done, Call(entry, &PreloadScript::onNextBtnNameClick));

  // Shown again from the name button, with the stored name in the field, ready to confirm.
  done.object().SetActive(false);
  field.SetText(prefs.GetString(keys::kPlayerName));
  Bind(*m.nameButton,
       [menu = engine::Ref<MainMenuScript>(m.menu), click = engine::Ref<SceneObject>(m.clickObject),
        panel = engine::Ref<SceneObject>(nameEntry)] {
         Quorvel::ABC::ClickThen(*menu, *click, "waitForNameClick", 0.5f,
                                 [panel] { panel->SetActive(true); });
       });
  // A stored name the rule refuses (a store edited by hand, or kept from an earlier rule) is
  // no name: the entry asks for one, the field showing what the rule keeps of it.
  nameEntry.SetActive(!prefs.HasKey(keys::kPlayerName) ||
                      NameRule::Check(prefs.GetString(keys::kPlayerName)) !=
                          NameRule::Refusal::None);
  auto& back = entryCanvas.AddComponent<NameEntryReturn>();
  back.nameEntry = &nameEntry;
  back.field = &field;
}

}  // namespace

void BuildMainMenu(Engine& e) {
  MenuParts m;
  MakeMenuServices(e, m);
  m.canvas = &ScreenCanvas(e, "MenuCanvas");
  MakeMenuHeader(e, m);
  MakeMenuRows(e, m);
  MakeMenuPanels(e, m);
  AnimateMenu(m);
  MakeNameEntry(e, m);
}

}  // namespace vorlix
