#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// `text` as valid UTF-8: every byte that does not begin a well-formed sequence (a stray
/// continuation byte, a cut-off sequence, an overlong form, a surrogate, a code point above
/// U+10FFFF) becomes U+FFFD, the replacement character. Valid text comes back unchanged.
/// Text is made valid where it enters the program (typed, scripted, read back from a file), so
/// that everything past that point may take it as UTF-8.
std::string ValidUtf8(std::string_view text);

/// The length in bytes of the well-formed UTF-8 sequence that starts `text`, or 0 when none
/// does (including for empty text).
std::size_t Utf8SequenceLength(std::string_view text);

/// At most the first `most` code points of the valid UTF-8 `text`, with "…" in place of the
/// rest when something was cut: a name shown in a fixed place whatever was stored.
std::string CutToCodePoints(std::string_view text, std::size_t most);

}  // namespace engine
