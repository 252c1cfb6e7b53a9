#include "engine/platform/share_sheet.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.h"

namespace engine {

ShareSheet::ShareSheet() = default;
ShareSheet::~ShareSheet() = default;

ShareSheet& ShareSheet::Of(Engine& engine) {
  ShareSheet* s = engine.GetSystem<ShareSheet>();
  if (!s) {
    std::fputs("ShareSheet::Of: no share sheet was installed (InstallPlatformStandIns)\n", stderr);
    std::abort();
  }
  return *s;
}

void ShareSheet::Launch(const ShareRequest& request) {
  request_ = request;
}
void ShareSheet::Close() {}
void ShareSheet::Deliver(Engine&, const ShareEvent&) {}
void ShareSheet::CopyText() {}
void ShareSheet::OpenPicture() {}
void ShareSheet::Build() {}

}  // namespace engine
