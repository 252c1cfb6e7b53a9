#include "engine/platform/board_sender.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/platform/board_protocol.h"

namespace engine {

namespace bp = board_protocol;
using Job = BoardAccount::Job;

BoardSender::BoardSender(std::string base, Policy policy, unsigned seed)
    : base_(std::move(base)), policy_(policy), random_(seed) {}

std::optional<BoardSender::Send> BoardSender::Next(const BoardAccount& account) const {
  if (!account.registered()) {
    std::string name;
    if (const Job* j = account.Queued(Job::Kind::Name); j && j->name != refusedName_)
      name = j->name;
    return Send{Step::Register, bp::Register(base_, name), 0, name, {}};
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
  }
  return std::nullopt;
}

BoardSender::Duration BoardSender::Backoff(int retryAfterSeconds) {
  ++failures_;
  const double doubling = std::ldexp(1.0, std::min(failures_ - 1, 30));
  double ms = std::min(static_cast<double>(policy_.first.count()) * doubling,
                       static_cast<double>(policy_.most.count()));
  if (policy_.jitter > 0) {
    std::uniform_real_distribution<double> spread(1.0 - policy_.jitter, 1.0 + policy_.jitter);
    ms *= spread(random_);
  }
  ms = std::max(ms, retryAfterSeconds * 1000.0);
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
  if (status == 0 || status == 429 || status >= 500 || (status >= 300 && status < 400)) {
    const Duration wait = Backoff(status == 429 || status == 503 ? answer.retryAfter : 0);
    return {Outcome::Kind::Retry,
            fmt::format("{}: {}; try {} again in {:.1f} s", what, bp::ReadError(answer), failures_,
                        wait.count() / 1000.0),
            wait};
  }
  if (status == 401 && sent.step != Step::Register) {
    failures_ = 0;
    account.ForgetRegistration();
    return {Outcome::Kind::Forgotten,
            fmt::format("{}: the board no longer knows this device; registering again, with "
                        "everything it had confirmed queued again",
                        what),
            Duration(0)};
  }
  if (status >= 400) {
    failures_ = 0;
    const std::string reason = bp::ReadError(answer);
    switch (sent.step) {
      case Step::Register:
        if (!sent.name.empty()) {
          refusedName_ = sent.name;
          return {Outcome::Kind::Dropped,
                  fmt::format("registration with the name \"{}\" refused ({}); registering "
                              "without a name",
                              sent.name, reason),
                  Duration(0)};
        }
        // Nothing of the game's can change this answer: wait as long as the board is away.
        return {Outcome::Kind::Retry, fmt::format("registration refused ({})", reason),
                policy_.most};
      case Step::Name:
        account.Drop(Job::Kind::Name);
        break;
      case Step::Best:
        account.Drop(Job::Kind::Best);
        break;
      case Step::Achievements:
        account.Drop(Job::Kind::Achievements);
        break;
    }
    return {Outcome::Kind::Dropped, fmt::format("{} refused for good ({})", what, reason),
            Duration(0)};
  }

  // 2xx: done. Reports merged into the outbox while this one travelled stay queued.
  failures_ = 0;
  switch (sent.step) {
    case Step::Register: {
      auto reg = bp::ReadRegistration(answer.body);
      if (!reg) {
        const Duration wait = Backoff(0);
        return {Outcome::Kind::Retry, "registration: the board's answer is unreadable", wait};
      }
      account.id = reg->id;
      account.token = reg->token;
      account.name = reg->name;
      if (const Job* j = account.Queued(Job::Kind::Name);
          j && (j->name == sent.name || j->name == refusedName_))
        account.Drop(Job::Kind::Name);
      return {Outcome::Kind::Done,
              fmt::format("registered as player {}{}", reg->id,
                          reg->name.empty() ? "" : " \"" + reg->name + "\""),
              Duration(0)};
    }
    case Step::Name:
      account.name = bp::ReadName(answer.body).value_or(sent.name);
      if (const Job* j = account.Queued(Job::Kind::Name); j && j->name == sent.name)
        account.Drop(Job::Kind::Name);
      return {Outcome::Kind::Done, fmt::format("name \"{}\" kept by the board", account.name),
              Duration(0)};
    case Step::Best: {
      account.best = std::max(account.best, bp::ReadBest(answer.body).value_or(sent.best));
      if (const Job* j = account.Queued(Job::Kind::Best); j && j->best <= account.best)
        account.Drop(Job::Kind::Best);
      return {Outcome::Kind::Done,
              fmt::format("{} reported; the board holds {}", what, account.best), Duration(0)};
    }
    case Step::Achievements: {
      for (const std::string& id : sent.ids) account.unlocked.insert(id);
      if (const Job* j = account.Queued(Job::Kind::Achievements)) {
        std::vector<std::string> left;
        for (const std::string& id : j->ids)
          if (!account.unlocked.contains(id)) left.push_back(id);
        account.Drop(Job::Kind::Achievements);
        if (!left.empty()) account.outbox.push_back({Job::Kind::Achievements, {}, 0, left});
      }
      return {Outcome::Kind::Done,
              fmt::format("{} achievement{} reported", sent.ids.size(),
                          sent.ids.size() == 1 ? "" : "s"),
              Duration(0)};
    }
  }
  return {};
}

}  // namespace engine
