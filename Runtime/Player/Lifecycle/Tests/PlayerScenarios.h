#pragma once

// The child side of the start-up tests: this program, started with these variables set, runs the
// player's life cycle on the bundle folder as the application shell does and reports on standard
// output what happened: the console lines as printed, then one "event: <text>" line per traced
// event. It exits with status 1 when a start-up step fails (after the shell's "   %s\n" line).
inline const char* const kScenarioVariable = "TOVRA_LIFECYCLE_SCENARIO";
inline const char* const kBundleVariable = "TOVRA_LIFECYCLE_BUNDLE";
// Optional: the behaviour update after which a script asks to quit.
inline const char* const kQuitAfterUpdatesVariable = "TOVRA_LIFECYCLE_QUIT_AFTER_UPDATES";

// Scenarios: "player" (start up, first level, frames, pause and focus, quit, shut down);
// "platform" (the same on one replacement platform layer, reporting what came from it);
// "entry-points" (the shell's start without graphics through the player's entry points);
// "physics" (start-up and three frames on the sample physics scene, then the kit's static shapes);
// "physics2d" (start-up on the sample 2D scene, the ground body's circles, then a ball dropped onto
// one of them until it rests).
int RunPlayerScenario(const char* scenario, const char* bundleFolder);
