#pragma once

/// The names of the game's scenes, the one place that spells them: the scenes register under
/// them and the game loads them by them. Input scripts and `--scene` name them too.
namespace Quorvel::ABC::SceneNames {

/// The credits, then the main menu; what a plain run opens.
inline constexpr char kSplash[] = "Splash";
inline constexpr char kMainMenu[] = "MainMenu";
inline constexpr char kGamePlay[] = "GamePlay";
/// Nothing at all, for runs of the engine alone.
inline constexpr char kEmpty[] = "Empty";

}  // namespace Quorvel::ABC::SceneNames
