#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector4f.h"

class MeshRenderer;
struct GIEcmImage;

// One renderer of a system's albedo and emission images: its lightmap scale-offset in the system's
// image, and that of its terrain chunk ((1, 1, 0, 0) for a renderer that is no terrain chunk).
struct GIAlbedoRendererEntry
{
    int32_t renderer = 0;
    Vector4f scaleOffset = Vector4f(1, 1, 0, 0);
    Vector4f secondScaleOffset = Vector4f(1, 1, 0, 0);
};

// Meta flags: what the images hold.
enum GIMetaFlags
{
    kGIMetaAlbedo = 1,
    kGIMetaRealtimeEmission = 2,
    kGIMetaBakedEmission = 4,
};

// A system's albedo (emission) image of width x height RGBA8 texels, row 0 at the image's v = 0,
// from the entries' renderers; with post-processing it reaches `output` at width and height halved
// `downsampleSteps` times. False when nothing could be written.
//
// Until renderers are drawn with their materials' meta pass, each mesh renderer covers its lightmap
// rectangle (its scale-offset of the unit square) with the "_Color" its first material was authored
// with (white without one), and no renderer emits: the images come from the materials' colours.
bool RenderGIAlbedo(int width, int height, const dynamic_array<GIAlbedoRendererEntry>& entries, uint8_t* output,
                    int downsampleSteps, int dilationPasses, int metaFlags, int postProcess, const GIEcmImage* mask);
bool RenderGIEmission(int width, int height, const dynamic_array<GIAlbedoRendererEntry>& entries, uint8_t* output,
                      int downsampleSteps, int dilationPasses, int metaFlags, int postProcess,
                      const GIEcmImage* mask);

// The object of the instance ID when its class is exactly MeshRenderer, else null.
MeshRenderer* FindMeshRenderer(int32_t instanceID);
