#include "Runtime/Shaders/ShaderRuntimeBuild.h"

#include <algorithm>

#include "Runtime/Shaders/ShaderProgram.h"

#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Shaders/ProgramBuild.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderReference.h"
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

namespace ShaderLang
{
namespace
{
// Appends the named passes of the first sub-shader of the named shader; how many it appended.
int AppendUsedPasses(SubShader& into, const std::string& reference, std::vector<PPtr<Shader>>& dependencies,
                     bool baked, ShaderErrors* errors)
{
    const size_t slash = reference.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        if (errors != nullptr)
            errors->push_back({"UsePass: unable to separate shader/passname part in '" + reference + "'", -1, false});
        return 0;
    }
    Shader* source = FindShaderForReference(reference.substr(0, slash), dependencies, baked ? 1 : 0);
    if (source == nullptr || source->GetRuntimeShader() == nullptr || source->GetRuntimeShader()->subShaders.empty())
        return 0;
    const std::string passName = reference.substr(slash + 1);
    int appended = 0;
    for (Pass* pass : source->GetRuntimeShader()->subShaders[0]->passes)
    {
        if (pass->name != passName) continue;
        pass->Retain();
        into.AddPass(pass);
        ++appended;
    }
    return appended;
}

void AddDefaultProperty(ShaderPropertySheet& sheet, const ParserProperty& property)
{
    ShaderPropertyID id;
    ShaderPropertyID::Init(id, property.name.c_str());
    const int gamma = (property.flags & kPropFlagGamma) != 0 ? 1 : 0;
    const float* v = property.defaultValue;
    switch (property.kind)
    {
    case kPropColor: sheet.SetVector(id, Vector4f(v[0], v[1], v[2], v[3]), 1); break;
    case kPropVector: sheet.SetVector(id, Vector4f(v[0], v[1], v[2], v[3]), gamma); break;
    case kPropFloat:
    case kPropRange: sheet.SetFloat(id, v[0], gamma); break;
    case kPropTexture:
    {
        ShaderTextureDescription description;
        description.declaredDimension = property.textureDimension;
        if (!property.defaultTextureName.empty())
        {
            ShaderPropertyID name;
            ShaderPropertyID::Init(name, property.defaultTextureName.c_str());
            description.defaultTextureName = name.index;
        }
        sheet.GetOrCreateTextureEntry(id, &description);
        break;
    }
    default: break;
    }
}
} // namespace

SubShader* BuildSubShader(const ParserSubShader& parsed, std::vector<PPtr<Shader>>& dependencies, bool baked,
                          ShaderErrors* errors, Shader* shader)
{
    SubShader* subShader = new SubShader();
    subShader->passes.reserve(parsed.passes.size());
    for (const ParserBasePass* base : parsed.passes)
    {
        if (base->kind == kPassNormal)
        {
            if (Pass* pass = BuildPass(static_cast<const ParserPass&>(*base), shader)) subShader->AddPass(pass);
        }
        else if (base->kind == kPassUse)
        {
            const auto& use = static_cast<const ParserUsePass&>(*base);
            if (AppendUsedPasses(*subShader, use.name, dependencies, baked, errors) == 0)
            {
                delete subShader;
                return nullptr;
            }
        }
        else if (base->kind == kPassGrab)
            subShader->AddPass(BuildGrabPass(static_cast<const ParserGrabPass&>(*base)));
    }
    subShader->tags = parsed.tags;
    subShader->lod = parsed.lod;
    return subShader;
}

RuntimeShader* BuildRuntimeShader(const ParserShader& tree, std::vector<PPtr<Shader>>& dependencies, bool baked,
                                  ShaderErrors* errors, Shader* shader)
{
    if (!baked) dependencies.clear();
    RuntimeShader* runtime = new RuntimeShader();
    if (!tree.fallback.empty() && tree.fallback == tree.name)
    {
        if (errors != nullptr)
            errors->push_back({"can't fallback to the same shader name '" + tree.name + "'", 0, true});
    }
    else
        runtime->fallbackName = tree.fallback;
    runtime->customEditorName = tree.customEditor;
    runtime->dependencies = tree.dependencies;

    ShaderPropertySheet* defaults = new ShaderPropertySheet(kMemShader);
    for (const ParserProperty& property : tree.properties)
        AddDefaultProperty(*defaults, property);
    runtime->defaultProperties = defaults;

    runtime->subShaders.reserve(tree.subShaders.size());
    for (const ParserSubShader* parsed : tree.subShaders)
        if (SubShader* subShader = BuildSubShader(*parsed, dependencies, baked, errors, shader))
            runtime->subShaders.push_back(subShader);

    runtime->ApplyFallback(dependencies, baked);
    runtime->ResolveDependencies(dependencies, baked, errors);
    return runtime;
}
} // namespace ShaderLang
