// Applying a pass to the device for a draw: variant choice with its failure handling, program
// binding with the property values, the device states of the state key, and grab passes.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/MurmurHash.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GpuProgram.h"
#include "Runtime/GraphicsDevice/GpuProgramParameters.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderSubShader.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

namespace ShaderLang
{
namespace
{
constexpr int kMaxVariantAttempts = 10;
constexpr int kVertexSlot = 1;
constexpr int kFragmentSlot = 2;

// The device stage of a program slot ("vp", "fp", "gp", "hp", "dp"); slot 0 has none.
int StageOfSlot(int slot)
{
    static const int kStages[kProgramSlotCount] = {-1,
                                                   kShaderStageVertex,
                                                   kShaderStageFragment,
                                                   kShaderStageGeometry,
                                                   kShaderStageHull,
                                                   kShaderStageDomain};
    return kStages[slot];
}

int StencilReferenceToInt(float value)
{
    if (!(value >= float(INT32_MIN))) return INT32_MIN;
    if (value >= float(INT32_MAX)) return INT32_MAX;
    return int(value);
}

void AppendFailedSet(dynamic_array<ShaderKeywordSet>& list, const ShaderKeywordSet& set)
{
    for (const ShaderKeywordSet& known : list)
        if (known == set) return;
    list.push_back(set);
}

// The error shader's first pass of its active sub-shader; null before the error shader exists.
Pass* ErrorShaderPass()
{
    RuntimeShader* error = Shader::GetErrorRuntimeShader();
    if (error == nullptr || error->subShaders.empty()) return nullptr;
    const size_t active =
        size_t(error->activeSubShader) < error->subShaders.size() ? size_t(error->activeSubShader) : 0;
    SubShader* subShader = error->subShaders[active];
    return subShader->passes.empty() ? nullptr : subShader->passes[0];
}

// One value stream per stage, rebuilt every draw on the main thread.
GpuProgramValueBuffer s_StageValues[kShaderStageCount];

GpuProgramValueBuffer& StageValues(int stage)
{
    return s_StageValues[stage];
}

// The streams' memory is the engine's: it goes back at engine clean-up, not at process exit.
void ReleaseStageValues(void*)
{
    for (GpuProgramValueBuffer& buffer : s_StageValues)
        buffer.clear_dealloc();
}

InitCleanupRegistrar s_StageValuesRegistrar(nullptr, ReleaseStageValues);
} // namespace

void PassState::SelectVariants(Shader* shader, ProgramVariant* variants[kProgramSlotCount],
                               const PassRenderContext& context)
{
    const ShaderKeywordSet& requested = context.keywords;
    int attempts = 0;
    bool failed = false;
    bool giveUp = false;
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        variants[slot] = nullptr;
        if (programs[slot] == nullptr) continue;
        ShaderKeywordSet matched;
        int status = Program::kStatusOK;
        ProgramVariant* variant = programs[slot]->FindVariant(requested, matched, status);
        if (status == Program::kStatusFailed)
        {
            for (Program* program : programs)
            {
                if (program == nullptr) continue;
                program->RememberFailedKeywords(requested);
                program->RememberFailedKeywords(matched);
            }
            for (int i = 0; i < kProgramSlotCount; ++i)
                variants[i] = nullptr;
            failed = true;
            if (++attempts < kMaxVariantAttempts)
                slot = -1;
            else
                giveUp = true;
            continue;
        }
        variants[slot] = variant;
    }

    if (failed)
    {
        for (Program* program : programs)
            if (program != nullptr)
                for (const ShaderKeywordSet& set : program->GetFailedKeywordSets())
                    AppendFailedSet(failedKeywordSets, set);
        PruneFailedVariants();
    }

    // A GLSL program is linked whole from the vertex slot: a fragment one alone draws nothing.
    const ProgramVariant* fragment = variants[kFragmentSlot];
    const bool glslWithoutVertex = variants[kVertexSlot] == nullptr && fragment != nullptr &&
                                   fragment->gpuProgram != nullptr &&
                                   fragment->gpuProgram->GetImplementation() == kGpuProgramImplementationGLSL;
    if (!(failed && broken) && !giveUp && !glslWithoutVertex) return;

    Pass* errorPass = ErrorShaderPass();
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        variants[slot] = nullptr;
        Program* program = errorPass != nullptr ? errorPass->state.programs[slot] : nullptr;
        if (program == nullptr || program->GetVariantCount() == 0) continue;
        variants[slot] = program->GetVariant(0);
        variants[slot]->EnsureGpuProgram();
    }
    if (failed)
        Shader::QueueVariantFailureCleanup(shader);
    else
        Shader::QueueReplaceWithErrorShader(shader);
}

const ChannelAssigns* PassState::Apply(int stateKey, const ShaderPropertySheet* material,
                                       const PassRenderContext& context, Shader* shader)
{
    ProgramVariant* variants[kProgramSlotCount];
    SelectVariants(shader, variants, context);

    GfxDevice& device = GetGfxDevice();
    GpuProgram* gpuPrograms[kShaderStageCount] = {};
    const GpuProgramParameters* parameters[kShaderStageCount] = {};
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        const int stage = StageOfSlot(slot);
        if (stage < 0 || variants[slot] == nullptr) continue;
        gpuPrograms[stage] = variants[slot]->gpuProgram;
        parameters[stage] = variants[slot]->output.FindParameters();
    }
    const GpuProgramPropertySources sources{material, &context.properties};
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
    {
        const uint8_t* values[kShaderStageCount] = {};
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            GpuProgramParameters* stageParameters = const_cast<GpuProgramParameters*>(parameters[stage]);
            if (stageParameters == nullptr) continue;
            GpuProgramValueBuffer& buffer = StageValues(stage);
            buffer.clear();
            stageParameters->PrepareValues(sources, buffer);
            values[stage] = buffer.data();
        }
        threadable->SetShadersThreadable(gpuPrograms, parameters, values);
    }
    else
    {
        device.SetShadersMainThread(gpuPrograms, parameters, sources);
    }

    int key = stateKey;
    if (needsPerDrawKey)
    {
        key = HashPropertyValues(material, &context.properties);
        CreateDeviceStates(key, material, &context.properties);
    }
    const PassDeviceStates* states = FindDeviceStates(key);
    if (states != nullptr)
    {
        device.SetBlendState(states->blend);
        device.SetDepthState(states->depth);
        device.SetRasterState(states->raster);
    }
    const float reference =
        stencilReference.propertyId == -1
            ? stencilReference.value
            : LookupShaderFloat(material, &context.properties, stencilReference.propertyId);
    const int stencilRef = StencilReferenceToInt(reference);
    if (context.stencilEnabled && states != nullptr)
        device.SetStencilState(states->stencil, stencilRef);
    else
        device.SetStencilReferenceOnly(stencilRef);

    ProgramVariant* vertex = variants[kVertexSlot];
    return vertex != nullptr ? vertex->output.FindChannelAssigns() : nullptr;
}

const ChannelAssigns* Pass::ApplyPass(int stateKey, const ShaderPropertySheet* material,
                                      PassRenderContext& context, Shader* shader)
{
    switch (kind)
    {
    case kPassNormal:
        return state.Apply(stateKey, material, context, shader);
    case kPassGrab:
        ApplyGrab(context);
        return nullptr;
    default:
        return nullptr;
    }
}

uint32_t Pass::ComputeVariantHash(const ShaderKeywordSet& keywords, const ShaderPropertySheet* material,
                                  const ShaderPropertySheet* global)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    const uint32_t identity = uint32_t(reinterpret_cast<uintptr_t>(this));
    const auto append = [&](const void* data, size_t size)
    {
        const size_t at = bytes.size();
        bytes.resize_uninitialized(at + size, dynamic_array<uint8_t>::kGrowDouble);
        std::memcpy(bytes.data() + at, data, size);
    };
    append(&identity, sizeof(identity));
    append(keywords.words, sizeof(keywords.words));
    const GpuProgramPropertySources sources{material, global};
    GpuProgramValueBuffer values(kMemTempAlloc);
    for (Program* program : state.programs)
    {
        if (program == nullptr) continue;
        ShaderKeywordSet matched;
        int status = Program::kStatusOK;
        ProgramVariant* variant = program->FindVariant(keywords, matched, status);
        GpuProgramParameters* parameters = variant != nullptr ? variant->output.FindParameters() : nullptr;
        if (parameters == nullptr) continue;
        values.clear();
        parameters->PrepareValues(sources, values);
        append(values.data(), values.size());
    }
    return MurmurHash2(bytes.data(), int(bytes.size()), 0x9747B28C);
}
} // namespace ShaderLang

namespace
{
// Held by instance ID: the pool may destroy a texture behind our back.
struct NamedGrabTexture
{
    int name;
    int textureInstanceID;
};

int s_DefaultGrabTexture = 0;
std::vector<NamedGrabTexture> s_NamedGrabTextures;

RenderTexture* ResolveGrabTexture(int instanceID)
{
    return instanceID != 0 ? dynamic_cast<RenderTexture*>(PPtrToObject(instanceID)) : nullptr;
}

int RoundToInt(float value)
{
    return int(std::floor(value + 0.5f));
}

// Copies the camera's whole target into the texture.
void FillGrabTexture(RenderTexture& texture, const Camera& camera)
{
    const Vector2f size = camera.GetRenderTargetSize();
    const float x = 0.0f, y = 0.0f;
    const int left = RoundToInt(x);
    const int bottom = RoundToInt(y);
    const int width = int(x + size.x + 0.5f) - left;
    const int height = int(y + size.y + 0.5f) - bottom;
    texture.GrabPixels(left, bottom, width, height);
    texture.CorrectVerticalTexelSize(false);
}
} // namespace

void ShaderLang::Pass::ApplyGrab(PassRenderContext& context)
{
    RenderManager* manager = GetRenderManager();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    RenderBufferManager* pool = GetRenderBufferManager();
    if (camera == nullptr || pool == nullptr) return;

    int width, height;
    if (RenderTexture* active = RenderTexture::GetActive(0))
    {
        width = active->GetWidth();
        height = active->GetHeight();
    }
    else
    {
        const Vector2f size = camera->GetRenderTargetSize();
        width = RoundToInt(size.x);
        height = RoundToInt(size.y);
    }
    const int colorFormat = camera->GetHDR() ? 9 : 7;
    const auto take = [&]() -> RenderTexture*
    {
        RenderTexture* texture =
            pool->GetTempBuffer(width, height, 2, colorFormat, 0, kTempBufferReadWriteDefault, 1);
        if (texture != nullptr) texture->SetName("GrabPass Temp");
        return texture;
    };

    RenderTexture* texture = nullptr;
    if (grabTextureName == -1)
    {
        if (RenderTexture* previous = ResolveGrabTexture(s_DefaultGrabTexture))
            pool->ReleaseTempBuffer(previous);
        s_DefaultGrabTexture = 0;
        texture = take();
        if (texture == nullptr) return;
        s_DefaultGrabTexture = texture->GetInstanceID();
        FillGrabTexture(*texture, *camera);
    }
    else
    {
        for (const NamedGrabTexture& grabbed : s_NamedGrabTextures)
            if (grabbed.name == grabTextureName) texture = ResolveGrabTexture(grabbed.textureInstanceID);
        if (texture == nullptr)
        {
            texture = take();
            if (texture == nullptr) return;
            s_NamedGrabTextures.push_back({grabTextureName, texture->GetInstanceID()});
            FillGrabTexture(*texture, *camera);
        }
    }
    texture->SetFilterMode(1);
    static const ShaderPropertyID kGrabTexture = ShaderPropertyID::GetID("_GrabTexture");
    texture->SetTextureProperty(context.properties,
                                grabTextureName == -1 ? kGrabTexture : ShaderPropertyID{grabTextureName});
}

void ReleaseGrabTextures()
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool != nullptr)
    {
        if (RenderTexture* texture = ResolveGrabTexture(s_DefaultGrabTexture))
            pool->ReleaseTempBuffer(texture);
        for (const NamedGrabTexture& grabbed : s_NamedGrabTextures)
            if (RenderTexture* texture = ResolveGrabTexture(grabbed.textureInstanceID))
                pool->ReleaseTempBuffer(texture);
    }
    ForgetGrabTextures();
}

void ForgetGrabTextures()
{
    // Forgotten so that the next default grab does not hand it back a second time.
    s_DefaultGrabTexture = 0;
    s_NamedGrabTextures.clear();
}

void ResetGrabTextures()
{
    s_DefaultGrabTexture = 0;
    s_NamedGrabTextures.clear();
    s_NamedGrabTextures.shrink_to_fit();
}
