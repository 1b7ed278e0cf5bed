#pragma once
#include "Runtime/Core/Hash128.h"

struct ColorRGBAf;
struct RadiosityData;

// Gives the renderer instance's material in the system's data the emission colour (gamma space,
// turned linear) and rebuilds the system's emissive buffer from it and the last rendered emission.
// False when the data lacks its buffers or the kit refuses the colour.
bool ApplyEmissiveColour(const Hash128& instanceHash, RadiosityData* data, const ColorRGBAf& colour);
