#include "share/share_app.h"

#include <filesystem>
#include <optional>

#include "base/settings.h"
#include "engine/backend/presentation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/os/atomic_file.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/application.h"
#include "engine/platform/share_sheet.h"
#include "engine/render/rgb_image.h"

using engine::Log;

std::string shareApp::ShareMessage() {
  return "\nDownload the app 'Vorlix' on play store at \n" +
         std::string(vorlix::Settings::kStorePageUrl);
}

void shareApp::OnEnable() {
  OnShareButtonClick();
}

void shareApp::OnDisable() {
  // Hiding the object has ended the share routine, which can no longer clear the flag itself.
  // Disabling only the component leaves the routine running, and the flag with it.
  if (!object().activeInHierarchy()) isProcessing = false;
}

void shareApp::OnApplicationFocus(bool focus) {
  isFocus = focus;
  StartRoutine(waitForScreenChange());
}

void shareApp::OnShareButtonClick() {
  shareSubject = "Vorlix (Android Game)";
  shareMessage = ShareMessage();
  ShareScreenshot();
}

void shareApp::ShareScreenshot() {
  if (!isProcessing) StartRoutine(ShareScreenshotInAnroid());
}

engine::Routine shareApp::waitForScreenChange() {
  co_await engine::WaitSeconds{kHideDelay};
  object().SetActive(false);
}

engine::Routine shareApp::ShareScreenshotInAnroid() {
  isProcessing = true;
  co_await engine::WaitEndOfFrame{};

  // The frame just drawn, the share object on top, as 24-bit RGB of the screen's size.
  engine::Engine& e = engine();
  const std::filesystem::path folder = e.app().temporaryCachePath();
  const std::string path = folder.empty() ? std::string() : (folder / kFileName).string();
  WritePicture(path);  // a picture not written is said, and fails the run

  engine::ShareRequest request;
  request.AddFile(path).SetSubject(kSheetSubject).SetText(shareMessage);
  engine::ShareSheet::Of(e).Launch(request);
  co_await engine::WaitSeconds{kIntentDelay};

  if (!e.app().isEditor) SendIntent(path);

  engine::WaitUntil focusBack{[this] { return isFocus; }};
  co_await focusBack;
  isProcessing = false;
}

bool shareApp::WritePicture(const std::string& path) {
  if (path.empty()) {
    Log::Error("shareApp: no screenshot written: there is no cache folder to put it in");
    return false;
  }
  // Written as the store is, through a private temporary and a rename; a link at the name is
  // replaced, never followed.
  engine::Result<void> written = engine::Ok();
  if (engine::Result<engine::RgbImage> screen = engine::CaptureFrame(engine()); !screen)
    written = screen.failure();
  else if (engine::Result<std::string> png = engine::EncodePng(*screen); !png)
    written = png.failure();
  else
    written = engine::WriteFileAtomically(path, *png, engine::LinkAtFile::Replace);
  if (!written) {
    Log::Error("shareApp: no screenshot written to '{}': {}", path, written.error());
    return false;
  }
  return true;
}

void shareApp::SendIntent(const std::string& path) {
  engine::AndroidBridge& android = engine::AndroidBridge::Of(engine());
  const engine::AndroidJavaObject intentClass = android.FindClass("android.content.Intent");
  const engine::AndroidJavaObject intentObject = android.New("android.content.Intent");
  intentObject.Call("setAction", {intentClass.GetStatic("ACTION_SEND")});
  const engine::AndroidJavaObject uriClass = android.FindClass("android.net.Uri");
  const engine::AndroidJavaObject uriObject =
      uriClass.CallStatic("parse", {std::string(kUriPrefix) + path}).object();
  intentObject.Call("putExtra", {intentClass.GetStatic("EXTRA_STREAM"), uriObject});
  intentObject.Call("setType", {kMimeType});
  intentObject.Call("putExtra", {intentClass.GetStatic("EXTRA_SUBJECT"), shareSubject});
  intentObject.Call("putExtra", {intentClass.GetStatic("EXTRA_TEXT"), shareMessage});
  const engine::AndroidJavaObject player =
      android.FindClass(std::string(vorlix::Settings::kAndroidPlayerClass));
  const engine::AndroidJavaObject currentActivity = player.GetStatic("currentActivity").object();
  const engine::AndroidJavaObject chooser =
      intentClass.CallStatic("createChooser", {intentObject, kChooserTitle}).object();
  currentActivity.Call("startActivity", {chooser});
}
