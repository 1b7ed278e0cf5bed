#pragma once
// The sample game's attack report in "Reports" (GameBundleLayout.h, SampleScripts.AttackReporter).

// The --audio-out mix is silent but for the hit sound, which starts at the block of the frame whose
// update first hears it (the log names it) and lasts the action sound's length.
int CheckGameAttackHit(const char* wav, const char* log);

// A 400x300 screenshot of `frame` (the last of a run that long) from the main camera above: the
// shot stands where the quadratic arc from the hunter's point to the creature puts it that frame
// (the arc's ten points one a frame from the frame after the firing), its shaft and head along its
// travel (turned around with `reversed`) in the actor material's colour, the ground around it;
// edges left out. From above the arc's height does not show; the run's log carries it.
int CheckGameAttackShot(const char* screenshot, int frame, bool reversed);
