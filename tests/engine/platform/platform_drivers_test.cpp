#include "engine/platform/platform_drivers.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/platform/desktop_share_sheet.h"
#include "engine/platform/house_ad_network.h"
#include "engine/platform/local_game_services.h"
#include "standin_fixture.h"

namespace engine::testing {
namespace {

// A row that makes two services, or none, would add a system that nobody finds or shadow
// another service's row.
TEST(PlatformDriversTest, EveryRowMakesExactlyOneServiceAndEachServiceHasARow) {
  int ads = 0, services = 0, share = 0;
  for (const PlatformDriver& d : PlatformDrivers()) {
    SCOPED_TRACE(d.name);
    EXPECT_NE(d.available, nullptr);
    EXPECT_EQ((d.ads != nullptr) + (d.services != nullptr) + (d.share != nullptr), 1);
    ads += d.ads != nullptr;
    services += d.services != nullptr;
    share += d.share != nullptr;
  }
  EXPECT_GE(ads, 1);
  EXPECT_GE(services, 1);
  EXPECT_GE(share, 1);
}

using PlatformDriversInstallTest = StandInFixture;

// On the desktop the stand-ins serve, set from the run's options, and the game finds them
// through the interfaces.
TEST_F(PlatformDriversInstallTest, TheDesktopGetsTheStandInsThroughTheInterfaces) {
  EXPECT_EQ(&AdNetwork::Of(engine), static_cast<AdNetwork*>(&ads()));
  EXPECT_EQ(&GameServices::Of(engine), static_cast<GameServices*>(&localServices()));
  EXPECT_EQ(&ShareSheet::Of(engine), static_cast<ShareSheet*>(&desktopSheet()));
  EXPECT_EQ(standIns.ads, &AdNetwork::Of(engine));
  EXPECT_EQ(standIns.services, &GameServices::Of(engine));
  EXPECT_EQ(standIns.share, &ShareSheet::Of(engine));

  Engine other;
  StandInOptions options;
  options.ads = AdFill::Fail;
  options.services = false;
  InstallPlatformStandIns(other, options);
  EXPECT_EQ(other.GetSystem<HouseAdNetwork>()->settings().fill, AdFill::Fail);
  EXPECT_FALSE(other.GetSystem<LocalGameServices>()->settings().enabled);
}

// Without the game's board client a board address changes nothing: the engine has none.
TEST(PlatformDriversBoardTest, WithoutABoardClientABoardAddressKeepsTheLocalProfile) {
  Engine engine;
  StandInOptions options;
  options.board = "http://127.0.0.1:9";
  const StandIns s = InstallPlatformStandIns(engine, options);
  EXPECT_EQ(s.services, static_cast<GameServices*>(engine.GetSystem<LocalGameServices>()));
}

}  // namespace
}  // namespace engine::testing
