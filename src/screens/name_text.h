#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// The text rules of the player's name, on UTF-8 text as the input field holds it. Bytes that
/// are not valid UTF-8 (a paste can bring anything) are kept as they are and count as one
/// character each, as a decoder that replaces them would count them.
namespace NameText {

/// `text` with every letter in its capital form (simple Unicode case mapping: é → É, ß and
/// letters without a capital stay as they are); everything else unchanged.
std::string UpperCase(std::string_view text);

/// The number of UTF-16 code units of `text`: one for a character of the basic plane, two for
/// one beyond it (most emoji).
std::size_t Utf16Length(std::string_view text);

/// Whether `text` has a character that draws something: false when it holds only spaces of
/// any width (the no-break ones too), zero-width characters and joiners, controls, direction
/// marks and embeddings, variation selectors, fillers and tags, which all show as nothing, so
/// that a name of them would be no name to see. Bytes that are not UTF-8 count as drawn (a
/// decoder shows them as a replacement mark).
bool HasVisibleCharacter(std::string_view text);

}  // namespace NameText
