#pragma once
// The lit scene with realtime GI (sample_bundle_writer --gi-scene): which of its surfaces are
// lightmapped, where each lies in its GI system's image and each system in its atlas, the clusters
// the systems are cut into, the GI settings and the emission. The bundle writer makes the scene and
// its GI data from here; gi_scene_check computes from the same numbers the lightmap texels the GI
// kit should solve and the colours the lightmapped surfaces should then show.
#include <cstdint>

#include "tools/sample_bundle_writer/LitSceneLayout.h"

namespace gi_scene
{
// A GI system: its output image (also its albedo image) of width x height texels, row 0 at the
// second texture coordinates' v = 0, placed at (atlasX, atlasY) in atlas `atlas`, a square of
// atlasSize texels.
struct System
{
    int width, height;
    int atlas, atlasSize, atlasX, atlasY;
};
inline constexpr System kSystems[] = {{8, 8, 0, 8, 0, 0}, {10, 4, 1, 16, 3, 5}};

// A lightmapped surface: the lit scene's object of this name, whose second texture coordinates run
// 0 to 1 across it (on the ground u along x and v along z, on a quad along its own x and y from its
// lower-left corner) and fill the rectangle of texels (x, y, width, height) of its system's image.
// Its texels are cut into clusters of kClusterSide x kClusterSide, row after row from the
// rectangle's first; a system numbers the clusters of its surfaces in this order, and names each
// surface's renderer as one instance, also in this order. A cluster stands at the centre of its
// texels on the surface, facing the surface's way. The texels of no surface belong to no cluster.
// The system's dilation mask holds `mask` over the rectangle and 0 elsewhere, so that no render
// spills from one surface into another.
struct Surface
{
    const char* name;
    int system;
    int x, y, width, height;
    uint32_t mask;
};
inline constexpr Surface kSurfaces[] = {
    {"Ground", 0, 0, 0, 8, 8, 1},
    {"Red Quad", 1, 0, 0, 4, 4, 2},
    {"Green Quad", 1, 6, 0, 4, 4, 3},
};
inline constexpr int kClusterSide = 2;

// The scene's GI settings: realtime lightmaps on, the kit's output scaled by this. The flat
// ambient's intensity, so that the environment shows in the lightmaps beside the sun.
inline constexpr float kIndirectOutputScale = 0.25f;
inline constexpr float kAmbientIntensity = 3.0f;

// The emissive quad: its Lambert material is realtime emissive with this "_EmissionColor". The
// sample script EmissionChanger on it plays its Animation's clip kGlowClip in its kGlowFrame-th
// Update; the clip's constant curves set the renderer's "_EmissionColor" red, green and blue to
// kGlowColor, clamped forever.
inline constexpr char kEmissiveQuad[] = "Green Quad";
inline constexpr lit_scene::Rgb kEmission{0.35f, 0.12f, 0.22f};
inline constexpr char kEmissionChangerClass[] = "SampleScripts.EmissionChanger";
inline constexpr char kGlowClip[] = "Glow";
inline constexpr int kGlowFrame = 30;
inline constexpr lit_scene::Rgb kGlowColor{0.7f, 0.3f, 0.1f};

// The scale and offset that take the surface's second texture coordinates onto its rectangle, in
// its system's image (as the GI mapping stores them) or in its atlas (as its renderer draws them).
struct ScaleOffset
{
    float x, y, z, w;
};
inline constexpr ScaleOffset InSystem(const Surface& s)
{
    const System& system = kSystems[s.system];
    return {float(s.width) / float(system.width), float(s.height) / float(system.height),
            float(s.x) / float(system.width), float(s.y) / float(system.height)};
}
inline constexpr ScaleOffset InAtlas(const Surface& s)
{
    const System& system = kSystems[s.system];
    const float size = float(system.atlasSize);
    return {float(s.width) / size, float(s.height) / size, float(system.atlasX + s.x) / size,
            float(system.atlasY + s.y) / size};
}
} // namespace gi_scene
