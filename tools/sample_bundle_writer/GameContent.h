#pragma once
// The sample game's content (`sample_bundle_writer --game`): its scenes with their engine objects
// and the game components built so far, the prefabs of its units, markers, effects and screens,
// the sounds, the unit shader, the font, the models, the fourteen tables and the settings text,
// all from GameBundleLayout.h.
#include <string>

#include "tools/sample_bundle_writer/BundleContent.h"

// The assemblies a game bundle lists, in load order (the sample scripts for the main scene's table
// report).
inline constexpr const char* kGameAssemblies[] = {"TovraEngine.dll", "TovraEngine.UI.dll", "CanvasTweens.dll",
                                                  "Game.dll", "SampleScripts.dll"};

// The sample scripts the game's scenes may also hold: in "Main" ProgressReporter (the progress
// report), ServicesReporter (the services report) and ShopReporter (the shop report), in "Reports" UnitEffectReport (the effect report),
// in "Stage1" SpawnReporter with its side camera (the spawn report, which takes the runner's place)
// or RunReporter (the run report, which only watches the run).
struct GameSceneReports
{
    bool progress = false;
    bool services = false;
    bool effects = false;
    bool spawns = false;
    bool popup = false;
    bool shop = false;
    // The follower course's scene, after the others.
    bool followers = false;
    bool lobby = false;
    bool run = false;
};

// With a first scene named, that scene is "level0" of the build list (the others follow in their
// order); false with a reason for a name the game has no scene of.
bool MakeGameContent(const std::string& firstScene, GameSceneReports reports, content::BundleContent& out,
                     std::string& error);

// The settings text asset: one "key=value" line per setting.
std::string GameSettingsText();
