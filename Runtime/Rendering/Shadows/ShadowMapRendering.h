#pragma once
// Drawing a shadow map: a temporary "Shadowmap" texture, filled by an asynchronous device command
// from the job header (faces of a point light, cells of the cascades, the spot frustum) with every
// caster's shadow-caster pass, sorted and batched.
#include "Runtime/Rendering/Lights/CameraShadowMapCache.h"

class RenderTexture;
class SharedLightData;
class ShadowMapJobHeader;
struct PassRenderContext;
struct ShaderKeywordSet;

// The light's command-buffer lists around its shadows.
enum LightShadowEvent
{
    kLightEventBeforeShadowMap = 0,
    kLightEventAfterShadowMap = 1,
    kLightEventBeforeScreenspaceMask = 2,
    kLightEventAfterScreenspaceMask = 3,
};

// What the shadow code calls outside itself; null entries are skipped.
struct ShadowServices
{
    void (*fireLightCommandBuffers)(const SharedLightData& light, int event, const ShaderKeywordSet& keywords) = nullptr;
};
ShadowServices& GetShadowServices();
void FireLightCommandBuffers(const SharedLightData& light, int event, const ShaderKeywordSet& keywords);

// The filled map, or null when no texture could be created. The header stays the caller's.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, PassRenderContext& context);
// RenderShadowMap with the job's matrices, cascade spheres and splits, as a camera's cache keeps them.
CachedShadowMap RenderShadowMapForCache(ShadowMapJobHeader& header, PassRenderContext& context);
// The asynchronous command's body.
void ExecuteShadowMapCommand(void* header);
// Draws the casters whose cascade mask has bit `cascade`.
void RenderShadowCasters(int cascade, ShadowMapJobHeader& header);
