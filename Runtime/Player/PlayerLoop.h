#pragma once

// One frame of the engine: time, fixed steps, the scripts' passes, the modules' per-frame work,
// rendering and present, end-of-frame upkeep. The shell calls it once per display-link tick on
// the main thread; a call made while a frame runs logs an error and returns at once.
void PlayerLoop();

// True while PlayerLoop runs.
bool IsInsidePlayerLoop();
