#include "app/transfer_command.h"

#include <atomic>
#include <chrono>
#include <random>

#include <fmt/format.h>

#include "app/run_options.h"
#include "app/runner.h"
#include "core/pref_keys.h"
#include "engine/core/log_escape.h"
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

namespace vorlix {

namespace {

namespace pp = engine::progress_protocol;
using engine::BoardRules;
using engine::BoardSender;

constexpr int kUnreachable = 1;
constexpr int kRefused = 2;

std::string NewKey() {
  std::random_device device;
  auto word = [&device] { return (std::uint64_t{device()} << 32) | device(); };
  return engine::board_protocol::NewRegistrationKey(word(), word());
}

// Sends what the account's outbox holds, the registration first, until all is sent or a try
// fails; the profile is saved after each answer (and before a registration's first try).
// Returns the failure's line, or nothing.
std::optional<std::string> SendAll(BoardRules& rules, engine::HttpClient& client,
                                   const std::function<void()>& save) {
  const std::atomic<bool> cancel{false};
  for (int sent = 0; sent < 32; ++sent) {
    BoardRules::Task task = rules.Next(BoardRules::Clock::now());
    if (task.saveFirst) save();
    if (task.kind != BoardRules::Task::Kind::Send) return std::nullopt;
    const engine::HttpAnswer answer = client.Send(task.send->request, cancel);
    const BoardSender::Outcome outcome = rules.Sent(*task.send, answer, BoardRules::Clock::now());
    save();
    if (outcome.kind == BoardSender::Outcome::Kind::Retry ||
        outcome.kind == BoardSender::Outcome::Kind::Forgotten)
      return outcome.what;
  }
  return std::nullopt;
}

}  // namespace

int RunTransferCommand(const TransferOptions& o, std::ostream& out, std::ostream& err,
                       std::unique_ptr<engine::HttpClient> client) {
  auto fail = [&err](int status, const std::string& line) {
    err << "vorlix: " << engine::EscapeForLog(line) << "\n";
    return status;
  };
  const auto board = engine::CheckBoardUrl(o.board);
  if (!board)
    return fail(kRefused,
                fmt::format("--board '{}' is not a board address: {}", o.board, board.error()));
  std::optional<std::string> plain;
  if (o.code) {
    plain = pp::PlainCode(*o.code);
    if (!plain)
      return fail(kRefused,
                  "that is not a transfer code: it has 8 letters and digits, as XXXX-XXXX");
  }
  RunOptions run;
  run.prefsFile = o.prefs;
  const std::filesystem::path file = StoreFileOf(run);
  if (file.empty()) return fail(kRefused, "no folder for the preferences: name one with --prefs");
  if (auto usable = engine::PrefStore::CheckUsable(file); !usable)
    return fail(kRefused, fmt::format("--prefs '{}': {}", file.string(), usable.error()));
  auto lock = engine::StoreLock::Take(file);
  if (!lock) return fail(kRefused, lock.error());

  engine::PrefStore store(file);
  engine::ServicesProfile profile(engine::ServicesFileBeside(file));
  if (!client) client = engine::MakeHttpClient();
  const std::string where = engine::ShortBoardUrl(*board);

  BoardRules rules(*board, {}, 1, NewKey);
  auto save = [&] {
    profile.boards()[*board] = rules.account().ToJson();
    profile.Save();
  };

  if (plain) {
    const std::atomic<bool> cancel{false};
    const engine::HttpAnswer answer = client->Send(pp::TakeCode(*board, *plain), cancel);
    if (answer.status == 404)
      return fail(kRefused, "the transfer code is wrong, was used already or has expired");
    if (answer.status == 429)
      return fail(kUnreachable,
                  fmt::format("the board at {} takes no more codes from this address for now; "
                              "try again in {} s",
                              where, std::max(answer.retryAfter, 1)));
    if (answer.status != 200)
      return fail(kUnreachable, fmt::format("the board at {} cannot be reached ({})", where,
                                            engine::board_protocol::ReadError(answer)));
    auto taken = pp::ReadTaken(answer.body);
    if (!taken)
      return fail(kUnreachable, fmt::format("the board at {} answered: {}", where, taken.error()));
    const engine::device_transfer::TakenOver result = engine::device_transfer::TakeOver(
        store, profile, *board, *taken, engine::device_transfer::Stamp());
    // The merged progress goes to the board now if it can; else it waits for the next run.
    if (auto account = engine::BoardAccount::FromJson(profile.boards()[*board])) {
      rules.account() = std::move(*account);
      if (auto problem = SendAll(rules, *client, save))
        err << "vorlix: " << engine::EscapeForLog(*problem) << "; it is sent on the next run\n";
    }
    out << fmt::format("transfer: continuing from level {} as \"{}\"\n", result.level,
                       engine::EscapeForLog(result.playerName));
    return out.good() ? 0 : kUnreachable;
  }

  if (auto it = profile.boards().find(*board); it != profile.boards().end())
    if (auto account = engine::BoardAccount::FromJson(it->second))
      rules.account() = std::move(*account);
  engine::BoardAccount& account = rules.account();
  if (const std::string name = store.GetString(Quorvel::ABC::PrefKeys::kPlayerName); !name.empty())
    account.QueueName(name);
  const int best = store.GetInt(Quorvel::ABC::PrefKeys::kLevelCount);
  if (best >= engine::board_protocol::kBestLeast && best <= engine::board_protocol::kBestMost)
    account.QueueBest(best);
  if (!engine::progress_copy::Fresh(store))
    account.QueueProgress(engine::progress_copy::Of(store).dump());
  rules.AskRegistration();
  const auto problem = SendAll(rules, *client, save);
  if (!rules.account().registered())
    return fail(kUnreachable, fmt::format("the board at {} cannot be reached: {}", where,
                                          problem.value_or("no registration")));
  if (problem)
    err << "vorlix: " << engine::EscapeForLog(*problem)
        << "; the code moves what the board holds\n";

  const std::atomic<bool> cancel{false};
  const engine::HttpAnswer answer =
      client->Send(pp::NewCode(*board, rules.account().token), cancel);
  auto code = answer.status == 201 ? pp::ReadCode(answer.body) : std::nullopt;
  if (!code)
    return fail(kUnreachable, fmt::format("the board at {} gave no code ({})", where,
                                          engine::board_protocol::ReadError(answer)));
  out << "transfer code: " << code->shown << "\n";
  err << fmt::format(
      "vorlix: it works once, for {} minutes: on the other device, 'vorlix transfer --board {} "
      "--code {}' or the leaderboard's \"I have a code\"\n",
      code->seconds / 60, where, "XXXX-XXXX");
  return out.good() ? 0 : kUnreachable;
}

}  // namespace vorlix
