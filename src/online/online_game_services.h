#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ref.h"
#include "engine/platform/board_protocol.h"
#include "engine/platform/board_sender.h"
#include "engine/platform/game_services.h"
#include "engine/platform/http_client.h"
#include "engine/platform/modal_screen.h"
#include "engine/platform/platform_service.h"
#include "engine/platform/services_catalogue.h"
#include "engine/platform/services_profile.h"

namespace engine {

/// A result of the online services' transport, for the main thread.
struct OnlineNotice {
  std::function<void()> run;
};

/// The game services against an online board (`--board URL`, server/README.md): the same
/// GameServices as the local profile, with the board holding the leaderboard and the
/// achievements of every player.
///
/// - Sign-in is the device's registration on the board, kept in the services profile
///   (ServicesProfile::boards(), by the board's address) with the board's secret token, which
///   is never logged and never shown. With a registration kept, sign-in answers true in the
///   next frame without asking the board; without one, the board is asked, and the answer is
///   its answer (false when it cannot be reached; the registration is then tried again in the
///   background, and the player is signed in once it succeeds, logged). A sign-in asked for
///   while the registration waits out a back-off tries at once.
/// - The name is the store's "PlayerName": sent with the registration, and again whenever it
///   differs from the one the board holds (checked at sign-in and every frame).
/// - Reports (the best level, reached achievements) go into the outbox in the profile, which
///   is saved at once, and answer true then: nothing the player earned hangs on the network.
///   The outbox is sent one request at a time, retried with back-off while the board is away
///   (board_sender.h), and the profile is saved after each answer (on the main thread,
///   through the notice queue). A report the board already holds is not sent again.
/// - The transport (http_client.h) is one of two, with the same rules either way: with a
///   blocking HttpClient (the desktop) a worker thread sends; when the services end, it keeps
///   sending while the board answers, for at most `drainTime` plus the time one request may
///   take (HttpClient gives up by itself), and what is left stays in the profile for the next
///   run. With an AsyncHttpClient (the web build, which has no threads) the main thread's
///   frame starts each request (AfterInput) and reads its answer in a later frame; a page that
///   closes cannot wait for answers, so when the services end nothing is drained: what is
///   unsent, and a report whose answer had not come yet, stays in the profile for the next
///   visit (every report says "at least this", so one that arrives twice changes nothing).
/// - The leaderboard and achievements screens open at once, saying the board is being asked,
///   and show the board's answer when it comes (the top eight, and the player's own rank; the
///   achievements the board holds, with those still queued marked so); when the board cannot
///   be reached they say so and show what this device knows.
///
/// Results come as the interface says: on the main thread, in phase 1 of a later frame, only
/// while `owner` lives, every call and result logged ("game services: ...").
class OnlineGameServices : public PlatformService<OnlineNotice>, public GameServices {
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
  /// Stops the worker (after the drain) and saves the profile; requests of an asynchronous
  /// transport still outstanding are dropped.
  ~OnlineGameServices() override;

  /// Set before Start.
  Settings& settings() { return settings_; }
  void SetProfile(ServicesProfile profile);
  /// Starts sending (the worker, or the frames' requests of an asynchronous transport); once.
  /// The services work without it, queueing only (tests).
  void Start();

  const std::string& board() const { return board_; }
  /// The account on this board, as it is now (a copy: the worker changes it).
  BoardAccount account() const;

  // GameServices.
  void SetDebugLog(bool on) override;
  void Activate() override;
  void Authenticate(ServicesResult done, Ref<Object> owner = {}) override;
  bool authenticated() const override { return signedIn_; }
  const std::string& userName() const override { return player_; }
  void ReportProgress(std::string_view achievementId, double percent, ServicesResult done = {},
                      Ref<Object> owner = {}) override;
  void ReportScore(std::int64_t score, std::string_view leaderboardId, ServicesResult done = {},
                   Ref<Object> owner = {}) override;
  void ShowLeaderboardUI(std::string_view leaderboardId) override;
  void ShowAchievementsUI() override;
  void SignOut() override;
  bool keepingFailed() const override;

  bool screenShowing() const { return screen_.isOpen(); }
  void CloseScreen();

  // EngineSystem.
  void Added(Engine& engine) override { engine_ = &engine; }
  void AfterInput(Engine& engine) override;

 protected:
  void Deliver(Engine& engine, const OnlineNotice& notice) override;

 private:
  enum class ScreenKind { Leaderboard, Achievements };
  struct Read {
    ScreenKind kind;
    int generation;
  };
  struct ReadResult {
    bool reached = false;
    std::string problem;
    std::vector<board_protocol::Entry> top;
    int ownRank = 0;
    std::set<std::string> unlocked;
  };
  using Clock = std::chrono::steady_clock;
  /// The requests of one screen's read, one after the other, each asked once the answer
  /// before it is read: the top, then the player's own rank when the device is registered;
  /// or the achievements. Both transports walk it the same way.
  class ReadSteps {
   public:
    ReadSteps(std::string board, Read read, BoardAccount account);
    /// The next request, or nothing once `result` is complete.
    std::optional<HttpRequest> next() const;
    void Take(const HttpAnswer& answer);
    const Read& read() const { return read_; }
    ReadResult& result() { return result_; }

   private:
    enum class Step { Top, Around, Achievements, Done };
    std::string board_;
    Read read_;
    BoardAccount account_;
    Step step_ = Step::Done;
    ReadResult result_;
  };
  /// What the transport does next (NextTaskLocked): a read, a send, nothing until `until` (a
  /// back-off), nothing until woken, or nothing more (the end of the drain).
  struct Task {
    enum class Kind { Read, Send, Wait, Idle, Stop };
    Kind kind = Kind::Idle;
    std::optional<ReadSteps> read;
    std::optional<BoardSender::Send> send;
    Clock::time_point until{};
  };

  OnlineGameServices(std::string board, std::unique_ptr<HttpClient> client,
                     std::unique_ptr<AsyncHttpClient> async);
  void Answer(std::string what, bool value, ServicesResult done, Ref<Object> owner,
              std::function<void()> effect = {});
  /// The rules of what is sent when, for both transports; under the lock.
  Task NextTaskLocked();
  /// The answer to `send` applied to the account, and its results posted; under the lock.
  void SentLocked(const BoardSender::Send& send, const HttpAnswer& answer);
  /// A read's result posted for its screen; under the lock.
  void ReadDoneLocked(ReadSteps& steps);
  /// The blocking transport's worker thread.
  void Work();
  /// The asynchronous transport's step of a frame: the answers that came, then the next task.
  void Pump();
  void ContinueRead();
  void ShowRead(const Read& read, const ReadResult& result);
  void OpenScreen(ScreenKind kind);
  void BuildScreen(ScreenKind kind, const ReadResult* result);
  void SignedInNow(const std::string& why);
  /// The store's name, queued when the board holds another.
  void SyncName();
  void Wake();
  BoardAccount& accountLocked() { return profile_.boards()[board_]; }
  void SaveLocked();

  Engine* engine_ = nullptr;
  const std::string board_;
  const ServicesCatalogue* catalogue_;
  Settings settings_;

  // Shared with the worker, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  ServicesProfile profile_;
  BoardSender sender_;
  std::unique_ptr<HttpClient> client_;
  std::optional<Read> read_;
  bool registerAsked_ = false;
  bool stopping_ = false;
  Clock::time_point nextTry_{};
  Clock::time_point drainEnd_{};
  std::vector<std::string> drainLog_;
  std::thread worker_;

  // Main thread only.
  bool started_ = false;
  std::vector<std::pair<ServicesResult, Ref<Object>>> waitingSignIn_;
  bool signInAsked_ = false;
  std::string player_;
  std::string lastName_;
  bool signedIn_ = false;
  bool debugLog_ = false;
  bool activated_ = false;
  ModalScreen screen_;
  ScreenKind screenKind_ = ScreenKind::Leaderboard;
  int generation_ = 0;

  // The asynchronous transport, main thread only. Last, so that it goes first, with the
  // callbacks of its outstanding requests, which hold `this`, while the rest is whole.
  /// A request of async_ is outstanding (one at a time, as the worker sends).
  bool asyncBusy_ = false;
  std::optional<ReadSteps> asyncRead_;
  std::unique_ptr<AsyncHttpClient> async_;
};

}  // namespace engine
