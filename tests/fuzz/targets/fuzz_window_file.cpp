// libFuzzer target: the window file's parser (`make fuzz`).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The check hands back a problem instead of failing by itself; the abort below turns it into a
  // crash, for which libFuzzer saves the input.
  if (auto problem = vorlix_fuzz::CheckWindowFileText(text)) {
    std::fprintf(stderr, "fuzz_window_file: %s\n", problem->c_str());
    std::abort();
  }
  return 0;
}
