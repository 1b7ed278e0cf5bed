#include "Runtime/Shaders/ShaderPass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxStateDescriptions.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace ShaderLang
{
namespace
{
const char* const kLightModeNames[kLightModeCount] = {
    "ALWAYS",      "VERTEX",       "VERTEXLM",     "VERTEXLMRGBM",    "FORWARDBASE", "FORWARDADD",
    "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED",    "META"};
const int kLightModePathBits[kLightModeCount] = {kPathNone,
                                                 kPathVertexLit,
                                                 kPathVertexLitLightmaps,
                                                 kPathVertexLitLightmaps,
                                                 kPathForward,
                                                 kPathForward,
                                                 kPathPrepass,
                                                 kPathPrepass,
                                                 kPathNone,
                                                 kPathNone,
                                                 kPathDeferred,
                                                 kPathNone};

// Property values are outside data: out-of-range and NaN values clamp instead of converting
// with undefined results.
int ClampToInt(float value, int low, int high)
{
    if (!(value >= float(low))) return low;
    if (value >= float(high)) return high;
    return int(value);
}

int ToInt(float value)
{
    return ClampToInt(value, INT32_MIN, INT32_MAX);
}

// A stencil group differs from compare always and keep for all operations.
bool IsStencilGroupSet(const StateValue* group)
{
    for (int i = 0; i < kStencilGroupSize; ++i)
        if (group[i].propertyId != -1 || group[i].value != (i == 0 ? 8.0f : 0.0f)) return true;
    return false;
}
} // namespace

int GetLightModePathBit(int lightMode)
{
    return lightMode >= 0 && lightMode < kLightModeCount ? kLightModePathBits[lightMode] : kPathNone;
}

PassState::~PassState()
{
    for (Program*& program : programs)
    {
        if (program != nullptr) program->Release();
        program = nullptr;
    }
}

void PassState::AddProgram(int slot, Program* program)
{
    if (program == nullptr || !program->HasVariants())
    {
        broken = true;
        return;
    }
    program->AddRef();
    if (programs[slot] != nullptr) programs[slot]->Release();
    programs[slot] = program;
    for (const ShaderKeywordSet& set : program->GetFailedKeywordSets())
        failedKeywordSets.push_back(set);
    program->UpdateShadowFlag();
}

void PassState::PruneFailedVariants()
{
    if (failedKeywordSets.empty()) return;
    for (Program* program : programs)
    {
        if (program == nullptr) continue;
        program->RemoveFailedVariants(failedKeywordSets);
        if (!program->HasVariants()) broken = true;
    }
}

bool PassState::HasShadowVariants() const
{
    for (const Program* program : programs)
        if (program != nullptr && program->IsShadowReceiver()) return true;
    return false;
}

void PassState::CreateDeviceStates(int key, const ShaderPropertySheet* material,
                                   const ShaderPropertySheet* global)
{
    for (const PassDeviceStates& states : deviceStates)
        if (states.key == key) return;
    const auto resolve = [&](const StateValue& v)
    { return v.propertyId == -1 ? v.value : LookupShaderFloat(material, global, v.propertyId); };

    GfxBlendState blend;
    blend.srcBlend = uint8_t(ClampToInt(resolve(blendValues[kBlendSource]), 0, 10));
    blend.dstBlend = uint8_t(ClampToInt(resolve(blendValues[kBlendDestination]), 0, 10));
    blend.srcBlendAlpha = uint8_t(ClampToInt(resolve(blendValues[kBlendAlphaSource]), 0, 10));
    blend.dstBlendAlpha = uint8_t(ClampToInt(resolve(blendValues[kBlendAlphaDestination]), 0, 10));
    blend.blendOp = uint8_t(ClampToInt(resolve(blendValues[kBlendOperation]), 0, 35));
    blend.blendOpAlpha = uint8_t(ClampToInt(resolve(blendValues[kBlendAlphaOperation]), 0, 35));
    blend.renderTargetWriteMask = uint32_t(ClampToInt(resolve(blendValues[kBlendColorMask]), 0, 15));
    blend.alphaToMask = resolve(blendValues[kBlendAlphaToMask]) != 0.0f;

    GfxDepthState depth;
    depth.depthWrite = resolve(depthValues[kDepthWrite]) != 0.0f;
    depth.depthFunc = uint8_t(ClampToInt(resolve(depthValues[kDepthTest]), 0, 8));

    GfxRasterState raster;
    raster.cullMode = ClampToInt(resolve(rasterValues[kRasterCull]), 0, 2);
    raster.depthBias = ToInt(resolve(rasterValues[kRasterDepthBias]));
    raster.slopeScaledDepthBias = resolve(rasterValues[kRasterSlopeDepthBias]);

    GfxStencilState stencil;
    stencil.readMask = uint8_t(uint32_t(ToInt(resolve(stencilValues[kStencilReadMask]))));
    stencil.writeMask = uint8_t(uint32_t(ToInt(resolve(stencilValues[kStencilWriteMask]))));
    const StateValue* generic = stencilValues + kStencilGroups;
    const StateValue* front = generic + kStencilGroupSize;
    const StateValue* back = front + kStencilGroupSize;
    // The generic group serves the faces the cull mode leaves visible.
    if (IsStencilGroupSet(generic))
    {
        if (raster.cullMode != 1) front = generic;
        if (raster.cullMode != 2) back = generic;
    }
    const auto apply =
        [&](const StateValue* group, uint8_t& compare, uint8_t& pass, uint8_t& fail, uint8_t& depthFail)
    {
        if (!IsStencilGroupSet(group)) return;
        compare = uint8_t(ClampToInt(resolve(group[0]), 0, 8));
        pass = uint8_t(ClampToInt(resolve(group[1]), 0, 7));
        fail = uint8_t(ClampToInt(resolve(group[2]), 0, 7));
        depthFail = uint8_t(ClampToInt(resolve(group[3]), 0, 7));
        stencil.stencilEnable = true;
    };
    apply(front, stencil.stencilFuncFront, stencil.stencilPassOpFront, stencil.stencilFailOpFront,
          stencil.stencilZFailOpFront);
    apply(back, stencil.stencilFuncBack, stencil.stencilPassOpBack, stencil.stencilFailOpBack,
          stencil.stencilZFailOpBack);

    GfxDevice& device = GetGfxDevice();
    PassDeviceStates states;
    states.key = key;
    states.blend = device.CreateBlendState(blend);
    states.depth = device.CreateDepthState(depth);
    states.raster = device.CreateRasterState(raster);
    states.stencil = device.CreateStencilState(stencil);
    deviceStates.push_back(states);
}

const PassDeviceStates* PassState::FindDeviceStates(int key) const
{
    for (const PassDeviceStates& states : deviceStates)
        if (states.key == key) return &states;
    return deviceStates.empty() ? nullptr : &deviceStates[0];
}

void PassState::CollectStateProperties(const ShaderPropertySheet& defaults,
                                       std::vector<int>& shaderStateProperties)
{
    stateProperties.clear();
    const StateValue* const values[] = {
        &blendValues[kBlendSource],          &blendValues[kBlendDestination],
        &blendValues[kBlendAlphaSource],     &blendValues[kBlendAlphaDestination],
        &blendValues[kBlendColorMask],       &blendValues[kBlendAlphaToMask],
        &blendValues[kBlendOperation],       &blendValues[kBlendAlphaOperation],
        &depthValues[kDepthWrite],           &depthValues[kDepthTest],
        &rasterValues[kRasterCull],          &rasterValues[kRasterDepthBias],
        &rasterValues[kRasterSlopeDepthBias]};
    const auto collect = [&](const StateValue& v)
    {
        if (v.propertyId == -1 || uint32_t(v.propertyId) >= ShaderPropertyID::kBuiltinVector) return;
        if (std::find(stateProperties.begin(), stateProperties.end(), v.propertyId) == stateProperties.end())
            stateProperties.push_back(v.propertyId);
        if (defaults.FindPropertyOffset(ShaderPropertyID{v.propertyId}, kShaderPropFloat) < 0)
            needsPerDrawKey = true;
    };
    for (const StateValue* v : values)
        collect(*v);
    for (const StateValue& v : stencilValues)
        collect(v);
    for (const int id : stateProperties)
        if (std::find(shaderStateProperties.begin(), shaderStateProperties.end(), id) ==
            shaderStateProperties.end())
            shaderStateProperties.push_back(id);
}

bool PassState::IsSupportedByCaps() const
{
    if (broken) return false;
    if (deviceStates.empty()) return true;
    const GfxBlendState& blend = deviceStates[0].blend->sourceState;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Every device here takes source and destination colours as factors of either side (core
    // since OpenGL ES 2); none has logical operations (OpenGL ES lacks them).
    if ((blend.srcBlend != blend.srcBlendAlpha || blend.dstBlend != blend.dstBlendAlpha ||
         blend.blendOp != blend.blendOpAlpha) &&
        !caps.hasSeparateBlend)
        return false;
    for (const int op : {int(blend.blendOp), int(blend.blendOpAlpha)})
    {
        if ((op == 1 || op == 2) && !caps.hasBlendSubtract) return false;
        if ((op == 3 || op == 4) && !caps.hasBlendMinMax) return false;
    }
    if (blend.blendOp >= 5 && blend.blendOp <= 20) return false;
    if (blend.blendOp >= 21 && (!caps.hasAdvancedBlend || blend.blendOpAlpha != blend.blendOp)) return false;
    if (blend.blendOpAlpha >= 21 && blend.blendOpAlpha != blend.blendOp) return false;
    return true;
}

bool Pass::IsSupported() const
{
    if (kind == kPassUse) return false;
    if (kind == kPassGrab)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        return caps.hasRenderToTexture && caps.maxMRTs > 0;
    }
    const char* missing = state.programs[1] == nullptr   ? "vertex"
                          : state.programs[2] == nullptr ? "fragment"
                                                         : nullptr;
    if (missing != nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Pass '%s' has no %s shader\n", GetCurrentShaderName().c_str(),
                      name.c_str(), missing);
        return false;
    }
    return state.IsSupportedByCaps();
}

void Pass::Release()
{
    if (--refCount == 0) delete this;
}

void Pass::ParseTags()
{
    state.lightMode = kLightModeAlways;
    const auto lightMode = tags.find(kTagLightMode);
    if (lightMode != tags.end())
    {
        const char* value = GetTagName(lightMode->second);
        int found = -1;
        for (int i = 0; i < kLightModeCount && found < 0; ++i)
            if (CompareCaseInsensitive(value, kLightModeNames[i]) == 0) found = i;
        if (found < 0) ErrorString(std::string("Invalid lightMode: ") + value);
        state.lightMode = found < 0 ? kLightModeAlways : found;
    }
    needsSoftVegetation = 0;
    const auto options = tags.find(kTagRequireOptions);
    if (options != tags.end())
    {
        std::string upper = GetTagName(options->second);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        needsSoftVegetation = upper.find("SOFTVEGETATION") != std::string::npos;
    }
}
} // namespace ShaderLang
