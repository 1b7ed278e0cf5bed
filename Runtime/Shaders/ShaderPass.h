#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Shaders/ParserShader.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

class ChannelAssigns;
class Shader;
class ShaderPropertySheet;
struct PassRenderContext;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;

namespace ShaderLang
{
class Program;
class ProgramVariant;

// The device's state objects for one state key (values resolved against one pair of sheets).
struct PassDeviceStates
{
    int key;
    const DeviceBlendState* blend;
    const DeviceDepthState* depth;
    const DeviceRasterState* raster;
    const DeviceStencilState* stencil;
};

enum LightMode
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrepassBase,
    kLightModePrepassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeDeferred,
    kLightModeMeta,
    kLightModeCount
};

// Render paths, also the bits of a sub-shader's path mask; bit 5 is "no path".
enum RenderPath
{
    kPathVertexLit = 0,
    kPathVertexLitLightmaps = 1,
    kPathForward = 2,
    kPathPrepass = 3,
    kPathDeferred = 4,
    kPathCount = 5,
    kPathNone = 5
};

int GetLightModePathBit(int lightMode);

enum
{
    kBlendValueCount = 8,
    kDepthValueCount = 2,
    kRasterValueCount = 3,
    kStencilValueCount = 14
};

// Index of each render-state value in its group.
enum PassStateValue
{
    kBlendSource = 0,
    kBlendDestination,
    kBlendAlphaSource,
    kBlendAlphaDestination,
    kBlendOperation,
    kBlendAlphaOperation,
    kBlendColorMask,
    kBlendAlphaToMask,

    kDepthWrite = 0,
    kDepthTest,

    kRasterCull = 0,
    kRasterDepthBias,
    kRasterSlopeDepthBias,

    // Then three groups of four (compare, pass, fail, depth-fail): generic, front, back.
    kStencilReadMask = 0,
    kStencilWriteMask,
    kStencilGroups,
    kStencilGroupSize = 4,
};

// The programs and render state of a normal pass.
struct PassState
{
    PassState() = default;
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;
    ~PassState();

    // A program with variants is kept (one more reference); one without marks the pass broken.
    void AddProgram(int slot, Program* program);
    // Drops the variants of the failed sets from every program.
    void PruneFailedVariants();
    bool HasShadowVariants() const;
    // The properties the render-state values name, into the pass's list and (when missing) the
    // shader's; a property the defaults lack as a float makes the pass key its states per draw.
    void CollectStateProperties(const ShaderPropertySheet& defaults, std::vector<int>& shaderStateProperties);
    // Not broken, and the blend of the first device states is within the device's capabilities.
    bool IsSupportedByCaps() const;
    // Resolves the values against the sheets and makes the device's states for the key, once.
    void CreateDeviceStates(int key, const ShaderPropertySheet* material, const ShaderPropertySheet* global);
    // The device-state key of a draw: 0 without state properties, else a hash of their values.
    int HashPropertyValues(const ShaderPropertySheet* material, const ShaderPropertySheet* global) const;
    // The states of the key, else the first (made at load); null before any.
    const PassDeviceStates* FindDeviceStates(int key) const;
    // The variant of every slot for the context's keywords. Variants that fail to create are
    // remembered and the choice is made again (ten times at most); a pass left unable to draw
    // draws with the error shader's first pass and queues its shader's repair for the next frame.
    void SelectVariants(Shader* shader, ProgramVariant* variants[kProgramSlotCount],
                        const PassRenderContext& context);
    // Binds the variants with their values and sets the blend, depth, raster and stencil states;
    // the vertex variant's channel assignments, or null without a vertex variant.
    const ChannelAssigns* Apply(int stateKey, const ShaderPropertySheet* material, const PassRenderContext& context,
                                Shader* shader);

    std::vector<PassDeviceStates> deviceStates;
    StateValue stencilReference = {0, -1};
    Program* programs[kProgramSlotCount] = {};
    dynamic_array<ShaderKeywordSet> failedKeywordSets;
    bool broken = false;
    // Properties that the values below refer to.
    std::vector<int> stateProperties;
    bool needsPerDrawKey = false;
    StateValue blendValues[kBlendValueCount] = {};
    StateValue depthValues[kDepthValueCount] = {};
    StateValue rasterValues[kRasterValueCount] = {};
    StateValue stencilValues[kStencilValueCount] = {};
    int lightMode = kLightModeAlways;
    int gpuProgramId = -1;
};

// One draw setup of a sub-shader: a normal pass, a use-pass placeholder or a grab pass. Shared
// by the sub-shaders that hold it (fallback copies, use-passes) through its count.
class Pass
{
public:
    explicit Pass(int kind) : kind(kind) {}
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++refCount; }
    // The last release destroys the pass.
    void Release();

    // Light mode and the soft-vegetation requirement from the tags.
    void ParseTags();
    // Whether the pass can run on the device; says on the console why a normal pass cannot.
    bool IsSupported() const;
    // Sets the pass up on the device for the next draw: a normal pass binds its programs and
    // states, a grab pass copies the current target into its texture; a use-pass placeholder does
    // nothing. The vertex channel assignments of a normal pass, else null.
    const ChannelAssigns* ApplyPass(int stateKey, const ShaderPropertySheet* material, PassRenderContext& context,
                                    Shader* shader);
    // Tells when the programs or their values for the keywords change: the pass's identity, the
    // keywords and every found variant's resolved values, hashed.
    uint32_t ComputeVariantHash(const ShaderKeywordSet& keywords, const ShaderPropertySheet* material,
                                const ShaderPropertySheet* global);

    PassState state;
    std::string name;
    int kind;
    int refCount = 1;
    int needsSoftVegetation = 0;
    TagMap tags;
    // Property id of a grab pass's texture; -1 for the shared "_GrabTexture".
    int grabTextureName = -1;
    // Sorted: the properties the programs and the stencil reference use.
    std::vector<int> programPropertyIds;

private:
    ~Pass() = default;
    void ApplyGrab(PassRenderContext& context);
};
} // namespace ShaderLang

// Returns the grab passes' textures to the temporary pool (a camera has finished rendering).
void ReleaseGrabTextures();
// Forgets them without returning them: at shut-down the pool deletes its textures itself.
void ForgetGrabTextures();
// Engine shut-down: forgets the grab textures without returning them.
void ResetGrabTextures();
