// libFuzzer target: the input script's parser and player (`make fuzz`).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"
#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Runs once, on the first input: the comma operator turns stderr logging off and then yields
  // true.
  static const bool quiet = (engine::Log::SetStderr(false), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto problem = vorlix_fuzz::CheckInputScriptText(text)) {
    std::fprintf(stderr, "fuzz_input_script: %s\n", problem->c_str());
    // libFuzzer keeps an input when the process crashes, so a reported problem has to abort.
    std::abort();
  }
  return 0;
}
