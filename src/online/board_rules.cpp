/*
 * Chooses what a transport does next and keeps the state behind that choice: the waiting read, the
 * account and the end of the back-off. The caller asks Next, carries out the task and reports
 * through Sent or ReadDone, which may move nextTry_ for the following Next.
 */
#include "online/board_rules.h"

#include <utility>

namespace vorlix::online {

// board_ is declared before sender_, so it is copied before `board` is moved from.
BoardRules::BoardRules(std::string board, BoardSender::Policy policy, unsigned seed,
                       std::function<std::string()> newKey)
    : board_(board), sender_(std::move(board), policy, seed), newKey_(std::move(newKey)) {}

void BoardRules::AskRegistration() {
  registerAsked_ = true;
  // Not after a forgotten token: that registration waits its back-off whoever asks.
  if (!account_.registered() && !forgotten_) nextTry_ = {};
}

void BoardRules::BeginDrain(TimePoint until) {
  draining_ = true;
  drainEnd_ = until;
  read_.reset();
}

BoardRules::Task BoardRules::Next(TimePoint now) {
  Task task;
  if (!draining_ && read_) {
    task.kind = Task::Kind::Read;
    task.read.emplace(board_, *read_, account_);
    read_.reset();
    return task;
  }
  if (registerAsked_ || account_.registered()) {
    // The key stays in the account for later tries, so a repeated registration carries the same
    // one. saveFirst is set just by the call that makes it.
    if (!account_.registered() && account_.key.empty()) {
      account_.key = newKey_();
      task.saveFirst = true;
    }
    task.send = sender_.Next(account_);
  }
  if (draining_) {
    const bool more = task.send && nextTry_ <= now && now < drainEnd_;
    task.kind = more ? Task::Kind::Send : Task::Kind::Stop;
  } else if (!task.send) {
    task.kind = Task::Kind::Idle;
  } else if (nextTry_ > now) {
    task.kind = Task::Kind::Wait;
    task.until = nextTry_;
  } else {
    task.kind = Task::Kind::Send;
  }
  if (task.kind != Task::Kind::Send) task.send.reset();
  return task;
}

BoardSender::Outcome BoardRules::Sent(const BoardSender::Send& sent, const HttpAnswer& answer,
                                      TimePoint now) {
  BoardSender::Outcome outcome = sender_.Apply(account_, sent, answer);
  nextTry_ = outcome.wait.count() > 0 ? now + outcome.wait : TimePoint{};
  if (outcome.kind == BoardSender::Outcome::Kind::Forgotten) {
    // The device was signed in: it registers again without waiting for another sign-in.
    registerAsked_ = true;
    forgotten_ = true;
  } else if (outcome.kind == BoardSender::Outcome::Kind::Done &&
             sent.step != BoardSender::Step::Register) {
    forgotten_ = false;
  }
  return outcome;
}

void BoardRules::ReadDone(bool reached, TimePoint now) {
  // The sender's row of failures is left alone, so a further failure carries on from it and does
  // not start again at the first wait.
  if (reached && nextTry_ > now) nextTry_ = now;
}

}  // namespace vorlix::online
