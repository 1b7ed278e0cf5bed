#pragma once
// One sound in a player's --audio-out mix (stereo 32-bit float WAV), the rest silent: it must
// start at a block boundary inside the window of the update that started it and last the clip's
// length within `tolerance` seconds; with a positive `loudest` its peak must lie within a few
// percent below that. The player's updates come `updatesPerSecond` a second. Sounds mixed before
// the blocks of update `fromUpdate` (a scene before the one checked) are passed over.
int CheckSoundStartsAtUpdate(const char* tag, const char* what, const char* wavPath, int update, double seconds,
                             double tolerance, float loudest, int updatesPerSecond, int fromUpdate = 0);
