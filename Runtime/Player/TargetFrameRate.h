#pragma once

// The frame rate scripts ask for; -1 (the platform's default) until set. The loop never reads it:
// the shell's display link paces the frames from it.
int GetTargetFrameRate();
// Stores the rate and tells the shell, which sets its display link's frame interval.
void SetTargetFrameRate(int framesPerSecond);

// The shell's listener (its frame-rate change callback); null while there is no shell.
typedef void (*TargetFrameRateListener)(int framesPerSecond);
void SetTargetFrameRateListener(TargetFrameRateListener listener);
