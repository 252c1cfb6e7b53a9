#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vorlix {

/// The files a run keeps beside its store `store`: the store itself, the services profile, the
/// window file, and what they make beside themselves (temporaries, the start-up probe, the
/// lock, set-aside copies). When `candidate` names one of them (through links and `..` too),
/// which one it is ("the services profile"), so that an output file never overwrites them.
std::optional<std::string> KeptFileNamed(const std::filesystem::path& candidate,
                                         const std::filesystem::path& store);

}  // namespace vorlix
