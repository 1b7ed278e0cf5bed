#pragma once
// The sample game's attack report in "Stage1" (GameBundleLayout.h, SampleScripts.AttackReporter):
// the --audio-out mix is silent but for the hit sound, which starts at the block of the frame
// whose update first hears it (the log names it) and lasts the action sound's length.
int CheckGameAttackHit(const char* wav, const char* log);
