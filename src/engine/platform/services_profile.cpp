#include "engine/platform/services_profile.h"

namespace engine {

ServicesProfile::ServicesProfile(std::filesystem::path file) : file_(std::move(file)) {
  Load();
}

void ServicesProfile::Load() {}

bool ServicesProfile::Save() {
  return true;
}

}  // namespace engine
