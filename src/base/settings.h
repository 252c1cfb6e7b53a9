#pragma once

#include <string_view>

/// The game's settings toward the outside services: the ad network's placement ids, the
/// address of the game's page in the app store and the main menu's other link addresses.
/// They are the game's own values, not configuration: there is no configuration file, and
/// changing one is a release of the game.
namespace vorlix::Settings {

/// The application's number at the ad network: the first half of every placement id.
inline constexpr std::string_view kAdApplicationNumber = "482915730618274";

/// Placement ids, "application number _ placement number", both numbers of 15 digits.
inline constexpr std::string_view kBannerPlacementId = "482915730618274_719304856127395";
inline constexpr std::string_view kInterstitialPlacementId = "482915730618274_305861927443018";
inline constexpr std::string_view kRewardedVideoPlacementId = "482915730618274_864207315590162";

/// The game's page in the app store, at the end of the share text and behind the main menu's
/// rate button.
inline constexpr std::string_view kStorePageUrl =
    "https://play.google.com/store/apps/details?id=com.quorvel.vorlix";

/// The main menu's other links: the store's list of the maker's games and the maker's four
/// social pages. An empty address means this build has none: its button is not shown, and its
/// handler, called all the same, opens nothing and logs that no address is set. This build
/// ships no social page.
inline constexpr std::string_view kMoreGamesUrl =
    "https://play.google.com/store/search?q=pub:Quorvel&c=apps";
inline constexpr std::string_view kTwitterUrl = "";
inline constexpr std::string_view kGooglePlusUrl = "";
inline constexpr std::string_view kFacebookUrl = "";
inline constexpr std::string_view kInstagramUrl = "";

/// The game's Android activity class, whose static field "currentActivity" is the activity
/// that starts the share chooser.
inline constexpr std::string_view kAndroidPlayerClass = "com.quorvel.vorlix.GameActivity";

}  // namespace vorlix::Settings
