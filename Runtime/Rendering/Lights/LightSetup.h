#pragma once
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Textures/BuiltinTextures.h"

struct ActiveLight;
class SharedLightData;
class ShaderPropertySheet;
struct ActiveLights;
struct ForwardLightsBlock;
struct PassRenderContext;
struct VertexLightRecord;

// Light keywords occupy bits 0 to 4 of a keyword set.
enum LightKeyword
{
    kLightKeywordSpot = 0,
    kLightKeywordDirectional = 1,
    kLightKeywordDirectionalCookie = 2,
    kLightKeywordPoint = 3,
    kLightKeywordPointCookie = 4,
    kLightKeywordVertexLightOn = 24,
};

// Registers the "_LightTexture0" property; done by the light class set-up.
void InitializeLightSetupPropertyIDs();

void LightKeywordsForLight(const SharedLightData& light, ShaderKeywordSet& keywords);
// False (and `out` untouched) for a directional light without cookie and for area lights.
bool ComputeLightMatrix(const SharedLightData& light, Matrix4x4f& out);
// "_LightColor0" and the light's texture in "_LightTexture0" of the pass's sheet.
void SetLightTextureAndColor(const SharedLightData& light, float fade, ShaderPropertySheet& properties);

// The base pass: up to four vertex lights, the main light's values and keywords.
void SetupForwardBaseLights(const ForwardLightsBlock& block, PassRenderContext& pass);
// One additional per-pixel light.
void SetupForwardAddLight(const SharedLightData& light, float fade, PassRenderContext& pass);
// Vertex-lit objects: at most eight lights, colours scaled by the lights' fade.
void SetupVertexLights(int count, const ActiveLight* const* lights, PassRenderContext& pass);
void WriteVertexLights(int count, const VertexLightRecord* records, ShaderKeywordSet& keywords);

// The light's rectangle (viewport units when relative) as the device's scissor.
void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool relative);
void EnableLightScissor(bool enable, const RectT<int>& rect);
// The integer scissor rectangle SetLightScissorRect sets.
RectT<int> ComputeLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool relative);
