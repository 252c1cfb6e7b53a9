/*
 * Draws the leaderboard and achievements screens from a catalogue, a profile and a viewer. Both
 * builders first make the common page with its header and close button, then stack row cards
 * downwards by advancing a running `top`, and return the close button to the caller. The screens
 * are a snapshot: the text is formatted while building, so later changes to the profile do not
 * show on a page already built. Nothing here changes the profile.
 */
#include "engine/platform/services_screens.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/utf8_text.h"
#include "engine/platform/services_catalogue.h"
#include "engine/platform/services_profile.h"
#include "engine/platform/standin_widgets.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_object.h"

namespace engine::services_screens {

namespace {

using namespace standin;

// A name is shown cut to this many characters: the cell holds about that many, and a name of
// any stored length then draws in the same time.
constexpr std::size_t kNameShown = 16;

// The page, its header and the close button.
struct PageParts {
  SceneObject* page;
  Button* close;
};

// Builds what both screens share. The header is 340 high with its centre 170 below the page's top
// edge, so it covers 0 to 340, and the callers start their content below that, at 390 and 370.
PageParts Page(Engine& e, SceneObject& root, const std::string& title, const std::string& subtitle,
               const Viewer& viewer) {
  SceneObject& page = Backdrop(e, "servicesPage", root);
  AddFill(page, Shape::Rectangle, kMist, true);
  SceneObject& band = Rect(e, "Header", page, {0.5f, 1.f}, {0.f, -170.f}, {1088.f, 340.f});
  AddFill(band, Shape::Rectangle, kInk);
  AddLabel(Rect(e, "Service", band, {0.5f, 1.f}, {0.f, -70.f}, {1000.f, 60.f}),
           "GAME SERVICES  -  local profile", 36, Hex(0x9AA4AF), true);
  AddLabel(Rect(e, "Title", band, {0.5f, 0.5f}, {0.f, 10.f}, {1000.f, 120.f}), title, 96, kPaper,
           true);
  AddLabel(Rect(e, "Subtitle", band, {0.5f, 0.f}, {0.f, 70.f}, {1000.f, 60.f}),
           subtitle + "  -  " +
               (viewer.signedIn ? "signed in as " + CutToCodePoints(viewer.player, kNameShown)
                                : std::string("not signed in")),
           40, viewer.signedIn ? kPaper : kWarm);
  Button& close = TextButton(e, "servicesCloseButton", page, {0.5f, 0.f}, {0.f, 110.f},
                             {420.f, 130.f}, "Close", kAccent);
  return {&page, &close};
}

// A white row card at `top` (reference units below the page's top edge).
SceneObject& Row(Engine& e, SceneObject& page, std::string name, float top, float height) {
  // The position is that of the card's centre, hence the half height: top 470 and height 140 put
  // the centre at 540 and the card from 470 to 610.
  SceneObject& row =
      Rect(e, std::move(name), page, {0.5f, 1.f}, {0.f, -top - height / 2.f}, {980.f, height});
  AddFill(row, Shape::RoundedRectangle, kPaper).cornerRadius = 24.f;
  return row;
}

// Here `x` is the cell's left edge measured from the row's left, while `y` moves its centre up or
// down from the row's middle. An `x` of 24 with width 72 gives a centre at 60 and a cell from 24
// to 96.
SceneObject& Cell(Engine& e, SceneObject& row, std::string name, float x, float width, float y,
                  float height) {
  return Rect(e, std::move(name), row, {0.f, 0.5f}, {x + width / 2.f, y}, {width, height});
}

// A column of a leaderboard row: from `x`, `width` wide, over the row's whole height.
SceneObject& Column(Engine& e, SceneObject& row, float x, float width, std::string name) {
  SceneObject& o = CreateUIObject(e, std::move(name), &row);
  RectTransform& r = *o.transformAs<RectTransform>();
  // The anchors span the row's left edge from bottom to top, so a height delta of 0 means the full
  // row height. The pivot on the left side makes `x` the column's left edge.
  r.SetAnchors({0.f, 0.f}, {0.f, 1.f});
  r.pivot = {0.f, 0.5f};
  r.sizeDelta = {width, 0.f};
  r.SetAnchoredPosition({x, 0.f});
  return o;
}

// The leaderboard's columns: where each starts and how wide it is.
constexpr glm::vec2 kRank{30.f, 120.f};
// In these pairs x is the start and y the width. Names run from 150 to 480, scores from 490 to 730
// and dates from 740 to 970, within the row's 980; keep them from overlapping when changing one.
constexpr glm::vec2 kName{150.f, 330.f};
constexpr glm::vec2 kBest{490.f, 240.f};
constexpr glm::vec2 kDate{740.f, 230.f};

}  // namespace

Button& BuildLeaderboard(Engine& e, SceneObject& root, const ServicesCatalogue& catalogue,
                         const ServicesProfile& profile, const std::string& board,
                         const Viewer& viewer) {
  // An unknown board only changes the subtitle. Scores the profile holds under that identifier are
  // still listed.
  const bool known = board == catalogue.leaderboardId;
  const PageParts parts =
      Page(e, root, "Leaderboard", known ? catalogue.leaderboardTitle : "unknown board " + board,
           viewer);
  SceneObject& page = *parts.page;
  struct Entry {
    std::string player;
    ServicesProfile::Score score;
  };
  std::vector<Entry> entries;
  // A board absent from the profile leaves the list empty, which leads to the "No scores yet" row.
  if (auto it = profile.leaderboards().find(board); it != profile.leaderboards().end())
    for (auto& [player, s] : it->second) entries.push_back({player, s});
  // The sort must be stable to keep ties in name order: ABC 12, BOB 37, CAT 12 becomes BOB, ABC,
  // CAT.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.score.score > b.score.score;  // the map gave name order for ties
  });

  // The headings take 390 to 450, and the step of 80 below starts the first row at 470.
  float top = 390.f;
  SceneObject& heads = Rect(e, "Columns", page, {0.5f, 1.f}, {0.f, -top - 30.f}, {980.f, 60.f});
  AddLabel(Column(e, heads, kRank.x, kRank.y, "Rank"), "RANK", 32, kMuted, true, true);
  AddLabel(Column(e, heads, kName.x, kName.y, "Player"), "PLAYER", 32, kMuted, true, true);
  AddLabel(Column(e, heads, kBest.x, kBest.y, "Best"), "BEST LEVEL", 32, kMuted, true, true);
  AddLabel(Column(e, heads, kDate.x, kDate.y, "Date"), "DATE", 32, kMuted, true, true);
  top += 80.f;
  if (entries.empty()) {
    SceneObject& row = Row(e, page, "Empty", top, 140.f);
    AddLabel(FullRect(e, "Label", row), "No scores yet: play a level and come back.", 44, kMuted);
    return *parts.close;
  }
  // Eight rows of 130, one every 150, run from 470 to 1650, and the line counting the rest starts
  // at 1670.
  const std::size_t shown = std::min<std::size_t>(entries.size(), 8);
  for (std::size_t i = 0; i < shown; ++i) {
    const Entry& en = entries[i];
    // Compares the full stored name, not the shortened one, so two long names with the same first
    // 16 characters are not confused. A name left in a viewer who is not signed in marks no row.
    const bool you = viewer.signedIn && en.player == viewer.player;
    SceneObject& row = Row(e, page, fmt::format("Row{}", i + 1), top, 130.f);
    // The rank is the position in the sorted list, so tied players get different numbers.
    AddLabel(Column(e, row, kRank.x, kRank.y, "Rank"), fmt::format("#{}", i + 1), 56,
             i == 0 ? kAccent : kInk, true, true);
    // The name is cut before the mark is added, so "(you)" is kept even after a long name.
    AddLabel(Column(e, row, kName.x, kName.y, "Player"),
             CutToCodePoints(en.player, kNameShown) + (you ? "  (you)" : ""), 52, kInk, true, true);
    AddLabel(Column(e, row, kBest.x, kBest.y, "Best"), std::to_string(en.score.score), 56, kInk,
             true, true);
    AddLabel(Column(e, row, kDate.x, kDate.y, "Date"), en.score.date, 34, kMuted, false, true);
    top += 150.f;
  }
  // With 11 entries this says "and 3 more".
  if (entries.size() > shown)
    AddLabel(Rect(e, "More", page, {0.5f, 1.f}, {0.f, -top - 30.f}, {980.f, 60.f}),
             fmt::format("and {} more", entries.size() - shown), 36, kMuted);
  return *parts.close;
}

Button& BuildAchievements(Engine& e, SceneObject& root, const ServicesCatalogue& catalogue,
                          const ServicesProfile& profile, const Viewer& viewer) {
  // Counts over the catalogue, so achievements the profile holds but the catalogue lacks are
  // ignored and the count cannot exceed the total beside it.
  int reached = 0;
  for (auto& a : catalogue.achievements)
    if (auto it = profile.achievements().find(a.id);
        it != profile.achievements().end() && !it->second.reached.empty())
      ++reached;
  const PageParts parts =
      Page(e, root, "Achievements",
           fmt::format("{} of {} reached", reached, catalogue.achievements.size()), viewer);
  SceneObject& page = *parts.page;
  float top = 370.f;
  int i = 0;
  for (const ServicesCatalogue::Achievement& a : catalogue.achievements) {
    // Stays null when the profile has no entry for this achievement, so each use below tests it
    // first.
    const ServicesProfile::Progress* p = nullptr;
    if (auto it = profile.achievements().find(a.id); it != profile.achievements().end())
      p = &it->second;
    // The reached text decides, not the percentage, as in the header's count, so the two agree. An
    // entry at 100 percent with an empty text is not done.
    const bool done = p && !p->reached.empty();
    SceneObject& row = Row(e, page, fmt::format("Row{}", ++i), top, 120.f);
    SceneObject& mark = Cell(e, row, "Mark", 24.f, 72.f, 0.f, 72.f);
    AddFill(mark, done ? Shape::Disc : Shape::Ring, done ? kAccent : Hex(0x9AA4AF)).ringThickness =
        0.18f;
    AddLabel(Cell(e, row, "Title", 120.f, 560.f, 22.f, 60.f), a.title, 44, done ? kInk : kMuted,
             true, true);
    AddLabel(Cell(e, row, "Description", 120.f, 560.f, -26.f, 50.f), a.description, 32, kMuted,
             false, true);
    // A reached text is cut to its date: "2024-06-11T14:02Z" shows as "2024-06-11", and a shorter
    // text is shown whole. Percentages are rounded, so 99.6 reads "100 %" and 0.4 reads "0 %",
    // while exactly 0 keeps "Not yet".
    std::string status = "Not yet";
    if (done)
      status = "Reached\n" + p->reached.substr(0, 10);
    else if (p && p->percent > 0)
      status = fmt::format("{:.0f} %", p->percent);
    AddLabel(Cell(e, row, "Status", 690.f, 270.f, 0.f, 100.f), status, 32, done ? kAccent : kMuted,
             done, true);
    // Leaves 12 between cards of 120. There is no row limit here: ten achievements end at 1678,
    // and a longer catalogue runs further down the page.
    top += 132.f;
  }
  return *parts.close;
}

}  // namespace engine::services_screens
