#pragma once

#include <stdexcept>

namespace engine {

/// A part the program relies on is missing: a system no one installed on the engine, a
/// component a scene does not provide. A programming error, never a player's: thrown with what
/// is missing and where it was asked for, so the program stops with that message (and a test
/// can see it). Failures a player or the system can cause answer with a Result instead
/// (result.h); a dead handle stops the program through DeadHandleAccess (ref.h).
class WiringError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace engine
