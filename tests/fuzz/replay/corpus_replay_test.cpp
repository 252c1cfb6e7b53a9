// Every input of the fuzzers' seed corpus, and every crash they found (kept in the corpus once
// fixed), replayed in every test run: with and without the sanitizers, without clang.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "fuzz/fuzz_checks.h"

namespace {

namespace fs = std::filesystem;

template <class Check>
void Replay(const char* folder, Check check) {
  const fs::path dir = fs::path(VORLIX_FUZZ_CORPUS) / folder;
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::stringstream text;
    text << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    auto problem = check(text.str());
    EXPECT_FALSE(problem.has_value()) << entry.path() << ": " << problem.value_or("");
    ++inputs;
  }
  EXPECT_GT(inputs, 0) << "an empty corpus checks nothing";
}

TEST(FuzzCorpusTest, TheStoreParserHoldsOnEveryInput) {
  Replay("pref_store", vorlix_fuzz::CheckPrefStoreText);
}

TEST(FuzzCorpusTest, TheServicesProfileParserHoldsOnEveryInput) {
  Replay("services_profile", vorlix_fuzz::CheckServicesProfileText);
}

TEST(FuzzCorpusTest, TheWindowFileParserHoldsOnEveryInput) {
  Replay("window_file", vorlix_fuzz::CheckWindowFileText);
}

TEST(FuzzCorpusTest, TheScriptParserHoldsOnEveryInput) {
  engine::Log::Capture quiet;
  Replay("input_script", vorlix_fuzz::CheckInputScriptText);
}

}  // namespace
