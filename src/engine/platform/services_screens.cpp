/*
 * Draws the leaderboard and achievements pages in two layers. BuildLeaderboard and
 * BuildAchievements turn the local profile into rows of finished text, and the two page builders
 * lay out such rows whatever their source. Both pages start from the frame made by Page and then
 * move a running `top` downwards, measured from the page's top edge. The text is copied from the
 * profile as it stands at the time of the call, so later changes show only on a page built again.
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

PageParts Page(Engine& e, SceneObject& root, const std::string& title, const std::string& subtitle,
               const PageSource& source, const Viewer& viewer) {
  SceneObject& page = Backdrop(e, "servicesPage", root);
  AddFill(page, Shape::Rectangle, kMist, true);
  // Positions give a box's centre: 340 high and centred 170 below the top edge, the band covers
  // the first 340 units. The page builders start their content below it, at 390 and 370, so a
  // taller band means moving those too.
  SceneObject& band = Rect(e, "Header", page, {0.5f, 1.f}, {0.f, -170.f}, {1088.f, 340.f});
  AddFill(band, Shape::Rectangle, kInk);
  AddLabel(Rect(e, "Service", band, {0.5f, 1.f}, {0.f, -70.f}, {1000.f, 60.f}),
           "GAME SERVICES  -  " + source.service, 36, Hex(0x9AA4AF), true);
  AddLabel(Rect(e, "Title", band, {0.5f, 0.5f}, {0.f, 10.f}, {1000.f, 120.f}), title, 96, kPaper,
           true);
  AddLabel(Rect(e, "Subtitle", band, {0.5f, 0.f}, {0.f, 70.f}, {1000.f, 60.f}),
           subtitle + "  -  " +
               (viewer.signedIn ? "signed in as " + CutToCodePoints(viewer.player, kNameShown)
                                : std::string("not signed in")),
           40, viewer.signedIn ? kPaper : kWarm);
  // The button spans 45 to 195 above the bottom edge and the note 195 to 305, so the two just
  // meet. Making either taller needs a matching move of the other.
  Button& close = TextButton(e, "servicesCloseButton", page, {0.5f, 0.f}, {0.f, 120.f},
                             {420.f, 150.f}, "Close", kAccent);
  if (!source.note.empty())
    AddLabel(Rect(e, "Note", page, {0.5f, 0.f}, {0.f, 250.f}, {1000.f, 110.f}), source.note, 34,
             kWarm, true);
  return {&page, &close};
}

// A white row card at `top` (reference units below the page's top edge).
SceneObject& Row(Engine& e, SceneObject& page, std::string name, float top, float height) {
  // Half the height is added to `top` because the position is the row's centre: top 470 with
  // height 130 puts the centre 535 down, and the row spans 470 to 600.
  SceneObject& row =
      Rect(e, std::move(name), page, {0.5f, 1.f}, {0.f, -top - height / 2.f}, {980.f, height});
  AddFill(row, Shape::RoundedRectangle, kPaper).cornerRadius = 24.f;
  return row;
}

// A box of fixed height inside a row. `x` is its left edge from the row's left side, while `y`
// moves its centre up from the row's middle: x 24 with width 72 is centred at 60.
SceneObject& Cell(Engine& e, SceneObject& row, std::string name, float x, float width, float y,
                  float height) {
  return Rect(e, std::move(name), row, {0.f, 0.5f}, {x + width / 2.f, y}, {width, height});
}

// A column of a leaderboard row: from `x`, `width` wide, over the row's whole height.
SceneObject& Column(Engine& e, SceneObject& row, float x, float width, std::string name) {
  SceneObject& o = CreateUIObject(e, std::move(name), &row);
  RectTransform& r = *o.transformAs<RectTransform>();
  // The anchors stretch from the row's bottom to its top, so the zero height in `sizeDelta` means
  // exactly as high as the row. With the pivot on the left edge, `x` needs no half-width added.
  // One function thus serves both the 60-unit headings and the 130-unit rows.
  r.SetAnchors({0.f, 0.f}, {0.f, 1.f});
  r.pivot = {0.f, 0.5f};
  r.sizeDelta = {width, 0.f};
  r.SetAnchoredPosition({x, 0.f});
  return o;
}

// The leaderboard's columns: where each starts and how wide it is.
constexpr glm::vec2 kRank{30.f, 120.f};
// In these pairs x is the start and y the width. The name runs from 150 to 480, ten units short of
// the next column at 490, and the date ends at 970, inside the 980-unit row. Widening one column
// means shifting those to its right.
constexpr glm::vec2 kName{150.f, 330.f};
constexpr glm::vec2 kBest{490.f, 240.f};
constexpr glm::vec2 kDate{740.f, 230.f};

}  // namespace

Button& BuildLeaderboardPage(Engine& e, SceneObject& root, const std::string& subtitle,
                             const std::vector<BoardRow>& rows, const std::string& empty,
                             const PageSource& source, const Viewer& viewer) {
  const PageParts parts = Page(e, root, "Leaderboard", subtitle, source, viewer);
  SceneObject& page = *parts.page;
  float top = 390.f;
  // The headings get the same 980-unit width and the same column offsets as the rows, which is
  // what lines them up. They span 390 to 450, and the rows begin at 470.
  SceneObject& heads = Rect(e, "Columns", page, {0.5f, 1.f}, {0.f, -top - 30.f}, {980.f, 60.f});
  AddLabel(Column(e, heads, kRank.x, kRank.y, "Rank"), "RANK", 32, kMuted, true, true);
  AddLabel(Column(e, heads, kName.x, kName.y, "Player"), "PLAYER", 32, kMuted, true, true);
  AddLabel(Column(e, heads, kBest.x, kBest.y, "Best"), "BEST LEVEL", 32, kMuted, true, true);
  AddLabel(Column(e, heads, kDate.x, kDate.y, "Date"), "DATE", 32, kMuted, true, true);
  top += 80.f;
  if (rows.empty()) {
    SceneObject& row = Row(e, page, "Empty", top, 140.f);
    AddLabel(FullRect(e, "Label", row), empty, 44, kMuted);
    return *parts.close;
  }
  // Eight rows at a step of 150 starting from 470 bring `top` to 1670, and the "and N more" line
  // then takes 1670 to 1730. The page does not scroll, so a higher limit needs room found below.
  const std::size_t shown = std::min<std::size_t>(rows.size(), 8);
  for (std::size_t i = 0; i < shown; ++i) {
    const BoardRow& en = rows[i];
    SceneObject& row = Row(e, page, fmt::format("Row{}", i + 1), top, 130.f);
    AddLabel(Column(e, row, kRank.x, kRank.y, "Rank"), fmt::format("#{}", en.rank), 56,
             en.rank == 1 ? kAccent : kInk, true, true);
    // The name is cut before "(you)" is added, so a long name cannot push the mark out.
    AddLabel(Column(e, row, kName.x, kName.y, "Player"),
             CutToCodePoints(en.player, kNameShown) + (en.you ? "  (you)" : ""), 52, kInk, true,
             true);
    AddLabel(Column(e, row, kBest.x, kBest.y, "Best"), en.best, 56, kInk, true, true);
    AddLabel(Column(e, row, kDate.x, kDate.y, "Date"), en.date, 34, kMuted, false, true);
    top += 150.f;
  }
  if (rows.size() > shown)
    AddLabel(Rect(e, "More", page, {0.5f, 1.f}, {0.f, -top - 30.f}, {980.f, 60.f}),
             fmt::format("and {} more", rows.size() - shown), 36, kMuted);
  return *parts.close;
}

Button& BuildLeaderboard(Engine& e, SceneObject& root, const ServicesCatalogue& catalogue,
                         const ServicesProfile& profile, const std::string& board,
                         const Viewer& viewer) {
  // An identifier the catalogue lacks still gets a page: the subtitle names it, and any scores the
  // profile holds for it are listed.
  const bool known = board == catalogue.leaderboardId;
  struct Entry {
    std::string player;
    ServicesProfile::Score score;
  };
  std::vector<Entry> entries;
  // Looked up with find because the profile is const and must not gain an empty board. A board
  // without an entry simply leads to the "No scores yet" text.
  if (auto it = profile.leaderboards().find(board); it != profile.leaderboards().end())
    for (auto& [player, s] : it->second) entries.push_back({player, s});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.score.score > b.score.score;  // the map gave name order for ties
  });
  std::vector<BoardRow> rows;
  // Rank is the position in the sorted list, so two players tied on 37 get ranks 1 and 2 in name
  // order. The viewer's row is matched on the full name, not the shortened one shown, and only
  // while signed in.
  for (const Entry& en : entries)
    rows.push_back({static_cast<int>(rows.size()) + 1, en.player, std::to_string(en.score.score),
                    en.score.date, viewer.signedIn && en.player == viewer.player});
  // The empty braces stand for a default PageSource: the service line reads "local profile" and
  // there is no note.
  return BuildLeaderboardPage(e, root,
                              known ? catalogue.leaderboardTitle : "unknown board " + board, rows,
                              "No scores yet: play a level and come back.", {}, viewer);
}

Button& BuildAchievementsPage(Engine& e, SceneObject& root, const std::string& subtitle,
                              const std::vector<AchievementRow>& rows, const PageSource& source,
                              const Viewer& viewer) {
  const PageParts parts = Page(e, root, "Achievements", subtitle, source, viewer);
  SceneObject& page = *parts.page;
  float top = 370.f;
  int i = 0;
  // Unlike the leaderboard, this page draws every row it is given. Ten rows of 120 at a step of
  // 132 from 370 end at 1678; a longer catalogue reaches further down.
  for (const AchievementRow& a : rows) {
    SceneObject& row = Row(e, page, fmt::format("Row{}", ++i), top, 120.f);
    SceneObject& mark = Cell(e, row, "Mark", 24.f, 72.f, 0.f, 72.f);
    AddFill(mark, a.done ? Shape::Disc : Shape::Ring, a.done ? kAccent : Hex(0x9AA4AF))
        .ringThickness = 0.18f;
    AddLabel(Cell(e, row, "Title", 120.f, 560.f, 22.f, 60.f), a.title, 44, a.done ? kInk : kMuted,
             true, true);
    AddLabel(Cell(e, row, "Description", 120.f, 560.f, -26.f, 50.f), a.description, 32, kMuted,
             false, true);
    AddLabel(Cell(e, row, "Status", 690.f, 270.f, 0.f, 100.f), a.status, 32,
             a.done ? kAccent : kMuted, a.done, true);
    top += 132.f;
  }
  return *parts.close;
}

Button& BuildAchievements(Engine& e, SceneObject& root, const ServicesCatalogue& catalogue,
                          const ServicesProfile& profile, const Viewer& viewer) {
  int reached = 0;
  std::vector<AchievementRow> rows;
  // The catalogue drives the loop, so rows keep its order, and a profile entry under an id it does
  // not list is neither shown nor counted.
  for (const ServicesCatalogue::Achievement& a : catalogue.achievements) {
    const ServicesProfile::Progress* p = nullptr;
    if (auto it = profile.achievements().find(a.id); it != profile.achievements().end())
      p = &it->second;
    // The reached date decides, not the percentage: an entry at 100 percent with an empty date
    // still counts as open and shows "100 %".
    const bool done = p && !p->reached.empty();
    if (done) ++reached;
    std::string status = "Not yet";
    // Ten characters keep the day alone, "2024-06-11" from "2024-06-11 14:02"; a shorter text is
    // taken whole. Percentages are rounded, so 39.6 shows as "40 %", and an entry at 0 stays "Not
    // yet", like one that is absent.
    if (done)
      status = "Reached\n" + p->reached.substr(0, 10);
    else if (p && p->percent > 0)
      status = fmt::format("{:.0f} %", p->percent);
    rows.push_back({a.title, a.description, done, status});
  }
  return BuildAchievementsPage(
      e, root, fmt::format("{} of {} reached", reached, catalogue.achievements.size()), rows, {},
      viewer);
}

}  // namespace engine::services_screens
