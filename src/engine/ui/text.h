#pragma once

#include <string>
#include <utility>

#include "engine/ui/graphic.h"
#include "engine/ui/text_anchor.h"

namespace engine {

/// A UTF-8 label in the object's rectangle. `fontSize` is in reference units (pixels of the
/// 1080x1920 layout; world units times the canvas's scale on a world-space canvas). The font
/// is the system's sans-serif face, found through fontconfig. Each distinct content (text,
/// pixel size, wrap width, alignment, style) is rasterised once and kept while it is shown.
class Text : public Graphic {
 public:
  enum class Overflow { Wrap, Overflow };
  enum class Style { Normal, Bold };

  int fontSize = 40;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Wrap: lines break to fit the rectangle's width; Overflow: only at newlines.
  Overflow horizontalOverflow = Overflow::Wrap;
  Style fontStyle = Style::Normal;
  /// Best fit: the font shrinks from `fontSize`, down to `resizeTextMinSize` at most, until
  /// the text fits the rectangle with lines broken only at newlines (a number never wraps).
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  /// Drawn after the text without being part of it (an input field's caret).
  const std::string& displaySuffix() const { return suffix_; }
  void SetDisplaySuffix(std::string suffix) { suffix_ = std::move(suffix); }

 private:
  std::string text_;
  std::string suffix_;
};

}  // namespace engine
