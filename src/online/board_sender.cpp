/*
 * Turns the account into the next request for the board and applies the board's answer to that
 * account. Next changes nothing: it gives the registration first, then the job at the front of the
 * outbox. Apply takes the same Send back with its answer and sorts by status into taken, refused,
 * token forgotten, newer copy or retry; the outcome's wait tells the caller how long to hold back.
 * Jobs leave the outbox in Apply, not in Next, so one without an answer is sent again. failures_
 * counts the row of failures across calls and drives the back-off.
 */
#include "online/board_sender.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "online/board_protocol.h"
#include "online/progress_copy.h"
#include "online/progress_protocol.h"

namespace vorlix::online {

namespace bp = board_protocol;
using Job = BoardAccount::Job;

BoardSender::BoardSender(std::string base, Policy policy, unsigned seed)
    : base_(std::move(base)), policy_(policy), random_(seed) {}

std::optional<BoardSender::Send> BoardSender::Next(const BoardAccount& account) const {
  if (!account.registered()) {
    std::string name;
    // The last refused name is passed over, so the registration goes without one; another name
    // chosen since is tried.
    if (const Job* j = account.Queued(Job::Kind::Name); j && j->name != refusedName_)
      name = j->name;
    return Send{Step::Register, bp::Register(base_, name, account.key), 0, name, {}};
  }
  if (account.outbox.empty()) return std::nullopt;
  const Job& j = account.outbox.front();
  switch (j.kind) {
    case Job::Kind::Name:
      return Send{Step::Name, bp::SetName(base_, account.token, j.name), 0, j.name, {}};
    case Job::Kind::Best:
      return Send{Step::Best, bp::ReportBest(base_, account.token, j.best), j.best, {}, {}};
    case Job::Kind::Achievements:
      return Send{
          Step::Achievements, bp::ReportAchievements(base_, account.token, j.ids), 0, {}, j.ids};
    case Job::Kind::Progress:
      // The version is one above the last the account knows: after 4 goes 5. It travels in the
      // field that holds the level in a Best send.
      return Send{
          Step::Progress,
          progress_protocol::PutProgress(base_, account.token, account.progressVersion + 1, j.copy),
          account.progressVersion + 1,
          {},
          {},
          j.copy};
    case Job::Kind::Fetch:
      return Send{Step::Fetch, progress_protocol::GetProgress(base_, account.token), 0, {}, {}, {}};
  }
  return std::nullopt;
}

BoardSender::Duration BoardSender::Backoff(int retryAfterSeconds) {
  ++failures_;
  // The first failure gives a factor of 1, the next 2. With a first wait of 1000 ms and a longest
  // of 60000, the waits run 1000, 2000, 4000 and so on, and the seventh, 64000, is cut to 60000.
  // The exponent stops at 30, so a long row of failures keeps the number finite.
  const double doubling = std::ldexp(1.0, std::min(failures_ - 1, 30));
  double ms = std::min(static_cast<double>(policy_.first.count()) * doubling,
                       static_cast<double>(policy_.most.count()));
  if (policy_.jitter > 0) {
    // The spread keeps devices that failed together from coming back together. It follows the cap:
    // with a jitter of 0.2, 60000 ms becomes a wait between 48000 and 72000.
    std::uniform_real_distribution<double> spread(1.0 - policy_.jitter, 1.0 + policy_.jitter);
    ms *= spread(random_);
  }
  // The board's Retry-After, up to the longest wait: a board that asks for days is away.
  ms =
      std::max(ms, std::min(retryAfterSeconds * 1000.0, static_cast<double>(policy_.most.count())));
  return Duration(static_cast<long long>(ms));
}

namespace {

const char* StepName(BoardSender::Step s) {
  switch (s) {
    case BoardSender::Step::Register:
      return "registration";
    case BoardSender::Step::Name:
      return "name";
    case BoardSender::Step::Best:
      return "best level";
    case BoardSender::Step::Achievements:
      return "achievements";
    case BoardSender::Step::Progress:
      return "progress copy";
    case BoardSender::Step::Fetch:
      return "the board's progress copy";
  }
  return "?";
}

}  // namespace

BoardSender::Outcome BoardSender::Apply(BoardAccount& account, const Send& sent,
                                        const HttpAnswer& answer) {
  const std::string what = sent.step == Step::Best   ? fmt::format("best level {}", sent.best)
                           : sent.step == Step::Name ? fmt::format("name \"{}\"", sent.name)
                                                     : std::string(StepName(sent.step));
  const int status = answer.status;
  // This case and the 404 below come before the general test, which would take them for unknown
  // answers and send the same job again after a back-off.
  if (status == 409 && sent.step == Step::Progress) return MergeNewerCopy(account, answer);
  if (status == 404 && (sent.step == Step::Progress || sent.step == Step::Fetch)) {
    // A board without the cloud copy's routes: the copy is not for it, and the reports behind
    // it go on. A later change of the progress tries again.
    account.Drop(sent.step == Step::Progress ? Job::Kind::Progress : Job::Kind::Fetch);
    return {Outcome::Kind::Dropped,
            fmt::format("{}: {}; this board keeps no copies", what, bp::ReadError(answer)),
            Duration(0)};
  }
  const bool done = status >= 200 && status < 300;
  // Past this test 2xx, 400, 422 and a 401 to a request other than a registration remain, and the
  // three returns at the end share them out. A registration carries no token that could be
  // forgotten, so its 401 is retried.
  if (!done && status != 400 && status != 422 && !(status == 401 && sent.step != Step::Register)) {
    // No answer, 408, 429, 5xx: the board is away or busy. Any other status (a redirect, 403,
    // 404, 413, 431, a registration's 401) is not this report's fault either, and may pass
    // (a proxy, a board being set up): said, and tried again with the same back-off.
    const bool away = status == 0 || status == 408 || status == 429 || status >= 500;
    return Retry(answer, what,
                 away ? bp::ReadError(answer)
                      : fmt::format("{}, not an answer this game knows", bp::ReadError(answer)));
  }
  if (status == 401) return ForgetToken(account, what);
  if (status == 400 || status == 422) return Refused(account, sent, answer, what);
  return Taken(account, sent, answer, what);
}

BoardSender::Outcome BoardSender::Retry(const HttpAnswer& answer, const std::string& what,
                                        const std::string& why) {
  // Backoff comes first because it raises failures_, which the text then shows with this failure
  // counted.
  const Duration wait = Backoff(answer.retryAfter);
  return Outcome{
      Outcome::Kind::Retry,
      fmt::format("{}: {}; try {} again in {:.1f} s", what, why, failures_, wait.count() / 1000.0),
      wait};
}

// The board holds a newer copy (another device of the player's): merged, it goes again.
BoardSender::Outcome BoardSender::MergeNewerCopy(BoardAccount& account, const HttpAnswer& answer) {
  auto held = progress_protocol::ReadCopy(answer.body);
  if (!held || !held->progress.is_object())
    return Retry(answer, StepName(Step::Progress),
                 fmt::format("{}, not an answer this game knows", bp::ReadError(answer)));
  // Next adds one to this version: a device at 3 sends 4, meets a board at 6, and sends the merged
  // copy as 7. With the old number it would offer 4 again.
  account.progressVersion = held->version;
  account.progress = held->progress.dump();
  if (const Job* j = account.Queued(Job::Kind::Progress)) {
    const nlohmann::json mine = nlohmann::json::parse(j->copy, nullptr, false);
    account.QueueProgress(progress_copy::Merge(mine, held->progress).dump());
  }
  failures_ = 0;
  return {Outcome::Kind::Done,
          fmt::format("progress copy: the board holds a newer one (version {}); merged with "
                      "this device's, it goes again",
                      held->version),
          Duration(0)};
}

// The board no longer knows the token. It is forgotten once per back-off period at most: the
// registration that follows waits as any failure does, and the row of failures goes on until a
// report is taken, so a board that refuses every token is asked ever less often.
BoardSender::Outcome BoardSender::ForgetToken(BoardAccount& account, const std::string& what) {
  account.ForgetRegistration();
  afterForget_ = true;
  // Starting from no failures, with a first wait of 1000 ms and no jitter, a refused token waits
  // 1000. If the new registration is taken and its token refused too, the wait is 2000, since
  // Taken leaves failures_ alone after a registration while afterForget_ is set.
  const Duration wait = Backoff(0);
  return {Outcome::Kind::Forgotten,
          fmt::format("{}: the board no longer knows this device; registering again in {:.1f} "
                      "s, with everything it had confirmed queued again",
                      what, wait.count() / 1000.0),
          wait};
}

// 400, 422: the board will never take this report; a registration goes again without the name
// it refused.
BoardSender::Outcome BoardSender::Refused(BoardAccount& account, const Send& sent,
                                          const HttpAnswer& answer, const std::string& what) {
  const std::string reason = bp::ReadError(answer);
  switch (sent.step) {
    case Step::Register:
      if (!sent.name.empty()) {
        // Remembering the name makes Next leave it out, and the zero wait lets that registration
        // go at once. The name's job stays queued until Registered drops it.
        refusedName_ = sent.name;
        return {Outcome::Kind::Dropped,
                fmt::format("registration with the name \"{}\" refused ({}); registering "
                            "without a name",
                            sent.name, reason),
                Duration(0)};
      }
      // Nothing of the game's can change this answer: wait as long as the board is away.
      return Retry(answer, what, fmt::format("registration refused ({})", reason));
    case Step::Name:
      account.Drop(Job::Kind::Name);
      break;
    case Step::Best:
      account.Drop(Job::Kind::Best);
      break;
    case Step::Achievements:
      account.Drop(Job::Kind::Achievements);
      break;
    case Step::Progress:
      account.Drop(Job::Kind::Progress);
      break;
    case Step::Fetch:
      account.Drop(Job::Kind::Fetch);
      break;
  }
  // The board has answered, so the row of failures ends and the job behind this one need not wait.
  failures_ = 0;
  return {Outcome::Kind::Dropped, fmt::format("{} refused for good ({})", what, reason),
          Duration(0)};
}

// 2xx: done. Reports merged into the outbox while this one travelled stay queued. A
// registration after a forgotten token does not end the row: only a report taken does.
BoardSender::Outcome BoardSender::Taken(BoardAccount& account, const Send& sent,
                                        const HttpAnswer& answer, const std::string& what) {
  std::optional<progress_protocol::Copy> copy;
  // A 2xx body that cannot be read is a failure too. The copy and the registration are read before
  // failures_ is reset and the account is touched, so Retry carries on the row of failures and the
  // job stays queued.
  if (sent.step == Step::Progress || sent.step == Step::Fetch) {
    copy = progress_protocol::ReadCopy(answer.body);
    if (!copy) return Retry(answer, what, "the board's copy of the progress is unreadable");
  }
  std::optional<bp::Registration> reg;
  if (sent.step == Step::Register) {
    engine::Result<bp::Registration> read = bp::ReadRegistration(answer.body);
    if (!read) return Retry(answer, what, fmt::format("refused: {}", read.error()));
    reg = std::move(*read);
  }
  if (sent.step != Step::Register || !afterForget_) failures_ = 0;
  if (sent.step != Step::Register) afterForget_ = false;
  switch (sent.step) {
    case Step::Register:
      return Registered(account, sent, *reg);
    case Step::Name:
      account.name = bp::ReadName(answer.body).value_or(sent.name);
      // The job is compared with the name sent, not the one stored: if the board keeps it in
      // another form, the job would otherwise stay and go again. A different name chosen while
      // this one travelled stays queued.
      if (const Job* j = account.Queued(Job::Kind::Name); j && j->name == sent.name)
        account.Drop(Job::Kind::Name);
      return {Outcome::Kind::Done, fmt::format("name \"{}\" kept by the board", account.name),
              Duration(0)};
    case Step::Best:
      // An unreadable body counts as the level sent, and the account's best does not fall. With 10
      // in the account, 12 sent and 15 answered, the account holds 15: a queued 14 is dropped, a
      // queued 16 stays.
      account.best = std::max(account.best, bp::ReadBest(answer.body).value_or(sent.best));
      if (const Job* j = account.Queued(Job::Kind::Best); j && j->best <= account.best)
        account.Drop(Job::Kind::Best);
      return {Outcome::Kind::Done,
              fmt::format("{} reported; the board holds {}", what, account.best), Duration(0)};
    case Step::Achievements:
      return AchievementsTaken(account, sent);
    case Step::Progress:
    case Step::Fetch:
      return CopyTaken(account, sent, *copy);
  }
  return {};
}

BoardSender::Outcome BoardSender::Registered(BoardAccount& account, const Send& sent,
                                             const board_protocol::Registration& reg) {
  // BoardRules::Next makes a new key when it finds this one empty, so a later registration does
  // not reuse it.
  account.key.clear();
  account.id = reg.id;
  account.token = reg.token;
  account.name = reg.name;
  // A name chosen since the request differs from both and stays queued, to go as a request of its
  // own.
  if (const Job* j = account.Queued(Job::Kind::Name);
      j && (j->name == sent.name || j->name == refusedName_))
    account.Drop(Job::Kind::Name);
  return {Outcome::Kind::Done,
          fmt::format("registered as player {}{}", reg.id,
                      reg.name.empty() ? "" : " \"" + reg.name + "\""),
          Duration(0)};
}

BoardSender::Outcome BoardSender::AchievementsTaken(BoardAccount& account, const Send& sent) {
  for (const std::string& id : sent.ids) account.unlocked.insert(id);
  if (const Job* j = account.Queued(Job::Kind::Achievements)) {
    std::vector<std::string> left;
    // Ids queued while the report travelled are kept: with a and b sent and a, b and c queued, c
    // remains and goes to the back of the outbox. The list is built before Drop, which removes the
    // job that j points to.
    for (const std::string& id : j->ids)
      if (!account.unlocked.contains(id)) left.push_back(id);
    account.Drop(Job::Kind::Achievements);
    if (!left.empty()) account.outbox.push_back({Job::Kind::Achievements, {}, 0, left});
  }
  return {
      Outcome::Kind::Done,
      fmt::format("{} achievement{} reported", sent.ids.size(), sent.ids.size() == 1 ? "" : "s"),
      Duration(0)};
}

BoardSender::Outcome BoardSender::CopyTaken(BoardAccount& account, const Send& sent,
                                            const progress_protocol::Copy& copy) {
  // Without a progress object the account keeps its version and copy; after a fetch this means
  // that the board holds none.
  if (copy.progress.is_object()) {
    account.progressVersion = copy.version;
    account.progress = copy.progress.dump();
  }
  if (sent.step == Step::Fetch) {
    account.Drop(Job::Kind::Fetch);
    return {Outcome::Kind::Done,
            copy.progress.is_object()
                ? fmt::format("the board's progress copy (version {}) is here", copy.version)
                : std::string("the board holds no progress copy of this player"),
            Duration(0)};
  }
  // A copy changed while this one travelled differs from it and stays queued; Next then sends it
  // with the account's version plus one.
  if (const Job* j = account.Queued(Job::Kind::Progress); j && j->copy == sent.copy)
    account.Drop(Job::Kind::Progress);
  return {Outcome::Kind::Done,
          fmt::format("progress copy version {} kept by the board", copy.version), Duration(0)};
}

}  // namespace vorlix::online
