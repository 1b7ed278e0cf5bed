#pragma once
#include "Runtime/Core/Hash128.h"

class ImageReference;

// The ambient lighting's hash when it goes to the kit as the realtime environment: realtime
// lightmaps on, and the environment not taken from baked lighting; zero otherwise.
Hash128 ComputeRealtimeEnvironmentHash();

// The scene's ambient environment (skybox, gradient or flat colour) as 6 faces of R x R linear
// texels of 4 floats, face after face (+X, -X, +Y, -Y, +Z, -Z). False when nothing was written:
// no output, or a skybox that could not be drawn.
bool RenderAmbientEnvironment(int resolution, float* out);

// Writes image (R x R, format 5 or 6, bytes or floats in the order A, R, G, B) into face `face` of
// `out` as linear colour scaled by `scale`, alpha 1; other formats leave the face as it was.
void ConvertEnvironmentFace(float* out, float scale, const ImageReference& image, int face);

// The skybox pass each cube face draws with a six-pass skybox.
extern const int kGISixSidedSkyboxPass[6];
