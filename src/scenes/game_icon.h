#pragma once

#include "engine/render/rgba_image.h"

namespace vorlix {

/// The game's icon, `size` pixels square: the emblem (look.h) on a rounded square of the
/// background colour, anti-aliased, transparent outside the square. The window shows it and
/// the installed desktop entry names it.
engine::RgbaImage GameIcon(int size);

}  // namespace vorlix
