/*
 * Walks one screen's read of the board as a small state machine that sends nothing itself. The
 * constructor picks the first step from the screen and the account. The caller takes a request
 * from next, passes its answer to Take, and repeats until next gives nothing, when the result is
 * complete. Calling next does not move the step; Take does.
 */
#include "online/board_read.h"

#include <utility>

#include "online/progress_protocol.h"

namespace vorlix::online {

namespace bp = board_protocol;

BoardRead::BoardRead(std::string board, Asked asked, BoardAccount account)
    : board_(std::move(board)), asked_(asked), account_(std::move(account)) {
  if (asked.screen == Screen::Leaderboard) {
    step_ = Step::Top;
  } else if (asked.screen == Screen::TakeCode) {
    step_ = Step::Transfer;
  } else if (account_.registered()) {
    // NewCode shares this step, as both screens need a registered device's token. In the
    // unregistered case below the step stays Done, so next gives nothing at once.
    step_ = Step::Achievements;
  } else {
    result_.problem = "this device is not registered on the board yet";
  }
}

std::optional<HttpRequest> BoardRead::next() const {
  switch (step_) {
    case Step::Top:
      return bp::Top(board_, kTopShown);
    case Step::Around:
      return bp::Around(board_, account_.id, 1);
    case Step::Achievements:
      if (asked_.screen == Screen::NewCode)
        return progress_protocol::NewCode(board_, account_.token);
      return bp::Achievements(board_, account_.token);
    case Step::Transfer:
      return progress_protocol::TakeCode(board_, asked_.code);
    case Step::Done:
      break;
  }
  return std::nullopt;
}

void BoardRead::Take(const HttpAnswer& answer) {
  // The step becomes Done before the answer is read, so a return below ends the read unless its
  // branch sets another step, as Top does.
  const Step step = std::exchange(step_, Step::Done);
  auto failed = [this](const HttpAnswer& a) {
    result_.reached = false;
    result_.problem = bp::ReadError(a);
  };
  const HttpAnswer unreadable{0, {}, "the board's answer is unreadable", 0};
  switch (step) {
    case Step::Top: {
      if (answer.status != 200) return failed(answer);
      auto entries = bp::ReadEntries(answer.body);
      if (!entries) return failed(unreadable);
      result_.top = std::move(*entries);
      result_.reached = true;
      // The player's own rank is a bonus: without it the top is still the board's answer.
      if (account_.registered()) step_ = Step::Around;
      return;
    }
    case Step::Around: {
      int rank = 0;
      // The rank is copied after ReadEntries has accepted the whole answer. Otherwise ownRank
      // stays 0, while reached stays true from the top.
      if (answer.status == 200 && bp::ReadEntries(answer.body, &rank)) result_.ownRank = rank;
      return;
    }
    case Step::Transfer:
      result_.answer = answer;
      result_.reached = answer.status != 0;
      if (!result_.reached) result_.problem = bp::ReadError(answer);
      return;
    case Step::Achievements: {
      if (asked_.screen == Screen::NewCode) {
        result_.answer = answer;
        result_.reached = answer.status != 0;
        if (!result_.reached) result_.problem = bp::ReadError(answer);
        return;
      }
      if (answer.status != 200) return failed(answer);
      auto unlocked = bp::ReadUnlocked(answer.body);
      if (!unlocked) return failed(unreadable);
      result_.unlocked = std::move(*unlocked);
      result_.reached = true;
      return;
    }
    case Step::Done:
      return;
  }
}

}  // namespace vorlix::online
