#pragma once
#include "Runtime/Core/Hash128.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GI/GIKit/GIMetaPass.h"

class GIKitRuntimeManager;
struct ColorRGBAf;
struct GIKitSceneMapping;
struct RadiosityData;

// The renderers of the system (by input-system hash) as its albedo render takes them: each with its
// realtime-lightmap scale-offset in the system, and a terrain chunk's scale-offset as the second.
// A terrain's own scale-offset would come through the terrain module, which this program never
// installs: a terrain chunk keeps the mapping's.
dynamic_array<GIAlbedoRendererEntry> BuildAlbedoRendererEntries(const GIKitSceneMapping& mapping,
                                                                const Hash128& system);

// Renders the system's albedo (and with `withEmission` its emission, baked emission too with
// `bakedEmission`; else the emission is cleared) at twice its albedo texture size into its data's
// texture images, then initialises its albedo and emissive buffers from them. False when the system
// has no complete data or a render or initialisation fails.
bool RenderAlbedoAndEmission(GIKitRuntimeManager& manager, const Hash128& system, bool withEmission,
                             bool bakedEmission);

// Gives the renderer instance's material in the system's data the emission colour (gamma space,
// turned linear) and rebuilds the system's emissive buffer from it and the last rendered emission.
// False when the data lacks its buffers or the kit refuses the colour.
bool ApplyEmissiveColour(const Hash128& instanceHash, RadiosityData* data, const ColorRGBAf& colour);
