#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ref.h"
#include "engine/platform/game_services.h"
#include "engine/platform/modal_screen.h"
#include "engine/platform/platform_service.h"
#include "engine/platform/services_catalogue.h"
#include "engine/platform/services_profile.h"
#include "engine/platform/services_screens.h"
#include "engine/platform/stand_ins.h"
#include "online/board_protocol.h"
#include "online/board_rules.h"
#include "online/board_sender.h"
#include "online/board_transport.h"
#include "online/http_client.h"
#include "online/progress_protocol.h"

namespace vorlix::online {

/// A result of the online services' transport, for the main thread.
struct OnlineNotice {
  std::function<void()> run;
};

/// The game services against an online board (`--board URL`, server/README.md): the same
/// GameServices as the local profile, with the board holding the leaderboard and the
/// achievements of every player.
///
/// - Sign-in is the device's registration on the board, kept in the services profile (its
///   entry for the board's address, board_account.h) with the board's secret token, which is
///   never logged and never shown. A device with a registration kept is signed in from the
///   moment the services start, as a phone's platform services are, so the first menu's
///   reports go out; sign-in answers true in the next frame without asking the board. Without
///   one, the board is asked, and the answer is its answer (false when it cannot be reached;
///   the registration is then tried again in the background, and the player is signed in once
///   it succeeds, logged). A fresh registration sends the stored best ("LevelCount") at once;
///   the earned achievements wait in the outbox already (their reports need no sign-in).
///   A sign-in asked for while the registration waits out a back-off tries at once.
/// - The name is the store's "PlayerName": sent with the registration, and again whenever it
///   differs from the one the board holds (checked at sign-in and every frame).
/// - Reports (the best level, reached achievements) go into the outbox in the profile, which
///   is saved at once, and answer true then: nothing the player earned hangs on the network.
///   What is sent when, and what each answer does, are the rules of board_rules.h and
///   board_sender.h; the profile is saved after each answer.
/// - The profile's entry for this board is read when the profile is set: a damaged one (a
///   field of another shape or out of range) is set aside alone, its text in the log with the
///   token hidden, and the device registers anew; the rest of the profile stays.
/// - The transport (board_transport.h) is one of two, with the same rules either way: the
///   desktop's worker thread over a blocking HttpClient, or the page's frames over an
///   AsyncHttpClient. When the services end (Shutdown, else the destructor) the worker keeps
///   sending while the board answers, for at most `drainTime`, and ends a transfer still under
///   way then; the page's transport drains nothing. What is left stays in the profile, which
///   is saved before Shutdown returns, so that keepingFailed() then says how that save went.
/// - The leaderboard and achievements screens open at once, saying the board is being asked,
///   and show the board's answer when it comes (the top eight, and the player's own rank; the
///   achievements the board holds, with those still queued marked so); when the board cannot
///   be reached they say so and show what this device knows.
///
/// - The cloud copy of the progress (progress_copy.h) follows the store: each frame a copy that
///   differs from the last one goes into the outbox in place of the one queued, sent with the
///   reports. A registered device whose store holds no progress when the services start (a
///   fresh store, or one set aside as damaged) first asks the board for its copy, queuing none
///   of its own meanwhile; when the board's copy holds more, a screen asks "Continue from level
///   N?": Yes writes the higher of each key into the store and saves it, No (or Back) keeps the
///   store, and either way the copy follows the store from then on (progress_sync.cpp). A run
///   that ends before the board's answer came asks again in the next run, first.
///
/// Results come as the interface says: on the main thread, in phase 1 of a later frame, only
/// while `owner` lives, every call and result logged ("game services: ..."). The board's
/// address is said once, shortened (board_url.h), when the services are made active.
class OnlineGameServices : public engine::PlatformService<OnlineNotice>,
                           public engine::GameServices,
                           private BoardHost {
 public:
  struct Settings {
    bool enabled = true;  // --services on|off
    BoardSender::Policy retry;
    /// How long the end of the services waits for the outbox to be sent (the worker only).
    std::chrono::milliseconds drainTime{3000};
  };

  /// `board` is a checked address (board_url.h); `client` the transport.
  OnlineGameServices(std::string board, std::unique_ptr<HttpClient> client);
  OnlineGameServices(std::string board, std::unique_ptr<AsyncHttpClient> client);
  /// Ends the services as Shutdown does, if it did not run.
  ~OnlineGameServices() override;

  /// Set before Start.
  Settings& settings() { return settings_; }
  void SetProfile(engine::ServicesProfile profile);
  /// Starts sending; once. The services work without it, queueing only (tests).
  void Start();
  /// Ends sending (the drain) and saves the profile; once.
  void Finish();

  const std::string& board() const { return board_; }
  /// The account on this board, as it is now (a copy: the worker changes it).
  BoardAccount account() const;

  // GameServices.
  void SetDebugLog(bool on) override;
  void Activate() override;
  void Authenticate(engine::ServicesResult done, engine::Ref<engine::Object> owner = {}) override;
  bool authenticated() const override { return signedIn_; }
  const std::string& userName() const override { return player_; }
  void ReportProgress(std::string_view achievementId, double percent,
                      engine::ServicesResult done = {},
                      engine::Ref<engine::Object> owner = {}) override;
  void ReportScore(std::int64_t score, std::string_view leaderboardId,
                   engine::ServicesResult done = {},
                   engine::Ref<engine::Object> owner = {}) override;
  void ShowLeaderboardUI(std::string_view leaderboardId) override;
  void ShowAchievementsUI() override;
  void SignOut() override;
  bool keepingFailed() const override;

  bool screenShowing() const { return screen_.isOpen(); }
  /// A transfer screen is up ("Move to another device", "I have a code"), and its main text.
  bool transferShowing() const { return transferScreen_.isOpen(); }
  const std::string& transferSaid() const { return transferSaid_; }
  /// What the transfer screens' buttons call.
  void OpenMoveScreen();
  void OpenCodeScreen();
  void TypeCode(std::string_view typed, bool backspace);
  void TakeTypedCode();
  void CloseTransferScreen();
  /// The question whether to continue from the board's copy is on screen.
  bool restoreOffered() const { return restoreScreen_.isOpen(); }
  /// Answers that question as its buttons do.
  void AnswerRestore(bool yes);
  void CloseScreen();

  // EngineSystem.
  void Added(engine::Engine& engine) override { engine_ = &engine; }
  void AfterInput(engine::Engine& engine) override;
  void Shutdown(engine::Engine&) override { Finish(); }

 protected:
  void Deliver(engine::Engine& engine, const OnlineNotice& notice) override;

 private:
  using Clock = BoardRules::Clock;
  using Screen = BoardRead::Screen;

  OnlineGameServices(std::string board, std::unique_ptr<HttpClient> client,
                     std::unique_ptr<AsyncHttpClient> async);
  void Answer(std::string what, bool value, engine::ServicesResult done,
              engine::Ref<engine::Object> owner, std::function<void()> effect = {});
  // BoardHost: the transport's calls, each under the lock.
  BoardRules::Task NextTask() override;
  void Sent(const BoardSender::Send& send, const HttpAnswer& answer) override;
  void ReadDone(BoardRead& read) override;

  void ShowRead(const BoardRead::Asked& asked, const BoardRead::Result& result);
  void OpenScreen(Screen screen);
  void BuildScreen(Screen screen, const BoardRead::Result* result);
  // BuildScreen's two pages; each returns its close button.
  engine::Button& BuildLeaderboardPage(engine::SceneObject& root, const BoardAccount& account,
                                       const BoardRead::Result* result,
                                       engine::services_screens::PageSource& source,
                                       const engine::services_screens::Viewer& viewer);
  engine::Button& BuildAchievementsPage(engine::SceneObject& root, const BoardAccount& account,
                                        const BoardRead::Result* result,
                                        engine::services_screens::PageSource& source,
                                        const engine::services_screens::Viewer& viewer);
  void SignedInNow(const std::string& why);
  /// The store's best ("LevelCount"), queued for a registration just made.
  void QueueStoredBest();
  /// The store's name, queued when the board holds another.
  void SyncName();
  void Wake();
  // The cloud copy (progress_sync.cpp), on the main thread.
  void StartProgressSync();
  void SyncProgress();
  void CopyFetched(const std::optional<nlohmann::json>& copy);
  // Moving to another device (transfer_screens.cpp), on the main thread.
  void AddTransferButtons(engine::SceneObject& root);
  void TransferAnswered(const BoardRead::Asked& asked, const BoardRead::Result& result);
  // TransferAnswered's steps: a code asked for, a code typed, and the move it makes.
  void NewCodeAnswered(const BoardRead::Result& result);
  void TakenCodeAnswered(const BoardRead::Result& result);
  void MovedHere(const progress_protocol::Taken& taken);
  void BuildTransferPage(const std::string& title, const std::string& big, const std::string& note,
                         bool keypad);
  void TransferKeys();
  /// The profile, with this board's entry from the rules' account, saved; under the lock.
  void SaveLocked();

  engine::Engine* engine_ = nullptr;
  const std::string board_;
  const engine::ServicesCatalogue* catalogue_;
  Settings settings_;

  // Shared with the worker, under mutex_.
  mutable std::mutex mutex_;
  engine::ServicesProfile profile_;
  BoardRules rules_;
  std::vector<std::string> drainLog_;

  // Main thread only.
  bool started_ = false;
  bool finished_ = false;
  std::vector<std::pair<engine::ServicesResult, engine::Ref<engine::Object>>> waitingSignIn_;
  bool signInAsked_ = false;
  std::string player_;
  std::string lastName_;
  bool signedIn_ = false;
  bool debugLog_ = false;
  bool activated_ = false;
  engine::ModalScreen screen_;
  Screen screenKind_ = Screen::Leaderboard;
  int generation_ = 0;
  std::string lastCopy_;  // the store's copy as last queued
  // The store's change count when its copy was last made (none: make it in the next frame).
  std::optional<unsigned long long> copiedAt_;
  bool restoreHold_ = false;  // the board's copy is asked for: none of this device's queued
  engine::ModalScreen restoreScreen_;
  nlohmann::json restoreCopy_;  // the board's copy that the question offers
  engine::ModalScreen transferScreen_;
  bool codeView_ = false;     // "I have a code" (else "Move to another device")
  std::string typedCode_;     // the code as typed so far: up to 8 characters of the alphabet
  std::string transferSaid_;  // the screen's main text
  std::string transferNote_;
  int transferGeneration_ = 0;
  bool transferAsking_ = false;

  // Made in the constructor, started by Start; last, so that it goes first (a transport's
  // callbacks and its thread use the rest).
  std::unique_ptr<BoardTransport> transport_;
};

/// The online services for a run's options (`options.board` given): over the platform's
/// transport, on the options' profile, started. What StandInOptions::boardServices names.
engine::GameServices* AddOnlineGameServices(engine::Engine& engine,
                                            const engine::StandInOptions& options);

}  // namespace vorlix::online
