#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/android_bridge.h"
#include "standin_fixture.h"

namespace engine::testing {
namespace {

using AndroidBridgeTest = StandInFixture;

// The send-intent sequence of a share, as the game makes it: nothing is built, every answer
// is null, and the whole sequence of one frame says so in one log line.
TEST_F(AndroidBridgeTest, TheAndroidBridgeBuildsNothingAndSaysSoOncePerFrame) {
  Log::Capture log;
  AndroidBridge& bridge = *standIns.android;
  EXPECT_FALSE(bridge.available());
  AndroidJavaObject intentClass = bridge.FindClass("android.content.Intent");
  AndroidJavaObject intent = bridge.New("android.content.Intent");
  intent.Call("setAction", {intentClass.GetStatic("ACTION_SEND")});
  AndroidJavaObject uriClass = bridge.FindClass("android.net.Uri");
  JavaValue uri = uriClass.CallStatic("parse", {"file:///tmp/shared img.png"});
  intent.Call("putExtra", {intentClass.GetStatic("EXTRA_STREAM"), uri});
  intent.Call("setType", {"image/png"});
  JavaValue activity = bridge.FindClass("com.example.Player").GetStatic("currentActivity");
  JavaValue chooser = intentClass.CallStatic("createChooser", {intent, "Share your high score"});
  activity.object().Call("startActivity", {chooser});
  EXPECT_TRUE(intent.isNull());
  EXPECT_TRUE(uri.isNull());
  EXPECT_TRUE(chooser.isNull());
  EXPECT_EQ(intentClass.GetStatic("ACTION_SEND").text(), "");
  EXPECT_EQ(bridge.linesLogged(), 1);
  EXPECT_TRUE(log.Contains("exists only on Android"));
  Step();
  bridge.FindClass("android.content.Intent");
  EXPECT_EQ(bridge.linesLogged(), 2);
}

}  // namespace
}  // namespace engine::testing
