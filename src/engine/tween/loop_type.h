#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// How a looping tween or sequence starts its next loop. The numbers are stored in level
/// records and never change.
enum class LoopType {
  Restart,      // jump back to the start value
  Yoyo,         // play backwards, then forwards again
  Incremental,  // continue from the end value by the same change again
};

/// "Restart", "Yoyo" or "Incremental"; "" for a value out of range.
constexpr std::string_view LoopTypeName(LoopType type) {
  switch (type) {
    case LoopType::Restart:
      return "Restart";
    case LoopType::Yoyo:
      return "Yoyo";
    case LoopType::Incremental:
      return "Incremental";
  }
  return "";
}

/// The loop type of that exact name, or nothing.
constexpr std::optional<LoopType> LoopTypeFromName(std::string_view name) {
  for (LoopType t : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental})
    if (LoopTypeName(t) == name) return t;
  return std::nullopt;
}

}  // namespace engine
