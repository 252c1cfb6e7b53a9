#pragma once

#include "engine/render/rgba_image.h"

namespace vorlix {

/// The shapes the icon comes in.
enum class IconForm {
  /// The emblem on a rounded square, transparent outside it: the window's and the desktop's.
  Rounded,
  /// Opaque to the edges, the emblem within the middle circle of 60% of the side: a phone's
  /// launcher cuts its own shape (a circle, a squircle) out of the square, and keeps at least
  /// the middle circle of 80%.
  Maskable,
};

/// The game's icon, `size` pixels square: the emblem (look.h) on a square of the background
/// colour, anti-aliased, in the given form. The window shows it, the installed desktop entry
/// names it, and the web page's manifest lists it.
engine::RgbaImage GameIcon(int size, IconForm form = IconForm::Rounded);

}  // namespace vorlix
