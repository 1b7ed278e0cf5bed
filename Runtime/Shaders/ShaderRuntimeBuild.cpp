#include "Runtime/Shaders/ShaderRuntimeBuild.h"

#include <algorithm>

#include "Runtime/Shaders/ShaderProgram.h"

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Serialize/ShaderPropertyID.h"
#include "Runtime/Shaders/ProgramBuild.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace ShaderLang
{
namespace
{
// A property reference carries no constant.
StateValue Copy(const StateValue& v)
{
    return {v.propertyId == -1 ? v.value : 0.0f, v.propertyId};
}

bool IsConstantOne(const StateValue& v)
{
    return v.propertyId == -1 && v.value == 1.0f;
}

void CopyGroup(StateValue* into, const StencilGroup& group)
{
    into[0] = Copy(group.comparison);
    into[1] = Copy(group.pass);
    into[2] = Copy(group.fail);
    into[3] = Copy(group.depthFail);
}
} // namespace

void BuildPassState(PassState& state, const ParserShaderState& parsed, std::vector<int>& stateProperties)
{
    state.rasterValues[kRasterCull] = Copy(parsed.cull);
    state.rasterValues[kRasterDepthBias] = Copy(parsed.offsetUnits);
    state.rasterValues[kRasterSlopeDepthBias] = Copy(parsed.offsetFactor);
    // The shadow casters' customary "Offset 1, 1" is dropped: the caster's own bias replaces it.
    const auto lightMode = parsed.tags.find(kTagLightMode);
    if (IsConstantOne(parsed.offsetUnits) && IsConstantOne(parsed.offsetFactor) &&
        lightMode != parsed.tags.end() && lightMode->second == kTagShadowCaster)
    {
        state.rasterValues[kRasterDepthBias] = ConstantStateValue(0);
        state.rasterValues[kRasterSlopeDepthBias] = ConstantStateValue(0);
    }

    state.blendValues[kBlendSource] = Copy(parsed.blendSource);
    state.blendValues[kBlendDestination] = Copy(parsed.blendDestination);
    state.blendValues[kBlendAlphaSource] = Copy(parsed.blendAlphaSource);
    state.blendValues[kBlendAlphaDestination] = Copy(parsed.blendAlphaDestination);
    state.blendValues[kBlendOperation] = Copy(parsed.blendOperation);
    state.blendValues[kBlendAlphaOperation] = Copy(parsed.blendAlphaOperation);
    state.blendValues[kBlendColorMask] = Copy(parsed.colorMask);
    state.blendValues[kBlendAlphaToMask] = Copy(parsed.alphaToMask);

    state.depthValues[kDepthWrite] = Copy(parsed.depthWrite);
    state.depthValues[kDepthTest] = Copy(parsed.depthTest);

    state.stencilReference = Copy(parsed.stencilReference);
    const int referenceId = parsed.stencilReference.propertyId;
    if (referenceId >= 0 && uint32_t(referenceId) < ShaderPropertyID::kBuiltinVector)
        SortedIntSetInsert(stateProperties, referenceId);

    state.stencilValues[kStencilReadMask] = Copy(parsed.stencilReadMask);
    state.stencilValues[kStencilWriteMask] = Copy(parsed.stencilWriteMask);
    CopyGroup(state.stencilValues + kStencilGroups, parsed.stencil);
    CopyGroup(state.stencilValues + kStencilGroups + kStencilGroupSize, parsed.stencilFront);
    CopyGroup(state.stencilValues + kStencilGroups + 2 * kStencilGroupSize, parsed.stencilBack);

    state.gpuProgramId = parsed.gpuProgramId;

    // The constant states exist before the first draw.
    const PassRenderContext* context = GetPassRenderContext();
    const ShaderPropertySheet* global = context != nullptr ? &context->properties : nullptr;
    state.CreateDeviceStates(0, global, global);
}

Pass* BuildPass(const ParserPass& parsed, SubProgramBlobSource* shader)
{
    const auto lightMode = parsed.state.tags.find(kTagLightMode);
    if (!GetGraphicsCaps().supportsRenderPath3 && lightMode != parsed.state.tags.end() &&
        lightMode->second == GetTagId("Deferred"))
        return nullptr;
    Pass* pass = new Pass(kPassNormal);
    BuildPassState(pass->state, parsed.state, pass->programPropertyIds);
    pass->tags = parsed.state.tags;
    // Fixed-function lighting without a light mode is vertex lighting.
    if (parsed.state.lighting != 0 && pass->tags.count(kTagLightMode) == 0)
        pass->tags[kTagLightMode] = kTagVertex;
    pass->name = parsed.state.name;
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        if (parsed.programs[slot].empty()) continue;
        Program* program = BuildProgram(parsed.programs[slot], slot, parsed.state.gpuProgramId,
                                        &pass->state.stateProperties, shader);
        pass->state.AddProgram(slot, program);
        program->Release();
    }
    pass->state.PruneFailedVariants();
    return pass;
}

Pass* BuildGrabPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(kPassGrab);
    pass->name = parsed.name;
    pass->tags = parsed.tags;
    if (!parsed.textureName.empty())
    {
        ShaderPropertyID id;
        ShaderPropertyID::Init(id, parsed.textureName.c_str());
        pass->grabTextureName = id.index;
    }
    return pass;
}
} // namespace ShaderLang
