#pragma once

#include <string>
#include <string_view>

namespace engine {

/// `text` made safe for one line of a terminal or a log file: control characters (C0, DEL,
/// C1, so ESC and its sequences among them) become `\n`, `\t`, `\r`, `\e` or `\xNN` /
/// `\u{NNNN}`, a backslash before such an escape stays as it is, the direction overrides and
/// isolates (U+202A..U+202E, U+2066..U+2069) become `\u{NNNN}`, and bytes that are not UTF-8
/// become `\xNN`. Printable text, other languages' letters included, is left as it is. A
/// stored name or a file name can then neither start a line of its own nor drive the terminal.
std::string EscapeForLog(std::string_view text);

}  // namespace engine
