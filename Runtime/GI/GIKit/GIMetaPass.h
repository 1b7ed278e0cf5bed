#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Vector4f.h"

class Image;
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

// Meta flags: what the images hold; bit 3 selects the baked lightmap's vertex control.
enum GIMetaFlags
{
    kGIMetaAlbedo = 1,
    kGIMetaRealtimeEmission = 2,
    kGIMetaBakedEmission = 4,
    kGIMetaBakedVertexControl = 8,
};

// A material's lightmap flags as the emission render reads them.
enum GIMaterialLightmapFlags
{
    kGIRealtimeEmissive = 1,
    kGIBakedEmissive = 2,
    kGIEmissionIsBlack = 4,
};

// A system's albedo (emission) image of width x height RGBA8 texels, row 0 at the image's v = 0:
// the entries' mesh renderers drawn with their materials' meta pass (the default material's without
// one) at their lightmap scale-offsets into a temporary render texture and read back. With
// post-processing it is dilated `dilationPasses` times (by the mask's values) and reaches `output`
// at width and height halved `downsampleSteps` times. False when nothing was written: no usable
// graphics device (albedo, logged), no render texture or a failed read-back (logged).
bool RenderGIAlbedo(int width, int height, const dynamic_array<GIAlbedoRendererEntry>& entries, uint8_t* output,
                    int downsampleSteps, int dilationPasses, int metaFlags, int postProcess, const GIEcmImage* mask);
bool RenderGIEmission(int width, int height, const dynamic_array<GIAlbedoRendererEntry>& entries, uint8_t* output,
                      int downsampleSteps, int dilationPasses, int metaFlags, int postProcess,
                      const GIEcmImage* mask);

// The entries drawn into a width x height image (RGBA8); true when it was read back. Every device
// state it changes comes back.
bool RenderMetaPass(int emission, int width, int height, const dynamic_array<GIAlbedoRendererEntry>& entries,
                    int metaFlags, Image& image);
// The global meta properties set, then each entry's material slots drawn with their meta pass; for
// emission only the slots whose material emits as the flags ask.
void DrawRenderersWithMetaPass(int metaFlags, const dynamic_array<GIAlbedoRendererEntry>& entries, int emission);

// The object of the instance ID when its class is exactly MeshRenderer, else null.
MeshRenderer* FindMeshRenderer(int32_t instanceID);
