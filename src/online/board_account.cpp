/*
 * Holds what a board has confirmed for one player next to the outbox of reports still to send, and
 * converts both to and from JSON. The queue methods weigh a new value against the confirmed one
 * and the queued one, and return true only when there is something new to send. ForgetRegistration
 * clears the confirmed values and feeds them back through those same methods. FromJson checks the
 * shape first, then reads the registration, the progress, the unlocked ids and the jobs, and stops
 * at the first failure. The rule of one job per kind runs through all of it.
 */
#include "online/board_account.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "online/board_protocol.h"
#include "online/progress_copy.h"

namespace vorlix::online {

using nlohmann::json;

namespace {

// The first match is enough because a kind occurs at most once. The pointer leads into the vector,
// so it is good only until the outbox next gains or loses a job.
BoardAccount::Job* Find(std::vector<BoardAccount::Job>& outbox, BoardAccount::Job::Kind kind) {
  auto it = std::find_if(outbox.begin(), outbox.end(),
                         [kind](const BoardAccount::Job& j) { return j.kind == kind; });
  return it == outbox.end() ? nullptr : &*it;
}

}  // namespace

const BoardAccount::Job* BoardAccount::Queued(Job::Kind kind) const {
  // The cast lets one search serve const callers too; nothing is modified, and the job goes out as
  // a pointer to const.
  return Find(const_cast<std::vector<Job>&>(outbox), kind);
}

void BoardAccount::Drop(Job::Kind kind) {
  // With no job of this kind the outbox stays as it is.
  std::erase_if(outbox, [kind](const Job& j) { return j.kind == kind; });
}

bool BoardAccount::QueueName(const std::string& newName) {
  Job* queued = Find(outbox, Job::Kind::Name);
  if (queued) {
    if (queued->name == newName) return false;
    // If the board holds ABC and ABCD is queued, going back to ABC cancels the job. The name
    // counts as confirmed only while registered; before that it has to be queued even when it
    // equals the stored one.
    if (registered() && newName == name) {
      Drop(Job::Kind::Name);  // back to what the board holds: nothing to send
      return false;
    }
    // Changing the job in place keeps its position in the queue.
    queued->name = newName;
    return true;
  }
  if (registered() && newName == name) return false;
  // The braces fill kind, name, best and ids in that order, so reordering the fields of Job would
  // break these initialisers.
  outbox.push_back({Job::Kind::Name, newName, 0, {}});
  return true;
}

// With 12 confirmed and 15 queued, 14 is refused and 18 replaces the 15. On a fresh account best
// is 0, so only values above 0 are queued.
bool BoardAccount::QueueBest(std::int64_t newBest) {
  if (newBest <= best) return false;
  if (Job* queued = Find(outbox, Job::Kind::Best)) {
    if (newBest <= queued->best) return false;
    queued->best = newBest;
    return true;
  }
  outbox.push_back({Job::Kind::Best, {}, newBest, {}});
  return true;
}

bool BoardAccount::QueueAchievement(const std::string& achievementId) {
  // A confirmed id is refused first; otherwise the id joins the single queued job unless it is
  // already there, so one job can carry several unlocks.
  if (unlocked.contains(achievementId)) return false;
  if (Job* queued = Find(outbox, Job::Kind::Achievements)) {
    if (std::find(queued->ids.begin(), queued->ids.end(), achievementId) != queued->ids.end())
      return false;
    queued->ids.push_back(achievementId);
    return true;
  }
  outbox.push_back({Job::Kind::Achievements, {}, 0, {achievementId}});
  return true;
}

bool BoardAccount::QueueProgress(const std::string& copy) {
  if (Job* queued = Find(outbox, Job::Kind::Progress)) {
    // Copies are compared as text, so the same data written with other spacing or key order counts
    // as a new copy.
    if (queued->copy == copy) return false;
    if (registered() && copy == progress) {
      // The queued change has been undone and the board already holds this copy, so sending it
      // would achieve nothing.
      Drop(Job::Kind::Progress);
      return false;
    }
    queued->copy = copy;
    return true;
  }
  if (registered() && copy == progress) return false;
  Job job;
  job.kind = Job::Kind::Progress;
  job.copy = copy;
  outbox.push_back(std::move(job));
  return true;
}

bool BoardAccount::QueueFetch() {
  if (Find(outbox, Job::Kind::Fetch)) return false;
  Job job;
  job.kind = Job::Kind::Fetch;
  // Inserting at the front shifts the other jobs, so a pointer obtained from Queued does not
  // survive this call.
  outbox.insert(outbox.begin(), std::move(job));
  return true;
}

void BoardAccount::ForgetRegistration() {
  // The confirmed values are copied out and cleared before being queued again, because the queue
  // methods refuse whatever still counts as confirmed.
  const std::string heldName = name;
  const std::int64_t heldBest = best;
  const std::set<std::string> held = unlocked;
  const std::string heldProgress = progress;
  id.clear();
  key.clear();
  // Clearing a string need not wipe its buffer, so the characters are overwritten first.
  token.assign(token.size(), '\0');
  token.clear();
  name.clear();
  best = 0;
  unlocked.clear();
  progress.clear();
  progressVersion = 0;
  // A new registration carries the newest name itself; the confirmed reports go again.
  if (!heldName.empty() && !Queued(Job::Kind::Name)) QueueName(heldName);
  // Merging keeps the higher value: if 12 was confirmed and 15 is queued, the 12 is refused and
  // the 15 stays; with no job queued, 12 goes in.
  if (heldBest > 0) QueueBest(heldBest);
  for (const std::string& a : held) QueueAchievement(a);
  // A copy already queued is newer than the confirmed one, so it must not be replaced by it.
  if (!heldProgress.empty() && !Queued(Job::Kind::Progress)) QueueProgress(heldProgress);
}

json BoardAccount::ToJson() const {
  json jobs = json::array();
  for (const Job& j : outbox) {
    // Each job becomes an object with exactly one key; ReadJob depends on that and rejects any
    // other size.
    switch (j.kind) {
      case Job::Kind::Name:
        jobs.push_back({{"name", j.name}});
        break;
      case Job::Kind::Best:
        jobs.push_back({{"best", j.best}});
        break;
      case Job::Kind::Achievements:
        jobs.push_back({{"achievements", j.ids}});
        break;
      case Job::Kind::Progress:
        // The copy is kept as text in memory but written as nested JSON. With exceptions turned
        // off, text that does not parse gives a discarded value instead of a throw.
        jobs.push_back({{"progress", json::parse(j.copy, nullptr, false)}});
        break;
      case Job::Kind::Fetch:
        jobs.push_back({{"fetch", "progress"}});
        break;
    }
  }
  json doc = {{"id", id},     {"token", token},       {"name", name},
              {"best", best}, {"unlocked", unlocked}, {"outbox", jobs}};
  // The optional keys are written only when they have a value, and the reader takes their absence
  // as empty. The version goes along with the progress because ReadProgress demands both together.
  if (!key.empty()) doc["registrationKey"] = key;
  if (!progress.empty()) {
    doc["progress"] = json::parse(progress, nullptr, false);
    doc["progressVersion"] = progressVersion;
  }
  return doc;
}

namespace {

// Read as signed, 2^64 - 1 would pass as -1: an unsigned number is tested as one.
bool IsLevel(const json& n, std::int64_t least) {
  // This test holds for signed and unsigned integers alike and refuses fractions such as 12.5; the
  // next line separates the two.
  if (!n.is_number_integer()) return false;
  if (n.is_number_unsigned()) return n.get<std::uint64_t>() <= board_protocol::kBestMost;
  return n.get<std::int64_t>() >= least && n.get<std::int64_t>() <= board_protocol::kBestMost;
}

// The entry's shape: its texts, its best and its two lists.
engine::Result<void> CheckShape(const json& doc) {
  // The readers that follow rely on these checks: reading a missing key through a const json is
  // undefined, and get throws on a wrong type.
  if (!doc.is_object()) return engine::Fail("it is not an object");
  for (const char* key : {"id", "token", "name"})
    if (!doc.contains(key) || !doc[key].is_string())
      return engine::Fail("\"{}\" is not a text", key);
  if (!doc.contains("best") || !IsLevel(doc["best"], 0))
    return engine::Fail("\"best\" is not a level from 0 to {}", board_protocol::kBestMost);
  if (!doc.contains("unlocked") || !doc["unlocked"].is_array())
    return engine::Fail("\"unlocked\" is not a list");
  if (!doc.contains("outbox") || !doc["outbox"].is_array())
    return engine::Fail("\"outbox\" is not a list");
  return engine::Ok();
}

// The registration: an id and a token that the board could have given, and the key of a
// registration under way.
engine::Result<void> ReadRegistration(const json& doc, BoardAccount& a) {
  a.id = doc["id"].get<std::string>();
  a.token = doc["token"].get<std::string>();
  a.name = doc["name"].get<std::string>();
  a.best = doc["best"].get<std::int64_t>();
  // Both empty is an unregistered entry and passes, also skipping the two format tests below;
  // exactly one empty is refused.
  if (a.id.empty() != a.token.empty())
    return engine::Fail("it has an id without a token or a token without an id");
  if (!a.id.empty() && !board_protocol::IsPlayerId(a.id))
    return engine::Fail("\"id\" is not a player id");
  if (!a.token.empty() && !board_protocol::IsToken(a.token))
    return engine::Fail("\"token\" is not printable text of at most {} bytes",
                        board_protocol::kTokenMostBytes);
  if (doc.contains("registrationKey")) {
    // The type is tested first, since get on anything but a text would throw.
    if (!doc["registrationKey"].is_string() ||
        !board_protocol::IsRegistrationKey(doc["registrationKey"].get<std::string>()))
      return engine::Fail("\"registrationKey\" is not a registration key");
    a.key = doc["registrationKey"].get<std::string>();
  }
  return engine::Ok();
}

engine::Result<void> ReadProgress(const json& doc, BoardAccount& a) {
  // An entry without progress is valid and leaves the copy empty and the version at 0.
  if (!doc.contains("progress")) return engine::Ok();
  if (engine::Result<void> valid = progress_copy::Valid(doc["progress"]); !valid)
    return engine::Fail("\"progress\" is not a copy of the progress ({})", valid.error());
  if (!doc.contains("progressVersion") || !progress_copy::IsVersion(doc["progressVersion"]))
    return engine::Fail("\"progressVersion\" is not a version");
  // Back to text, the form in which QueueProgress compares copies.
  a.progress = doc["progress"].dump();
  a.progressVersion = doc["progressVersion"].get<std::int64_t>();
  return engine::Ok();
}

engine::Result<BoardAccount::Job> ReadJob(const json& j) {
  using Job = BoardAccount::Job;
  // The size test keeps a job with two reports from being read as one of them with the other
  // silently lost.
  if (!j.is_object() || j.size() != 1) return engine::Fail("an outbox job is not one report");
  Job job;
  // A known key with a wrong value falls through to the last branch: {"best": "15"} is no level,
  // so it ends in the general failure.
  if (j.contains("name") && j["name"].is_string()) {
    job = {Job::Kind::Name, j["name"].get<std::string>(), 0, {}};
  } else if (j.contains("best") && IsLevel(j["best"], board_protocol::kBestLeast)) {
    job = {Job::Kind::Best, {}, j["best"].get<std::int64_t>(), {}};
  } else if (j.contains("achievements") && j["achievements"].is_array()) {
    job.kind = Job::Kind::Achievements;
    for (const json& id : j["achievements"]) {
      if (!id.is_string())
        return engine::Fail("an achievements job holds something other than texts");
      job.ids.push_back(id.get<std::string>());
    }
  } else if (j.contains("progress")) {
    // Progress is matched by its key alone, so that a bad copy fails with the reason given by its
    // own check.
    if (engine::Result<void> valid = progress_copy::Valid(j["progress"]); !valid)
      return engine::Fail("a progress job is not a copy of the progress ({})", valid.error());
    job.kind = Job::Kind::Progress;
    job.copy = j["progress"].dump();
  } else if (j.contains("fetch") && j["fetch"] == "progress") {
    job.kind = Job::Kind::Fetch;
  } else {
    return engine::Fail("an outbox job is none of name, best, achievements, progress and fetch");
  }
  return job;
}

}  // namespace

engine::Result<BoardAccount> BoardAccount::FromJson(const json& doc) {
  if (engine::Result<void> shape = CheckShape(doc); !shape) return shape.failure();
  // The account is built in a local, so on failure the caller gets the reason and no half-read
  // account.
  BoardAccount a;
  if (engine::Result<void> read = ReadRegistration(doc, a); !read) return read.failure();
  if (engine::Result<void> read = ReadProgress(doc, a); !read) return read.failure();
  for (const json& u : doc["unlocked"]) {
    if (!u.is_string()) return engine::Fail("\"unlocked\" holds something other than texts");
    // The set absorbs an id that is listed twice.
    a.unlocked.insert(u.get<std::string>());
  }
  for (const json& j : doc["outbox"]) {
    engine::Result<Job> job = ReadJob(j);
    if (!job) return job.failure();
    // Tested before the job is added, so a second job of one kind fails the whole entry instead of
    // breaking the rule that Find and the queue methods depend on.
    if (a.Queued(job->kind)) return engine::Fail("the outbox holds two jobs of one kind");
    a.outbox.push_back(std::move(*job));
  }
  return a;
}

}  // namespace vorlix::online
