/*
 * Turns this device into the player that a transfer code brought. TakeOver first sets the old
 * state aside, the registration under another profile key and the store in a second file, then
 * merges both sides' progress into the store and finally enters the new account in the profile.
 * The order matters: the store and the board's entry are overwritten in place, so their copies
 * must be made before.
 */
#include "online/device_transfer.h"

#include <ctime>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/platform/services_profile.h"
#include "engine/prefs/pref_store.h"
#include "online/progress_copy.h"
#include "save/pref_keys.h"

namespace vorlix::online::device_transfer {

using nlohmann::json;

// UTC, with hyphens within the time because the text goes into a file name, where some systems
// refuse a colon.
std::string Stamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H-%M-%SZ", &tm);
  return buf;
}

// If the copy's progress is no object, the account keeps its default progress and version, so it
// claims nothing as confirmed.
BoardAccount AccountOf(const progress_protocol::Taken& taken) {
  BoardAccount a;
  a.id = taken.registration.id;
  a.token = taken.registration.token;
  a.name = taken.registration.name;
  if (taken.copy.progress.is_object()) {
    a.progress = taken.copy.progress.dump();
    a.progressVersion = taken.copy.version;
  }
  return a;
}

TakenOver TakeOver(engine::PrefStore& store, engine::ServicesProfile& profile,
                   const std::string& board, const progress_protocol::Taken& taken,
                   const std::string& stamp) {
  TakenOver out;
  // The former registration and store, set aside as they are.
  if (auto it = profile.boards().find(board); it != profile.boards().end()) {
    out.setAsideKey = fmt::format("{} set aside {}", board, stamp);
    profile.boards()[out.setAsideKey] = it->second;
  }
  if (!store.file().empty()) {
    std::filesystem::path aside = store.file();
    // += appends to the file name itself, where /= would start a new path component.
    aside += ".before-transfer-" + stamp;
    engine::PrefStore copy(aside);
    for (const auto& [key, value] : store.values()) {
      // Values that are not int are taken as strings; std::get would throw for a third type, so
      // adding one needs a branch here.
      if (const int* n = std::get_if<int>(&value))
        copy.SetInt(key, *n);
      else
        copy.SetString(key, std::get<std::string>(value));
    }
    if (copy.Save()) out.setAsideStore = aside.string();
  }

  // The player's copy, with the player's name as the board holds it, over this device's.
  json theirs = taken.copy.progress.is_object() ? taken.copy.progress : json::object();
  const std::string nameKey(Quorvel::ABC::PrefKeys::kPlayerName);
  // An empty registered name leaves the one in the copy, if any, untouched.
  if (!taken.registration.name.empty()) theirs[nameKey] = taken.registration.name;
  // The store must be read here, before Write changes it.
  const json merged = progress_copy::Merge(theirs, progress_copy::Of(store));
  progress_copy::Write(store, merged);
  store.Save();

  BoardAccount account = AccountOf(taken);
  // The merge goes to the board when it holds more than the board's copy.
  if (merged != taken.copy.progress) account.QueueProgress(merged.dump());
  // Replaces the former registration, which by now also stands under its set-aside key.
  profile.boards()[board] = account.ToJson();
  profile.Save();

  out.level = progress_copy::LevelOf(merged);
  // Empty when the merged copy has no name.
  out.playerName = merged.value(nameKey, std::string());
  engine::Log::Info(
      "transfer: this device is now the player \"{}\" of the board (level {}); its former "
      "registration is set aside {} and its store {}",
      out.playerName, out.level,
      out.setAsideKey.empty() ? std::string("(it had none)")
                              : fmt::format("in the profile as \"{}\"", out.setAsideKey),
      out.setAsideStore.empty() ? std::string("was in memory only")
                                : fmt::format("in '{}'", out.setAsideStore));
  return out;
}

}  // namespace vorlix::online::device_transfer
