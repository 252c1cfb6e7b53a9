/*
 * Shows a share request as a panel on a modal screen and carries out its three buttons. Launch
 * stores the request, makes sure the screen is open and has Build create the panel from request_;
 * the button handlers read the same request_ later. Outcomes go two ways: Say puts a line on the
 * panel at once, while Post queues an event that Deliver adds to history_. The back key and the
 * Close button both end in Close.
 */
#include "engine/platform/desktop_share_sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/standin_widgets.h"
#include "engine/render/rgb_image.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

using namespace standin;

// The largest size of the picture, and also the height kept free for it, whatever its real size.
constexpr glm::vec2 kPictureBox{420.f, 640.f};

// SDL needs a terminated string, which a string_view does not promise, hence the copy; SDL returns
// 0 on success.
bool SdlClipboard(std::string_view text) {
  const std::string t(text);
  if (SDL_SetClipboardText(t.c_str()) == 0) return true;
  Log::Warn("share sheet: SDL could not take the text: {}", SDL_GetError());
  return false;
}

}  // namespace

DesktopShareSheet::DesktopShareSheet() : clipboard_(SdlClipboard) {}
DesktopShareSheet::~DesktopShareSheet() = default;

void DesktopShareSheet::Launch(const ShareRequest& request) {
  // Copied before Build, which reads the request from the member, as the buttons do long after the
  // caller's object may be gone.
  request_ = request;
  Log::Info("share sheet: share of '{}', subject \"{}\", {} characters of text",
            request.file().string(), request.subject(), request.text().size());
  if (!screen_.isOpen()) {
    screen_.Open(*engine_, "shareScreen", kShade);
  } else if (sheet_) {
    // Only the sheet is replaced; the screen stays open, so Open is not called a second time.
    engine_->Destroy(*sheet_);  // a new share replaces what the panel shows
  }
  Build();
}

void DesktopShareSheet::AfterInput(Engine&) {
  if (!screen_.backPressed()) return;
  Log::Info("share sheet: back pressed");
  Close();
}

void DesktopShareSheet::Close() {
  // Makes a repeated Close harmless: Closed is posted once for each opening.
  if (!screen_.isOpen()) return;
  Log::Info("share sheet: closed");
  screen_.Close();
  sheet_.reset();
  Post(ShareEvent::Closed);
}

void DesktopShareSheet::Deliver(Engine&, const ShareEvent& event) {
  history_.push_back(event);
}

void DesktopShareSheet::Say(std::string line) {
  // There is no status line before the first Build; the text is then dropped.
  if (status_) status_->SetText(std::move(line));
}

void DesktopShareSheet::CopyText() {
  // An empty writer counts as a refusal. A failed copy changes the log and the status line but
  // posts no event.
  const bool ok = clipboard_ && clipboard_(request_.text());
  Log::Write(fmt::format("share sheet: text {}", ok ? "copied to the clipboard" : "not copied"),
             ok ? LogLevel::Info : LogLevel::Warn);
  Say(ok ? "The text is on the clipboard." : "The clipboard did not take the text.");
  if (ok) Post(ShareEvent::Copied);
}

void DesktopShareSheet::OpenPicture() {
  // Returns before OpenURL, so a headless run neither records a link nor posts OpenedPicture.
  if (engine_->headless) {
    Log::Info("share sheet: headless run: not opening '{}'", request_.file().string());
    Say("Headless run: the picture is not opened.");
    return;
  }
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(request_.file(), ec);
  const bool tried = engine_->app().OpenURL("file://" + (ec ? request_.file() : full).string());
  Log::Write(
      fmt::format("share sheet: picture '{}' {}", request_.file().string(),
                  tried ? "handed to the desktop's viewer" : "could not be handed to a viewer"),
      tried ? LogLevel::Info : LogLevel::Warn);
  // Only handed on: whether a viewer opens it is the desktop's to tell (a launcher that gives
  // up on it is said in the log, Application::OpenURL).
  Say(tried ? "The picture was handed to your viewer." : "No viewer took the picture.");
  if (tried) Post(ShareEvent::OpenedPicture);
}

// Needs an open screen, since the root is dereferenced unchecked. It sets sheet_ and status_ anew,
// so a replaced share also loses its old status message.
void DesktopShareSheet::Build() {
  SceneObject& root = *screen_.root();
  SceneObject& sheet =
      Rect(*engine_, "shareSheet", root, {0.5f, 0.f}, {0.f, 800.f}, {1040.f, 1560.f});
  AddFill(sheet, Shape::RoundedRectangle, kPaper, true).cornerRadius = 48.f;
  sheet_ = sheet;

  AddLabel(Rect(*engine_, "Title", sheet, {0.5f, 1.f}, {0.f, -80.f}, {960.f, 90.f}), "Share", 72,
           kInk, true);
  AddLabel(Rect(*engine_, "Subject", sheet, {0.5f, 1.f}, {0.f, -160.f}, {960.f, 60.f}),
           request_.subject().empty() ? "(no subject)" : request_.subject(), 44, kMuted, true);

  AddPicture(sheet);

  // Placed from the full box height, not the picture's: -220 - 640 - 160 = -1020. The text thus
  // stays put for a small or missing picture.
  SceneObject& textBox = Rect(*engine_, "TextBox", sheet, {0.5f, 1.f},
                              {0.f, -220.f - kPictureBox.y - 160.f}, {960.f, 230.f});
  AddFill(textBox, Shape::RoundedRectangle, kMist).cornerRadius = 24.f;
  SceneObject& textArea =
      Rect(*engine_, "shareText", textBox, {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 200.f});
  Text& text = AddLabel(textArea, request_.text(), 38, kInk);
  text.alignment = TextAnchor::MiddleLeft;

  status_ = &AddLabel(Rect(*engine_, "Status", sheet, {0.5f, 0.f}, {0.f, 270.f}, {960.f, 60.f}), "",
                      40, kAccent, true);

  AddChoices(sheet);
}

// The picture, small, at its own proportions in a thin frame; a note when there is none.
void DesktopShareSheet::AddPicture(SceneObject& sheet) {
  Result<RgbImage> picture = LoadPicture(request_.file());
  // A picture with a zero side counts as none, which also keeps the divisions below from dividing
  // by zero.
  const bool shown = picture && picture->width > 0 && picture->height > 0;
  glm::vec2 size = kPictureBox;
  if (shown) {
    // The smaller ratio makes both sides fit. 1080x1920 gives min(0.389, 0.333), so 360x640; a
    // 210x320 picture is enlarged by 2 to 420x640.
    const float scale = std::min(kPictureBox.x / static_cast<float>(picture->width),
                                 kPictureBox.y / static_cast<float>(picture->height));
    size = {static_cast<float>(picture->width) * scale,
            static_cast<float>(picture->height) * scale};
  }
  // The extra 16 units leave a border of 8 on each side of the picture.
  SceneObject& frame = Rect(*engine_, "Frame", sheet, {0.5f, 1.f},
                            {0.f, -220.f - kPictureBox.y / 2.f}, size + glm::vec2(16.f));
  AddFill(frame, Shape::RoundedRectangle, Hex(0x9AA4AF)).cornerRadius = 12.f;
  if (shown) {
    SceneObject& shot = Rect(*engine_, "sharePicture", frame, {0.5f, 0.5f}, {0.f, 0.f}, size);
    auto pixels = std::make_shared<RawImage::Pixels>();
    pixels->width = picture->width;
    pixels->height = picture->height;
    // Moves the pixels out of the loaded picture, so nothing after this may read them from there.
    pixels->rgb = std::move(picture->pixels);
    auto& raw = shot.AddComponent<RawImage>();
    raw.SetPixels(std::move(pixels));
    raw.raycastTarget = false;
  } else {
    // A picture that loaded but has a zero side carries no error, so its reason is logged as
    // empty.
    Log::Warn("share sheet: no picture to show: {}", picture ? std::string() : picture.error());
    AddLabel(FullRect(*engine_, "NoPicture", frame), "no picture", 44, kMuted);
  }
}

// The three buttons along the bottom: copy the text, the picture's own, close.
void DesktopShareSheet::AddChoices(SceneObject& sheet) {
  // Three buttons and two gaps fill 960 units: (960 - 48) / 3 = 304 each, which puts their x at
  // -328, 0 and 328.
  const float gap = 24.f, width = (960.f - 2.f * gap) / 3.f;
  struct Choice {
    const char* name;
    const char* label;
    glm::vec4 color;
    void (DesktopShareSheet::*act)();
  };
  // Pointers to virtual members still call the override, so a subclass that replaces CopyText or
  // OpenPicture, or names its own middle button, needs no change here.
  const Choice choices[] = {
      {"shareCopyTextButton", "Copy text", kInk, &DesktopShareSheet::CopyText},
      {pictureButton().name, pictureButton().label, kInk, &DesktopShareSheet::OpenPicture},
      {"shareCloseButton", "Close", kAccent, &DesktopShareSheet::Close}};
  for (int i = 0; i < 3; ++i) {
    const Choice& c = choices[i];
    const float x = -480.f + width / 2.f + static_cast<float>(i) * (width + gap);
    Button& b = TextButton(*engine_, c.name, sheet, {0.5f, 0.f}, {x, 140.f}, {width, 150.f},
                           c.label, c.color, kPaper, 40);
    // The action is copied because the choices array ends with this method. The raw this means the
    // share sheet must outlive its buttons.
    b.onClick.AddListener([this, act = c.act] { (this->*act)(); });
  }
}

}  // namespace engine
