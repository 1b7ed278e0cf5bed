#pragma once
#include "tools/sample_bundle_writer/ParticleCollisionLayout.h"

// The particle collision scene's target and log (ParticleCollisionLayout.h): the system stepped
// with its world collisions against the box (`box`) or the circle, under the given bounce. Prints
// what it found; the program's status.
int CheckCollisionScene(bool box, float bounce, const char* target, const char* logPath);
