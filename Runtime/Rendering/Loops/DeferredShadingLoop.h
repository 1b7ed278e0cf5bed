#pragma once
// The deferred shading path: a G-buffer pass writes surface data of every opaque object with a
// deferred sub-shader into four targets and a stencil value per pixel; each light is then drawn
// once (or twice) into the light target, as a mesh volume or a screen quad, restricted by the
// stencil; low-dynamic-range cameras get a final pass decoding the light target. Records without
// a deferred sub-shader are handed back for the forward loop.
#include <cstdint>

#include "Runtime/GraphicsDevice/GfxStateDescriptions.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"

struct ActiveLight;
class Material;

// The layers some light does not light, and the stencil bit (3, 2, 1, 0 for the first four in
// layer order; -1 for none) each of them gets.
struct LightLayerStencilMap
{
    uint32_t layerMask = 0;
    int8_t stencilBit[32];
    int count = 0;

    LightLayerStencilMap();
};
// `cullingMasks` of every light in the scene; a zero mask excludes nothing.
LightLayerStencilMap BuildLightLayerStencilMap(const uint32_t* cullingMasks, int count);
// The stencil bits of the layers a light with this culling mask leaves out.
uint32_t LightExcludedLayerBits(uint32_t cullingMask, const LightLayerStencilMap& map);

enum GBufferStencilBits
{
    kGBufferStencilCovered = 0x80,
    kGBufferStencilNotLightmapped = 0x40,
    kGBufferStencilBeyondShadows = 0x20,
    kGBufferStencilLightVolume = 0x10,
};
// The stencil reference one G-buffer draw writes.
int ComputeGBufferStencilRef(int renderStateTag, bool lightmapped, bool probeLit, bool beyondShadowDistance, int layer,
                             const LightLayerStencilMap& map);
// The G-buffer pass's stencil state (replace on pass, write mask 0xEF).
GfxStencilState GBufferStencilState();

// How one light is drawn: draw iterations with their stencil bases, an optional volume mark
// pass, and the stencil, cull and depth states of the draw.
struct DeferredLightPlan
{
    int lightMode = 0;
    int iterations = 1;
    int stencilBase[2] = {0, 0};
    bool asQuad = false;
    bool markPass = false;
    GfxStencilState markStencil;
    int markRef = 0;
    GfxStencilState drawStencil;
    // Reference of the draw of one iteration: drawRef | stencilBase[i].
    int drawRef = 0;
    int cullMode = 2;
    int depthFunc = 4;
};
DeferredLightPlan PlanDeferredLight(const ActiveLight& light, uint32_t excludedLayerBits);
// Mark pass state for a volume (light or reflection probe box).
GfxStencilState LightVolumeMarkStencil(uint32_t excludedLayerBits);

// The "m_Deferred" material (2 passes at least) or null.
Material* GetDeferredShadingMaterial();
// Destroys the loop's materials (engine clean-up, and tests that destroy their shaders).
void ForgetDeferredShadingMaterial();

void RenderDeferredShading(RenderLoop& loop, RenderObjectDataContainer& objects, RenderObjectDataContainer& leftovers,
                           RenderLoopDepthTextures& out);

// The legacy deferred lighting path: a normals pass, lights into a light buffer read back by each
// object's own final pass.
void RenderLegacyDeferred(RenderLoop& loop, RenderObjectDataContainer& objects, RenderObjectDataContainer& leftovers,
                          RenderLoopDepthTextures& out);

// Installs both loops into the render loop's services (done at start-up).
void InstallDeferredShadingLoop();
