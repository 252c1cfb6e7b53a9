/*
 * Turns the store's progress into one flat JSON object, checks and merges such objects, and writes
 * them back. One table of whole-number keys with their ranges drives the reading, checking and
 * merging; the player's name, the one string, is handled beside it. A copy from outside must pass
 * Valid before LevelOf, Merge or Write gets it, because these convert values without checking
 * their ranges. No state is kept between calls.
 */
#include "online/progress_copy.h"

#include <algorithm>
#include <array>

#include "engine/prefs/pref_store.h"
#include "save/pref_keys.h"

namespace vorlix::online::progress_copy {

namespace {

namespace keys = Quorvel::ABC::PrefKeys;
using nlohmann::json;

struct IntKey {
  std::string_view key;
  int least;
  int most;
  bool counts;  // progress of its own (Fresh)
};

// The board's ranges (server/src/progress_routes.js).
constexpr std::array<IntKey, 14> kIntKeys = {{
    {keys::kLevel, 1, 1200, true},
    {keys::kLevelPlayed, 1, 1200, true},
    {keys::kLevelCount, 0, 1200, true},
    {keys::kLife, 0, 99, false},
    {"Achievement1", 0, 1, true},
    {"Achievement2", 0, 1, true},
    {"Achievement3", 0, 1, true},
    {"Achievement4", 0, 1, true},
    {"Achievement5", 0, 1, true},
    {"Achievement6", 0, 1, true},
    {"Achievement7", 0, 1, true},
    {"Achievement8", 0, 1, true},
    {"Achievement9", 0, 1, true},
    {"Achievement10", 0, 1, true},
}};
constexpr std::size_t kNameMostBytes = 64;

// The ten marks are spelled out by hand in kIntKeys, so a change in the game's list stops the
// build here until the table follows.
static_assert(Quorvel::ABC::kAchievements.size() == 10);

const IntKey* FindInt(std::string_view key) {
  for (const IntKey& k : kIntKeys)
    if (k.key == key) return &k;
  return nullptr;
}

// Compares in the type the JSON number is held in. The cast of `least` to unsigned relies on no
// range in the table starting below 0. A fraction is refused even when whole: 5.0 is not an
// integer here.
bool InRange(const json& v, const IntKey& k) {
  if (!v.is_number_integer()) return false;
  if (v.is_number_unsigned())
    return v.get<std::uint64_t>() >= static_cast<std::uint64_t>(k.least) &&
           v.get<std::uint64_t>() <= static_cast<std::uint64_t>(k.most);
  return v.get<std::int64_t>() >= k.least && v.get<std::int64_t>() <= k.most;
}

// A name that is not UTF-8 cannot go into JSON: it stays on the device.
bool IsUtf8(const std::string& text) {
  // Making the json value does not check the text; dump() does, and throws on bad UTF-8.
  // Unchecked, such a name would make the later dump of the whole copy throw.
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::exception&) {
    return false;
  }
}

}  // namespace

bool IsVersion(const json& n) {
  if (!n.is_number_integer()) return false;
  if (n.is_number_unsigned())
    return n.get<std::uint64_t>() >= 1 && n.get<std::uint64_t>() <= kVersionMost;
  return n.get<std::int64_t>() >= 1 && n.get<std::int64_t>() <= kVersionMost;
}

json Of(const engine::PrefStore& store) {
  json copy = json::object();
  for (const IntKey& k : kIntKeys) {
    const auto& values = store.values();
    auto it = values.find(k.key);
    // A key stored with another type is passed over, since std::get<int> would throw on it.
    if (it == values.end() || !std::holds_alternative<int>(it->second)) continue;
    const int v = std::get<int>(it->second);
    if (v >= k.least && v <= k.most) copy[std::string(k.key)] = v;
  }
  if (store.HasKey(keys::kPlayerName)) {
    const std::string name = store.GetString(keys::kPlayerName);
    if (!name.empty() && name.size() <= kNameMostBytes && IsUtf8(name))
      copy[std::string(keys::kPlayerName)] = name;
  }
  return copy;
}

// Presence decides, not the value: a stored "Achievement1" of 0 already makes the store not fresh.
bool Fresh(const engine::PrefStore& store) {
  for (const IntKey& k : kIntKeys)
    if (k.counts && store.HasKey(k.key)) return false;
  return true;
}

int LevelOf(const json& copy) {
  const std::string key(keys::kLevel);
  if (!copy.is_object() || !copy.contains(key) || !copy[key].is_number_integer()) return 1;
  return copy[key].get<int>();
}

engine::Result<void> Valid(const json& copy) {
  auto refuse = [](std::string reason) -> engine::Result<void> {
    return engine::Fail(std::move(reason));
  };
  if (!copy.is_object()) return refuse("the copy is not an object");
  // No key is required, so an empty object passes.
  for (const auto& [key, value] : copy.items()) {
    if (key == keys::kPlayerName) {
      if (!value.is_string() || value.get<std::string>().size() > kNameMostBytes)
        return refuse("\"PlayerName\" is not a name");
      continue;
    }
    const IntKey* k = FindInt(key);
    // An unknown key can be of any length, so the reason quotes its first 40 bytes at most.
    if (!k) return refuse("\"" + key.substr(0, 40) + "\" is no progress key");
    if (!InRange(value, *k)) return refuse("\"" + key + "\" is out of its range");
  }
  return engine::Ok();
}

// Levels 12 and 9 with lives 2 and 5 give level 12 and 5 lives, whichever side is preferred; only
// the name depends on the order. Marks are 0 or 1, so the maximum is their union. Keys outside the
// table are dropped.
json Merge(const json& preferred, const json& other) {
  json out = json::object();
  for (const IntKey& k : kIntKeys) {
    const std::string key(k.key);
    const bool a = preferred.contains(key), b = other.contains(key);
    if (a && b)
      out[key] = std::max(preferred[key].get<int>(), other[key].get<int>());
    else if (a || b)
      out[key] = (a ? preferred : other)[key];
  }
  const std::string name(keys::kPlayerName);
  if (preferred.contains(name) && !preferred[name].get<std::string>().empty())
    out[name] = preferred[name];
  else if (other.contains(name))
    out[name] = other[name];
  return out;
}

// The value's JSON type picks the setter, and other types are skipped. Saving is left to the
// caller, as AnswerRestore does.
void Write(engine::PrefStore& store, const json& copy) {
  for (const auto& [key, value] : copy.items()) {
    if (value.is_string())
      store.SetString(key, value.get<std::string>());
    else if (value.is_number_integer())
      store.SetInt(key, value.get<int>());
  }
}

}  // namespace vorlix::online::progress_copy
