#include "app/transfer_command.h"

#include <atomic>
#include <chrono>
#include <random>

#include <fmt/format.h>

#include "app/run_options.h"
#include "app/runner.h"
#include "engine/core/log_escape.h"
#include "engine/core/result.h"
#include "engine/platform/services_profile.h"
#include "engine/platform/stand_ins.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/store_lock.h"
#include "online/board_protocol.h"
#include "online/board_rules.h"
#include "online/board_url.h"
#include "online/device_transfer.h"
#include "online/progress_copy.h"
#include "online/progress_protocol.h"
#include "save/pref_keys.h"

namespace vorlix {

namespace {

namespace pp = online::progress_protocol;
using online::BoardRules;
using online::BoardSender;

constexpr int kUnreachable = 1;
constexpr int kRefused = 2;

std::string NewKey() {
  std::random_device device;
  auto word = [&device] { return (std::uint64_t{device()} << 32) | device(); };
  return online::board_protocol::NewRegistrationKey(word(), word());
}

// Says why the transfer stops and gives its exit status.
int Stop(std::ostream& err, int status, const std::string& line) {
  err << "vorlix: " << engine::EscapeForLog(line) << "\n";
  return status;
}

// One transfer between a checked board and a held store: the store, its services profile and
// the board's rules over the account the profile keeps for that board.
class Transfer {
 public:
  Transfer(const std::string& board, const std::filesystem::path& file,
           std::unique_ptr<online::HttpClient> client, std::ostream& out, std::ostream& err)
      : board_(board),
        store_(file),
        profile_(engine::ServicesFileBeside(file)),
        client_(client ? std::move(client) : online::MakeHttpClient()),
        where_(online::ShortBoardUrl(board)),
        rules_(board, {}, 1, NewKey),
        out_(out),
        err_(err) {}

  // Takes the code `plain` (from PlainCode) and becomes the player it moves.
  int TakeCode(const std::string& plain);
  // Registers if need be, sends the store's player and progress, and prints a new code.
  int GiveCode();

 private:
  online::HttpAnswer Send(const online::HttpRequest& request) {
    const std::atomic<bool> cancel{false};
    return client_->Send(request, cancel);
  }
  void Save() {
    profile_.boards()[board_] = rules_.account().ToJson();
    profile_.Save();
  }
  engine::Result<void> SendAll();
  // The account this device already has on the board, if the profile keeps one.
  void LoadAccount();
  // The store's name, best level and progress, queued for the board.
  void QueueStore();

  const std::string board_;
  engine::PrefStore store_;
  engine::ServicesProfile profile_;
  const std::unique_ptr<online::HttpClient> client_;
  const std::string where_;
  BoardRules rules_;
  std::ostream& out_;
  std::ostream& err_;
};

// Sends what the account's outbox holds, the registration first, until all is sent or a try
// fails; the profile is saved after each answer (and before a registration's first try).
// Fails with the line of the try that failed.
engine::Result<void> Transfer::SendAll() {
  for (int sent = 0; sent < 32; ++sent) {
    BoardRules::Task task = rules_.Next(BoardRules::Clock::now());
    if (task.saveFirst) Save();
    if (task.kind != BoardRules::Task::Kind::Send) return engine::Ok();
    const online::HttpAnswer answer = Send(task.send->request);
    const BoardSender::Outcome outcome = rules_.Sent(*task.send, answer, BoardRules::Clock::now());
    Save();
    if (outcome.kind == BoardSender::Outcome::Kind::Retry ||
        outcome.kind == BoardSender::Outcome::Kind::Forgotten)
      return engine::Fail(outcome.what);
  }
  return engine::Ok();
}

int Transfer::TakeCode(const std::string& plain) {
  const online::HttpAnswer answer = Send(pp::TakeCode(board_, plain));
  if (answer.status == 404)
    return Stop(err_, kRefused, "the transfer code is wrong, was used already or has expired");
  if (answer.status == 429)
    return Stop(err_, kUnreachable,
                fmt::format("the board at {} takes no more codes from this address for now; "
                            "try again in {} s",
                            where_, std::max(answer.retryAfter, 1)));
  if (answer.status != 200)
    return Stop(err_, kUnreachable,
                fmt::format("the board at {} cannot be reached ({})", where_,
                            online::board_protocol::ReadError(answer)));
  auto taken = pp::ReadTaken(answer.body);
  if (!taken)
    return Stop(err_, kUnreachable,
                fmt::format("the board at {} answered: {}", where_, taken.error()));
  const online::device_transfer::TakenOver result = online::device_transfer::TakeOver(
      store_, profile_, board_, *taken, online::device_transfer::Stamp());
  // The merged progress goes to the board now if it can; else it waits for the next run.
  if (auto account = online::BoardAccount::FromJson(profile_.boards()[board_])) {
    rules_.account() = std::move(*account);
    if (auto sent = SendAll(); !sent)
      err_ << "vorlix: " << engine::EscapeForLog(sent.error()) << "; it is sent on the next run\n";
  }
  out_ << fmt::format("transfer: continuing from level {} as \"{}\"\n", result.level,
                      engine::EscapeForLog(result.playerName));
  return out_.good() ? 0 : kUnreachable;
}

void Transfer::LoadAccount() {
  if (auto it = profile_.boards().find(board_); it != profile_.boards().end())
    if (auto account = online::BoardAccount::FromJson(it->second))
      rules_.account() = std::move(*account);
}

void Transfer::QueueStore() {
  online::BoardAccount& account = rules_.account();
  if (const std::string name = store_.GetString(Quorvel::ABC::PrefKeys::kPlayerName); !name.empty())
    account.QueueName(name);
  const int best = store_.GetInt(Quorvel::ABC::PrefKeys::kLevelCount);
  if (best >= online::board_protocol::kBestLeast && best <= online::board_protocol::kBestMost)
    account.QueueBest(best);
  if (!online::progress_copy::Fresh(store_))
    account.QueueProgress(online::progress_copy::Of(store_).dump());
}

int Transfer::GiveCode() {
  LoadAccount();
  QueueStore();
  rules_.AskRegistration();
  const engine::Result<void> sent = SendAll();
  if (!rules_.account().registered())
    return Stop(err_, kUnreachable,
                fmt::format("the board at {} cannot be reached: {}", where_,
                            sent ? std::string("no registration") : sent.error()));
  if (!sent)
    err_ << "vorlix: " << engine::EscapeForLog(sent.error())
         << "; the code moves what the board holds\n";

  const online::HttpAnswer answer = Send(pp::NewCode(board_, rules_.account().token));
  auto code = answer.status == 201 ? pp::ReadCode(answer.body) : std::nullopt;
  if (!code)
    return Stop(err_, kUnreachable,
                fmt::format("the board at {} gave no code ({})", where_,
                            online::board_protocol::ReadError(answer)));
  out_ << "transfer code: " << code->shown << "\n";
  err_ << fmt::format(
      "vorlix: it works once, for {} minutes: on the other device, 'vorlix transfer --board {} "
      "--code {}' or the leaderboard's \"I have a code\"\n",
      code->seconds / 60, where_, "XXXX-XXXX");
  return out_.good() ? 0 : kUnreachable;
}

}  // namespace

int RunTransferCommand(const TransferOptions& o, std::ostream& out, std::ostream& err,
                       std::unique_ptr<online::HttpClient> client) {
  const auto board = online::CheckBoardUrl(o.board);
  if (!board)
    return Stop(err, kRefused,
                fmt::format("--board '{}' is not a board address: {}", o.board, board.error()));
  std::optional<std::string> plain;
  if (o.code) {
    plain = pp::PlainCode(*o.code);
    if (!plain)
      return Stop(err, kRefused,
                  "that is not a transfer code: it has 8 letters and digits, as XXXX-XXXX");
  }
  RunOptions run;
  run.prefsFile = o.prefs;
  const std::filesystem::path file = StoreFileOf(run);
  if (file.empty())
    return Stop(err, kRefused, "no folder for the preferences: name one with --prefs");
  if (auto usable = engine::PrefStore::CheckUsable(file); !usable)
    return Stop(err, kRefused, fmt::format("--prefs '{}': {}", file.string(), usable.error()));
  auto lock = engine::StoreLock::Take(file);
  if (!lock) return Stop(err, kRefused, lock.error());

  Transfer transfer(*board, file, std::move(client), out, err);
  return plain ? transfer.TakeCode(*plain) : transfer.GiveCode();
}

}  // namespace vorlix
