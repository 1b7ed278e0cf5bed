#pragma once

// The mouse a touch screen derives from its touches: buttons 0 to 2 follow the number of fingers
// down, the position is the mean of the frame's touches, and the immediate-mode GUI receives the
// matching move, drag, down and up events. Run once per frame after the touch table's update.
// Main thread.

void UpdateMouseFromTouches(int displayIndex);
// Forgets the previous frame's fingers, position and buttons (tests and a restarted player).
void ResetMouseEmulation();
