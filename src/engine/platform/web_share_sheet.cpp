/*
 * Shares a picture through the browser, with the in-game panel as the fallback. Launch reads the
 * file and hands its bytes to a script function; the browser's answer comes back later through a
 * static callback, which finds the sheet by g_sheet and checks a token before acting. Results are
 * then posted as events, and Deliver does the panel work and the messages in a frame of the game.
 * Copying text follows the same path with a token of its own, while saving the picture is finished
 * within the call.
 */
#include "engine/platform/web_share_sheet.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <emscripten.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/result.h"
#include "engine/platform/application.h"

namespace engine {

namespace {

// A screenshot is a few megabytes at most; anything larger is not a picture of the game.
constexpr std::streamoff kLargestPicture = 64LL << 20;

// The one sheet the answers of the page's script go to (the engine has one share sheet).
WebShareSheet* g_sheet = nullptr;

// clang-format off
// 1 when the browser took the share: it can share this file, and its sheet is opening;
// `settled(token, outcome)` follows. 0 when it cannot (no Web Share, or no files in it).
EM_JS(int, StartBrowserShare, (const unsigned char* bytes, int length, const char* name,
                               const char* title, const char* text, void* settled, unsigned token), {
  if (!navigator.share || !navigator.canShare) return 0;
  let file;
  try {
    // slice copies the bytes out of the wasm heap, so the File stays valid after the caller's
    // vector is freed.
    file = new File([HEAPU8.slice(bytes, bytes + length)], UTF8ToString(name), {type: 'image/png'});
  } catch (err) {
    return 0;
  }
  let can = false;
  try {
    // The question is put with the real file, because a browser may have navigator.share and still
    // not take files of this type.
    can = navigator.canShare({files: [file]});
  } catch (err) {
    can = false;
  }
  if (!can) return 0;
  const answer = function(outcome) { getWasmTableEntry(settled)(token, outcome); };
  const data = {files: [file], title: UTF8ToString(title), text: UTF8ToString(text)};
  let sharing;
  try {
    // share can throw at once or reject later. A throw is turned into a rejected promise, so both
    // reach the game through `answer`, and only after this function has returned 1. Launch has
    // therefore set browserSheet_ before Settled can run.
    sharing = navigator.share(data);
  } catch (err) {
    sharing = Promise.reject(err);
  }
  Promise.resolve(sharing).then(function() { answer(0); }, function(err) {
    console.warn('vorlix: the browser did not share (' + (err && err.name) + ': ' + (err && err.message) + ')');
    // AbortError is how Web Share reports that the user dismissed the sheet; every other error
    // counts as a refusal, which leads to the in-game panel.
    answer(err && err.name === 'AbortError' ? 1 : 2);
  });
  return 1;
});

// The picture as a download of its own name. 1 when the download was handed to the browser.
EM_JS(int, DownloadPicture, (const unsigned char* bytes, int length, const char* name), {
  try {
    const blob = new Blob([HEAPU8.slice(bytes, bytes + length)], {type: 'image/png'});
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The URL must outlive the click, as the browser may still be reading the blob after click
    // returns. It is released after 60000 ms, since an object URL otherwise keeps the blob in
    // memory as long as the page lives.
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
    return 1;
  } catch (err) {
    console.warn('vorlix: the picture could not be saved (' + err + ')');
    return 0;
  }
});

// The browser's clipboard: 2 when the asynchronous clipboard took the copy and will answer
// `done(token, taken)`, 1 when the text is on the clipboard now, 0 when it is not.
EM_JS(int, BrowserClipboard, (const char* text, void* done, unsigned token), {
  const value = UTF8ToString(text);
  if (navigator.clipboard && navigator.clipboard.writeText) {
    // `done` may be null, as the clipboard writer set in the constructor passes it; the outcome is
    // then only logged when it is a refusal.
    const answer = function(taken) { if (done) getWasmTableEntry(done)(token, taken); };
    // Calling writeText inside a then turns a synchronous throw into a rejection, so it is
    // answered like any other refusal.
    Promise.resolve().then(function() { return navigator.clipboard.writeText(value); })
        .then(function() { answer(1); }, function(err) {
          console.warn('vorlix: the clipboard refused the text (' + err + ')');
          answer(0);
        });
    return 2;
  }
  try {
    // The older way copies the current selection, so the text needs an element in the document
    // that can be selected. Fixed position and zero opacity keep it out of the layout and out of
    // sight for that moment.
    const area = document.createElement('textarea');
    area.value = value;
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    const ok = document.execCommand('copy');
    area.remove();
    return ok ? 1 : 0;
  } catch (err) {
    return 0;
  }
});
// clang-format on

void SettledFromScript(unsigned token, int outcome) {
  // The script holds only a function table entry, hence a free function passed as a pointer, with
  // the token standing in for the share.
  WebShareSheet::Settled(token, outcome);
}

void CopiedFromScript(unsigned token, int taken) {
  WebShareSheet::Copied(token, taken);
}

// The error texts complete the log sentence "the picture '...' is empty". The upper limit,
// 67108864 bytes, also keeps the size well within the int that the script functions take.
Result<std::vector<unsigned char>> ReadPicture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail("cannot be read");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > kLargestPicture) return Fail(size <= 0 ? "is empty" : "is too large");
  in.seekg(0);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return Fail("cannot be read");
  return bytes;
}

}  // namespace

WebShareSheet::WebShareSheet() {
  g_sheet = this;
  // Tests' writers only; the sheet's own copy is CopyText's.
  SetClipboardWriter([](std::string_view text) {
    // The script reads up to a terminating zero, which a string_view does not promise.
    const std::string t(text);
    return BrowserClipboard(t.c_str(), nullptr, 0) != 0;
  });
}

WebShareSheet::~WebShareSheet() {
  // A sheet made later may have registered itself already; it must stay the one that gets the
  // answers.
  if (g_sheet == this) g_sheet = nullptr;
}

void WebShareSheet::Launch(const ShareRequest& request) {
  if (browserSheet_) {
    Log::Info("share sheet: the browser's sheet is still up; share of '{}' dropped",
              request.file().string());
    return;
  }
  const Result<std::vector<unsigned char>> picture = ReadPicture(request.file());
  if (picture) {
    const std::vector<unsigned char>& bytes = *picture;
    const std::string name = request.file().filename().string();
    // Counted up for every attempt, even one the browser turns down, so no two attempts share a
    // number in practice.
    const unsigned token = ++token_;
    if (StartBrowserShare(bytes.data(), static_cast<int>(bytes.size()), name.c_str(),
                          request.subject().c_str(), request.text().c_str(),
                          reinterpret_cast<void*>(&SettledFromScript), token) != 0) {
      Log::Info("share sheet: share of '{}' handed to the browser's sheet ({} bytes)",
                request.file().string(), bytes.size());
      browserSheet_ = true;
      // Kept because a refusal arrives after Launch has returned, and Deliver then needs the whole
      // request to open the panel.
      browserRequest_ = request;
      engine()->app().Post(Application::Notice::FocusLost);
      engine()->app().Post(Application::Notice::Pause);
      return;
    }
    Log::Warn("share sheet: the browser cannot share the picture; the in-game sheet opens");
  } else {
    Log::Warn("share sheet: the picture '{}' {}; the in-game sheet opens", request.file().string(),
              picture.error());
  }
  DesktopShareSheet::Launch(request);
}

void WebShareSheet::Settled(std::uint32_t token, int outcome) {
  // browserSheet_ falls in Finish, so a second answer with the same token does nothing.
  if (g_sheet && g_sheet->browserSheet_ && token == g_sheet->token_) g_sheet->Finish(outcome);
}

void WebShareSheet::Finish(int outcome) {
  browserSheet_ = false;
  // Undoes Launch's FocusLost and Pause in reverse order, whatever the outcome; without it the
  // game would stay paused.
  engine()->app().Post(Application::Notice::Resume);
  engine()->app().Post(Application::Notice::FocusGained);
  if (outcome == 0) {
    Log::Info("share sheet: the browser shared the picture");
    Post(ShareEvent::Shared);
  } else if (outcome == 1) {
    Log::Info("share sheet: the player cancelled the browser's sheet");
    Post(ShareEvent::Cancelled);
  } else {
    Log::Warn("share sheet: the browser refused the share; the in-game sheet opens");
    Post(ShareEvent::Refused);
  }
}

void WebShareSheet::CopyText() {
  const unsigned token = ++copyToken_;
  // With 2 the result is still open, and Copied brings it later. With 1 or 0 it is known now and
  // said at once.
  const int how =
      BrowserClipboard(request().text().c_str(), reinterpret_cast<void*>(&CopiedFromScript), token);
  if (how == 2) {
    Log::Info("share sheet: text handed to the browser's clipboard");
    Say("Copying the text...");
    return;
  }
  Log::Write(
      fmt::format("share sheet: text {}", how == 1 ? "copied to the clipboard" : "not copied"),
      how == 1 ? LogLevel::Info : LogLevel::Warn);
  Say(how == 1 ? "The text is on the clipboard." : "The clipboard did not take the text.");
  if (how == 1) Post(ShareEvent::Copied);
}

void WebShareSheet::Copied(std::uint32_t token, int taken) {
  // If a second copy starts while the first is pending, copyToken_ is 2 and the late answer for 1
  // is dropped.
  if (!g_sheet || token != g_sheet->copyToken_) return;
  // Said in the frame it is delivered in (Deliver), not inside the browser's answer.
  g_sheet->Post(taken ? ShareEvent::Copied : ShareEvent::NotCopied);
}

// A refused share goes to the base class's Launch, not this class's, which would ask the browser
// again.
void WebShareSheet::Deliver(Engine& engine, const ShareEvent& event) {
  // The panel is built on the main thread's frame, not inside the browser's answer.
  if (event == ShareEvent::Refused) DesktopShareSheet::Launch(browserRequest_);
  if (event == ShareEvent::Copied || event == ShareEvent::NotCopied) {
    Log::Write(fmt::format("share sheet: the browser's clipboard {} the text",
                           event == ShareEvent::Copied ? "took" : "refused"),
               event == ShareEvent::Copied ? LogLevel::Info : LogLevel::Warn);
    Say(event == ShareEvent::Copied ? "The text is on the clipboard."
                                    : "The browser refused the clipboard: the text is not copied.");
  }
  DesktopShareSheet::Deliver(engine, event);
}

void WebShareSheet::OpenPicture() {
  const Result<std::vector<unsigned char>> picture = ReadPicture(request().file());
  const std::string name = request().file().filename().string();
  // DownloadPicture runs only when the picture was read; `saved` means the browser took the
  // download, not that it has finished.
  const bool saved = picture && DownloadPicture(picture->data(), static_cast<int>(picture->size()),
                                                name.c_str()) != 0;
  if (!picture)
    Log::Warn("share sheet: the picture '{}' {}", request().file().string(), picture.error());
  Log::Write(fmt::format("share sheet: picture '{}' {}", request().file().string(),
                         saved ? "handed to the browser as a download" : "not saved"),
             saved ? LogLevel::Info : LogLevel::Warn);
  Say(saved ? "The picture is saved to your downloads." : "The picture could not be saved.");
  if (saved) Post(ShareEvent::SavedPicture);
}

}  // namespace engine
