# The player's name rule is one data file that the game and the board service share
# (server/name_rule.json). The game takes it in at build time: this makes it a header,
# generated/name_rule_data.h, so that the game reads no file for it at run time. A change of
# the file configures the build again.
set(VORLIX_NAME_RULE ${PROJECT_SOURCE_DIR}/server/name_rule.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VORLIX_NAME_RULE})
file(READ ${VORLIX_NAME_RULE} rule)

# The pairs of the list under `key` as C++ initialisers, "{a, b}, ..." (`hex`: code points).
function(vorlix_rule_pairs key out)
  string(JSON count LENGTH "${rule}" ${key})
  set(text "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON item GET "${rule}" ${key} ${i})
      string(JSON a GET "${item}" 0)
      string(JSON b GET "${item}" 1)
      math(EXPR a "${a}" OUTPUT_FORMAT HEXADECIMAL)
      math(EXPR b "${b}" OUTPUT_FORMAT HEXADECIMAL)
      string(APPEND text "{${a}, ${b}}, ")
    endforeach()
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(JSON min GET "${rule}" units 0)
string(JSON max GET "${rule}" units 1)
vorlix_rule_pairs(allowed allowed)
vorlix_rule_pairs(blank blank)
vorlix_rule_pairs(capitals capitals)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/name_rule_data.h CONTENT [=[
// Made by cmake/name_rule.cmake from server/name_rule.json: edit that file, not this one.
#pragma once

namespace NameRuleData {

struct Pair {
  char32_t first, second;
};

/// The UTF-16 code units a name may have, inclusive.
inline constexpr int kMinUnits = @min@;
inline constexpr int kMaxUnits = @max@;
/// Inclusive ranges, ascending: the characters a name may hold.
inline constexpr Pair kAllowed[] = {@allowed@};
/// Inclusive ranges, ascending: the allowed characters that are spaces.
inline constexpr Pair kBlank[] = {@blank@};
/// Letter, its capital; ascending by letter.
inline constexpr Pair kCapitals[] = {@capitals@};

}  // namespace NameRuleData
]=] @ONLY)
