#pragma once
// The sample game's way into "Stage1" as it is played: with "Main" as the first scene the scene
// flow shows the menu under the guide of a fresh install; a tap on the guide's next button passes its
// one page, and one on the menu's first play button starts the menu's transition, after which the
// flow loads the stage. The canvas scaler matches the width, so the button's share of the
// screen depends on the render size's aspect only.
namespace stage_entry
{
// The taps' event lines for a render size of that width over height.
void PrintEvents(double aspect = 4.0 / 3.0);
// The frames a run spent before the stage's first update: the run's frames less the unit course's
// ticks (the course ticks once in every frame of the stage); -1 when the log lacks either.
int FramesBeforeStage(const char* logPath);
} // namespace stage_entry

// SIZE "WxH", or empty for 4:3.
int PrintStageEntryEvents(const char* size);
int PrintFramesBeforeStage(const char* logPath);
