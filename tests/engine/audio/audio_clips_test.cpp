#include "engine/audio/audio_clips.h"
#include <atomic>

#include <cmath>

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Entry {
  const char* name;
  ClipHandle (*make)();
  double minLength, maxLength;
};

const Entry kClips[] = {
    {"beep", AudioClips::Beep, 0.05, 0.3},      {"fail", AudioClips::Fail, 0.3, 1.0},
    {"success", AudioClips::Success, 0.4, 1.2}, {"click", AudioClips::Click, 0.01, 0.1},
    {"music", AudioClips::Music, 4.0, 30.0},
};

TEST(AudioClipsTest, EachClipIsAudibleUnclippedAndStartsAndEndsAtSilence) {
  for (const Entry& e : kClips) {
    SCOPED_TRACE(e.name);
    ClipHandle clip = e.make();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip, e.make()) << "synthesised once";
    EXPECT_EQ(clip->sampleRate(), AudioClips::kSampleRate);
    EXPECT_GE(clip->length(), e.minLength);
    EXPECT_LE(clip->length(), e.maxLength);
    float peak = 0;
    bool finite = true;
    for (float s : clip->samples()) {
      peak = std::max(peak, std::abs(s));
      finite = finite && std::isfinite(s);
    }
    EXPECT_TRUE(finite);
    EXPECT_GT(peak, 0.2f) << "too quiet to hear";
    EXPECT_LE(peak, 0.6f) << "leaves headroom for overlapping sounds";
    // A jump at either edge is heard as a click.
    EXPECT_LT(std::abs(clip->samples().front()), 0.01f);
    EXPECT_LT(std::abs(clip->samples().back()), 0.01f);
  }
}

TEST(AudioClipsTest, NoClipHasAHarshJumpBetweenSamples) {
  for (const Entry& e : kClips) {
    SCOPED_TRACE(e.name);
    auto s = e.make()->samples();
    float worst = 0;
    for (std::size_t i = 1; i < s.size(); ++i) worst = std::max(worst, std::abs(s[i] - s[i - 1]));
    // The highest tone (1.8 kHz at peak 0.35) moves at most about 0.09 a sample at 44.1 kHz.
    EXPECT_LT(worst, 0.15f);
  }
}

TEST(AudioClipTest, SampleAtInterpolatesAndIsSilentOutside) {
  AudioClip clip("c", 4, {0.5f, 1.f, 0.5f, -1.f});
  EXPECT_DOUBLE_EQ(clip.length(), 1.0);
  EXPECT_FLOAT_EQ(clip.SampleAt(0.25), 1.f);
  EXPECT_FLOAT_EQ(clip.SampleAt(0.125), 0.75f);
  EXPECT_FLOAT_EQ(clip.SampleAt(0.875), -0.5f) << "last sample fades toward silence";
  EXPECT_FLOAT_EQ(clip.SampleAt(0.875, true), -0.25f) << "last sample leads into the first";
  EXPECT_FLOAT_EQ(clip.SampleAt(-0.1), 0.f);
  EXPECT_FLOAT_EQ(clip.SampleAt(1.0), 0.f);
  EXPECT_FLOAT_EQ(clip.SampleAt(std::nan("")), 0.f);
  EXPECT_FLOAT_EQ(AudioClip("empty", 0, {}).SampleAt(0), 0.f);
}

// A lazy clip knows its length at once and makes its samples once, when they are first asked
// for, or on its own thread when told to get ready; the result is cut or padded to its length.
TEST(AudioClipTest, LazySamplesAreMadeOnceWhenFirstNeeded) {
  for (bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "prepared on its thread" : "made on first use");
    std::atomic<int> made{0};
    AudioClip clip("lazy", 4, 6, [&made] {
      ++made;
      return std::vector<float>{0.5f, 1.f, 0.5f};
    });
    EXPECT_DOUBLE_EQ(clip.length(), 1.5);
    EXPECT_FALSE(clip.ready());
    EXPECT_EQ(made, 0);
    if (prepared) clip.Prepare();
    EXPECT_FLOAT_EQ(clip.SampleAt(0.25), 1.f);
    EXPECT_TRUE(clip.ready());
    ASSERT_EQ(clip.samples().size(), 6u);
    EXPECT_FLOAT_EQ(clip.samples()[5], 0.f);
    EXPECT_EQ(made, 1);
  }
}

}  // namespace
}  // namespace engine
