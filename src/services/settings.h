#pragma once

#include <string_view>

/// The game's settings toward the outside services: the ad network's placement ids and the
/// address of the game's page in the app store. They are the game's own values, not
/// configuration: there is no configuration file, and changing one is a release of the game.
namespace Settings {

/// The application's number at the ad network: the first half of every placement id.
inline constexpr std::string_view kAdApplicationNumber = "482915730618274";

/// Placement ids, "application number _ placement number", both numbers of 15 digits.
inline constexpr std::string_view kBannerPlacementId = "482915730618274_719304856127395";
inline constexpr std::string_view kInterstitialPlacementId = "482915730618274_305861927443018";
inline constexpr std::string_view kRewardedVideoPlacementId = "482915730618274_864207315590162";

/// The game's page in the app store, at the end of the share text.
inline constexpr std::string_view kStorePageUrl =
    "https://play.google.com/store/apps/details?id=com.quorvel.vorlix";

/// The game's Android activity class, whose static field "currentActivity" is the activity
/// that starts the share chooser.
inline constexpr std::string_view kAndroidPlayerClass = "com.quorvel.vorlix.GameActivity";

}  // namespace Settings
