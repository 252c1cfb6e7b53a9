/*
 * Runs two screens that share one page: one shows a code the board made, the other takes a typed
 * code. Actions and answers change the fields for the typed text, the note and the waiting state,
 * then rebuild the page. A request is queued in rules_ under mutex_ with a new
 * transferGeneration_, and Wake() follows once the lock is released. TransferAnswered drops an
 * answer whose number is no longer current and passes the others to the handler for their screen.
 * A code that is taken ends in MovedHere, which switches the account and resets what the progress
 * sync remembers.
 */
#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/platform/standin_widgets.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_object.h"
#include "online/device_transfer.h"
#include "online/online_game_services.h"
#include "online/progress_protocol.h"

// The leaderboard screen's ways to move a player to another device (online_game_services.h):
// "Move to another device" asks the board for a code and shows it with how long it lasts; "I
// have a code" takes one, typed on its keypad (the alphabet's 32 characters) or the keyboard,
// and makes this device that player (device_transfer.h). Both ask through the services' own
// transport, as the screens' reads do, so the page's fetch carries them as the worker does.
namespace vorlix::online {

namespace pp = progress_protocol;
using namespace engine::standin;

namespace {

// "K7QM-3___": the typed characters, the dash added, the rest to come.
std::string FieldText(const std::string& typed) {
  // `typed` must hold at most kCodeLength characters, or the unsigned subtraction wraps round;
  // TypeCode keeps to that limit. The padded text is 8 long, so both substr calls are in range,
  // and an empty entry shows "____-____".
  std::string shown = typed + std::string(pp::kCodeLength - typed.size(), '_');
  return shown.substr(0, 4) + "-" + shown.substr(4);
}

}  // namespace

void OnlineGameServices::AddTransferButtons(engine::SceneObject& root) {
  // The page just built: the one it replaced is still a child until the end of the frame.
  engine::Transform* page = nullptr;
  // The loop does not stop at the first match: the last one wins, which is the newer page. The
  // buttons hang on that page, so a rebuilt page needs this call again.
  for (int i = 0; i < root.transform().childCount(); ++i)
    if (root.transform().GetChild(i).object().name() == "servicesPage")
      page = &root.transform().GetChild(i);
  if (!page) return;
  engine::Engine& e = *engine_;
  TextButton(e, "transferMoveButton", page->object(), {0.5f, 0.f}, {-250.f, 400.f}, {480.f, 120.f},
             "Move to another device", kInk, kPaper, 40)
      .onClick.AddListener([this] { OpenMoveScreen(); });
  TextButton(e, "transferCodeButton", page->object(), {0.5f, 0.f}, {250.f, 400.f}, {480.f, 120.f},
             "I have a code", kInk, kPaper, 40)
      .onClick.AddListener([this] { OpenCodeScreen(); });
}

// Draws the page anew from its arguments, so a caller updates the fields first and then passes the
// texts made from them.
void OnlineGameServices::BuildTransferPage(const std::string& title, const std::string& big,
                                           const std::string& note, bool keypad) {
  engine::SceneObject* root = transferScreen_.root();
  if (!root) return;
  engine::Engine& e = *engine_;
  // Destroyed objects stay children until the end of the frame, so the indices hold during this
  // loop, and a button whose own handler asked for the rebuild is still there while that handler
  // runs.
  for (int i = 0; i < root->transform().childCount(); ++i)
    if (root->transform().GetChild(i).object().name() == "transferPage")
      e.Destroy(root->transform().GetChild(i).object());
  transferSaid_ = big;
  engine::SceneObject& page = Backdrop(e, "transferPage", *root);
  AddFill(page, engine::Shape::Rectangle, kMist, true);
  engine::SceneObject& band =
      engine::Rect(e, "Header", page, {0.5f, 1.f}, {0.f, -170.f}, {1088.f, 340.f});
  AddFill(band, engine::Shape::Rectangle, kInk);
  AddLabel(engine::Rect(e, "Title", band, {0.5f, 0.5f}, {0.f, 0.f}, {1000.f, 120.f}), title, 80,
           kPaper, true);
  AddLabel(engine::Rect(e, "Code", page, {0.5f, 1.f}, {0.f, -500.f}, {1000.f, 180.f}), big, 120,
           kInk, true);
  AddLabel(engine::Rect(e, "Note", page, {0.5f, 1.f}, {0.f, -700.f}, {980.f, 200.f}), note, 38,
           kMuted);
  if (keypad) {
    const std::string_view keys = pp::kCodeAlphabet;
    // The 32 characters fill four rows of eight. The first key is at (-420, -900); the last, i =
    // 31, is in column 7 of row 3, at (420, -1290).
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const float x = -420.f + 120.f * static_cast<float>(i % 8);
      const float y = -900.f - 130.f * static_cast<float>(i / 8);
      const std::string key(1, keys[i]);
      // The handler captures `key` by value, because the loop's string is gone by the time the
      // button is pressed.
      TextButton(e, "codeKey" + key, page, {0.5f, 1.f}, {x, y}, {110.f, 115.f}, key, kPaper, kInk,
                 52)
          .onClick.AddListener([this, key] { TypeCode(key, false); });
    }
    TextButton(e, "codeDelete", page, {0.5f, 0.f}, {-250.f, 300.f}, {440.f, 120.f}, "Delete", kInk)
        .onClick.AddListener([this] { TypeCode({}, true); });
    TextButton(e, "codeTake", page, {0.5f, 0.f}, {250.f, 300.f}, {440.f, 120.f}, "Take", kAccent)
        .onClick.AddListener([this] { TakeTypedCode(); });
  }
  // Close takes the accent colour only when there is no Take button to carry it.
  TextButton(e, "transferCloseButton", page, {0.5f, 0.f}, {0.f, 110.f}, {420.f, 130.f}, "Close",
             keypad ? kInk : kAccent)
      .onClick.AddListener([this] { CloseTransferScreen(); });
}

// The page is drawn with a waiting text before the request is queued, and NewCodeAnswered replaces
// it. With codeView_ false, TypeCode and TakeTypedCode do nothing on this screen.
void OnlineGameServices::OpenMoveScreen() {
  engine::Log::Info(
      "game services: asking the board for a code to move this player to another device");
  transferScreen_.Open(*engine_, "transferScreen", kShade);
  codeView_ = false;
  transferAsking_ = true;
  BuildTransferPage("Move to another device", "...", "Asking the board for a code...", false);
  {
    std::lock_guard lock(mutex_);
    // The number is raised before it is copied, so the request carries the current one. If it was
    // 4, the request carries 5; closing the screen makes it 6, and the answer to 5 is then
    // dropped.
    rules_.AskRead({Screen::NewCode, ++transferGeneration_});
  }
  Wake();
}

// Nothing is asked of the board here; the request waits for TakeTypedCode.
void OnlineGameServices::OpenCodeScreen() {
  transferScreen_.Open(*engine_, "transferScreen", kShade);
  codeView_ = true;
  transferAsking_ = false;
  typedCode_.clear();
  transferNote_ = "Type the code that your other device shows.";
  BuildTransferPage("I have a code", FieldText(typedCode_), transferNote_, true);
}

void OnlineGameServices::CloseTransferScreen() {
  if (!transferScreen_.isOpen()) return;
  transferScreen_.Close();
  ++transferGeneration_;  // an answer still on its way goes nowhere
  // The dropped answer will not clear this flag, so it is cleared here.
  transferAsking_ = false;
  typedCode_.clear();
}

// Serves both the keypad and the keyboard. Characters outside the alphabet, the dash among them,
// and those past the eighth are ignored one by one, where PlainCode would refuse the whole text:
// typing "k7qm-3" leaves "K7QM3". Input is ignored while a request is out, so the code on screen
// stays the one that was asked about.
void OnlineGameServices::TypeCode(std::string_view typed, bool backspace) {
  if (!transferScreen_.isOpen() || !codeView_ || transferAsking_) return;
  if (backspace && !typedCode_.empty()) typedCode_.pop_back();
  for (char c : typed) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (pp::kCodeAlphabet.find(up) != std::string_view::npos && typedCode_.size() < pp::kCodeLength)
      typedCode_ += up;
  }
  // The note is left as it was, so the reason for a refusal stays readable while the player
  // corrects the code.
  BuildTransferPage("I have a code", FieldText(typedCode_), transferNote_, true);
}

// Back closes either screen and ends the call. Typed text is handled before Return, so characters
// that arrive together with Return still belong to the code that is taken.
void OnlineGameServices::TransferKeys() {
  if (!transferScreen_.isOpen()) return;
  if (transferScreen_.backPressed()) return CloseTransferScreen();
  if (!codeView_ || !engine_) return;
  const engine::InputState& in = engine_->input();
  const std::string& typed = in.textTyped(engine::InputReader::UI);
  const bool backspace = in.GetKeyDown(engine::Key::Backspace, engine::InputReader::UI);
  if (!typed.empty() || backspace) TypeCode(typed, backspace);
  if (in.GetKeyDown(engine::Key::Return, engine::InputReader::UI)) TakeTypedCode();
}

void OnlineGameServices::TakeTypedCode() {
  // The waiting check keeps a second press from sending the same code again; a code works once, so
  // the second request could report it as used.
  if (!transferScreen_.isOpen() || !codeView_ || transferAsking_) return;
  const auto plain = pp::PlainCode(typedCode_);
  // TypeCode lets in only the alphabet and at most 8 characters, so this branch means the code is
  // too short. No request is spent on it.
  if (!plain) {
    transferNote_ = "A code has 8 letters and digits.";
    BuildTransferPage("I have a code", FieldText(typedCode_), transferNote_, true);
    return;
  }
  engine::Log::Info("game services: taking a transfer code from the board");
  transferAsking_ = true;
  transferNote_ = "Asking the board...";
  BuildTransferPage("I have a code", FieldText(typedCode_), transferNote_, true);
  {
    std::lock_guard lock(mutex_);
    rules_.AskRead({Screen::TakeCode, ++transferGeneration_, *plain});
  }
  Wake();
}

namespace {
// Also shown for answers the two handlers have no text of their own for; the log then holds the
// actual reason.
constexpr const char* kTransferAway = "The board cannot be reached. Try again later.";
}  // namespace

// The generation is compared before any field changes, so a late answer cannot disturb a newer
// request. Every screen other than NewCode is treated as a taken code, so only reads of these two
// screens belong here.
void OnlineGameServices::TransferAnswered(const BoardRead::Asked& asked,
                                          const BoardRead::Result& result) {
  if (!transferScreen_.isOpen() || asked.generation != transferGeneration_) return;
  transferAsking_ = false;
  if (asked.screen == Screen::NewCode)
    NewCodeAnswered(result);
  else
    TakenCodeAnswered(result);
}

void OnlineGameServices::NewCodeAnswered(const BoardRead::Result& result) {
  const HttpAnswer& answer = result.answer;
  std::string note;
  std::string big = "-";
  // The case is known by the words in the problem text, so rewording that message where it is made
  // would send it to the general branch below. Signing in is started here, but the player has to
  // ask for the code again.
  if (!result.reached && result.problem.find("not registered") != std::string::npos) {
    note = "This device is not on the board yet: it is signing in. Try again in a moment.";
    // The body is read only for status 201. A 201 with an unreadable body leaves `code` empty and
    // falls through to the branches below.
    Authenticate({});
  } else if (auto code = answer.status == 201 ? pp::ReadCode(answer.body) : std::nullopt) {
    big = code->shown;
    // Whole minutes, rounded down, so the text does not promise more time than is left: 600
    // seconds show as 10 minutes, 90 as 1.
    note = fmt::format(
        "On the other device, open the leaderboard, choose \"I have a code\" and type it "
        "within {} minutes. It works once.",
        code->seconds / 60);
    engine::Log::Info(
        "game services: a transfer code for this player is shown; it lasts {} minutes",
        code->seconds / 60);
  } else if (answer.status == 429) {
    // The wait is shown as at least 1 second, even when retryAfter is 0.
    note =
        fmt::format("Too many codes asked for: try again in {} s.", std::max(1, answer.retryAfter));
  } else {
    note = kTransferAway;
    engine::Log::Warn("game services: no transfer code: {}",
                      result.reached ? board_protocol::ReadError(answer) : result.problem);
  }
  BuildTransferPage("Move to another device", big, note, false);
}

void OnlineGameServices::TakenCodeAnswered(const BoardRead::Result& result) {
  const HttpAnswer& answer = result.answer;
  if (answer.status == 200) {
    auto taken = pp::ReadTaken(answer.body);
    if (taken) {
      // MovedHere draws its own closing page, so this returns before the failure log and the
      // keypad page below.
      MovedHere(*taken);
      return;
    }
    engine::Log::Warn("game services: the board's answer to a transfer code is unreadable: {}",
                      taken.error());
    transferNote_ = kTransferAway;
  } else if (answer.status == 404) {
    transferNote_ = "That code is wrong, was used already or has expired.";
  } else if (answer.status == 429) {
    transferNote_ =
        fmt::format("Too many tries: try again in {} s.", std::max(1, answer.retryAfter));
  } else {
    transferNote_ = kTransferAway;
  }
  engine::Log::Warn("game services: the transfer code was not taken ({})",
                    result.reached ? board_protocol::ReadError(answer) : result.problem);
  // The typed code is kept after a failure, and TransferAnswered has already ended the waiting
  // state, so the player can correct it or press Take again.
  BuildTransferPage("I have a code", FieldText(typedCode_), transferNote_, true);
}

// Order matters: the profile and account change first, then the sync state is reset, and only then
// is the worker woken, so that it goes on as the new player.
void OnlineGameServices::MovedHere(const progress_protocol::Taken& taken) {
  device_transfer::TakenOver moved;
  {
    std::lock_guard lock(mutex_);
    moved = device_transfer::TakeOver(engine_->prefs(), profile_, board_, taken,
                                      device_transfer::Stamp());
    // TakeOver works on profile_, while rules_ holds an account object of its own. Rebuilding that
    // object from the profile's entry, under the same lock, keeps the two in step.
    if (auto account = BoardAccount::FromJson(profile_.boards()[board_]))
      rules_.account() = std::move(*account);
  }
  // Taking the code has settled which progress counts, so a pending restore question no longer
  // holds back SyncProgress. Clearing lastCopy_ and copiedAt_ makes it build the copy again and
  // not skip it for matching what the former player last queued.
  restoreHold_ = false;
  lastCopy_.clear();
  copiedAt_.reset();
  lastName_.clear();
  SignedInNow("a transfer code moved this player here");
  Wake();
  typedCode_.clear();
  // Drawn without the keypad, as the code has been used.
  BuildTransferPage(
      "I have a code", fmt::format("Level {}", moved.level),
      fmt::format("This device is {} now, and goes on from level {}. What it held before "
                  "is set aside.",
                  moved.playerName.empty() ? std::string("that player") : moved.playerName,
                  moved.level),
      false);
}

}  // namespace vorlix::online
