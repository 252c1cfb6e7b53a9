#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// The player's name rule, on UTF-8 text as the name field holds it. The rule is data shared
/// with the board service (server/name_rule.json, built into the game as a header), so that a
/// name the game stores is one the board takes: capitals by the rule's table (one letter for
/// one; a letter without an allowed capital, such as ß, stays), every character one the
/// game's font draws and of no refused kind (controls, format characters such as direction
/// overrides and zero-width spaces, line and paragraph separators, private-use and unassigned
/// characters), 3 to 6 UTF-16 code units, not only spaces, valid UTF-8.
namespace vorlix::NameRule {

/// Why a text is no name, the first that applies in this order; the shared cases
/// (server/test/name_rule_cases.json) name them so.
enum class Refusal {
  None,
  Encoding,   // bytes that are not UTF-8, or the mark a decoder puts for them (U+FFFD)
  Character,  // a character the rule refuses
  Length,     // fewer or more UTF-16 code units than the rule's
  Blank,      // only spaces
};

/// "encoding", "character", "length", "blank"; "" for None.
std::string_view RefusalName(Refusal refusal);

/// `text` with every letter that has a capital in the rule's table in that form; everything
/// else, bytes that are not UTF-8 too, unchanged.
std::string UpperCase(std::string_view text);

/// The number of UTF-16 code units of `text`: one for a character of the basic plane, two for
/// one beyond it (most emoji), one for each byte that is not UTF-8.
std::size_t Utf16Length(std::string_view text);

/// The character may stand in a name.
bool Allowed(char32_t c);

/// What the name field keeps of `typed`: in capitals, with every character the rule refuses
/// (and every byte that is not UTF-8) left out, so that none ever enters the field.
std::string FieldText(std::string_view typed);
/// The first `most` characters of FieldText(typed), reading no further than they take (a
/// stored name may be a megabyte long).
std::string FieldText(std::string_view typed, std::size_t most);

/// Why `text` is no name (None: it is one, as UpperCase(text)). The stored-name check and the
/// name entry's Done both ask it.
Refusal Check(std::string_view text);

}  // namespace vorlix::NameRule
