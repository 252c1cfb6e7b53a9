#pragma once

#include <optional>
#include <ostream>

/// `vorlix levels [FROM [TO]]`: writes the text form of every level record from FROM to TO,
/// one per line, to `out`. FROM defaults to the first level, TO to the last. A number outside
/// 1..1200, or FROM above TO, writes one line saying so to `err`, nothing to `out`, and
/// returns 2; 1 when `out` could not be written; otherwise 0. Needs no engine.
int RunLevelsCommand(std::optional<int> from, std::optional<int> to, std::ostream& out,
                     std::ostream& err);
