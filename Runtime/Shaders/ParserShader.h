#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/ParserSubProgram.h"
#include "Runtime/Shaders/StateValue.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

// The parse tree of one shader text: what the runtime build turns into a runtime shader.
namespace ShaderLang
{
// Tag-name id to tag-value id, both from the tag registry.
typedef std::map<int, int> TagMap;

// A colour operand: four values, or a whole-colour property (then the components are 0/-1).
struct ParserColorValue
{
    std::string propertyName;
    StateValue rgba[4] = {{0, -1}, {0, -1}, {0, -1}, {0, -1}};
    int32_t colorPropertyId = -1;
};

enum PropertyKind
{
    kPropColor = 0,
    kPropVector = 1,
    kPropFloat = 2,
    kPropRange = 3,
    kPropTexture = 4,
};

enum PropertyFlag
{
    kPropFlagHideInInspector = 1 << 0,
    kPropFlagPerRendererData = 1 << 1,
    kPropFlagNoScaleOffset = 1 << 2,
    kPropFlagNormal = 1 << 3,
    kPropFlagHDR = 1 << 4,
    kPropFlagGamma = 1 << 5,
};

struct ParserProperty
{
    std::string name;
    std::string description;
    // Bracketed names written before the property that are not flags.
    std::vector<std::string> attributes;
    int kind = kPropColor;
    int flags = 0;
    // Colour or vector; a float in [0]; a range's value, minimum and maximum in [0..2].
    float defaultValue[4] = {0, 0, 0, 0};
    std::string defaultTextureName;
    int textureDimension = 5;
};

struct StencilGroup
{
    StateValue pass, fail, depthFail, comparison;
};

// The render state in force at a point of the text.
struct ParserShaderState
{
    std::string name;
    StateValue depthTest;
    StateValue depthWrite;
    int alphaTestFunction;
    StateValue alphaTestReference;
    StateValue shininess;
    StateValue cull;
    StateValue offsetFactor;
    StateValue offsetUnits;
    uint8_t lighting;
    StateValue alphaToMask;
    StateValue blendSource, blendDestination, blendAlphaSource, blendAlphaDestination;
    StateValue blendOperation, blendAlphaOperation;
    StateValue colorMask;
    ParserColorValue constantColor;
    ParserColorValue materialDiffuse, materialAmbient, materialSpecular, materialEmission;
    uint8_t separateSpecular;
    StencilGroup stencil, stencilFront, stencilBack;
    StateValue stencilReadMask, stencilWriteMask, stencilReference;
    StateValue fogStart, fogEnd, fogDensity;
    ParserColorValue fogColor;
    int fogMode;
    int gpuProgramId;
    int colorMaterialMode;
    VertexChannelBindings channels;
    TagMap tags;
    int lod;

    // The outermost state of a parse (looks up the fog property ids).
    static ParserShaderState Defaults();
};

enum PassKind
{
    kPassNormal = 0,
    kPassUse = 1,
    kPassGrab = 2,
};

struct ParserBasePass
{
    explicit ParserBasePass(int k) : kind(k) {}
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;
    virtual ~ParserBasePass() = default;

    int kind;
};

// One "SetTexture" of a pass. Combiner words: bits 0-7 second source, 8-15 operation, 16-23 first
// source, 24-31 scale.
struct ParserTextureStage
{
    int32_t texturePropertyId = -1;
    int32_t colorCombiner = (1 << 24) | (1 << 16);
    int32_t alphaCombiner = (1 << 24) | (5 << 16) | 4;
    ParserColorValue constantColor;
    uint8_t hasConstantColor = 0;
    uint8_t usesLightmapMatrix = 0;
};

enum
{
    kProgramSlotCount = 6
};

struct ParserPass : ParserBasePass
{
    explicit ParserPass(const ParserShaderState& s) : ParserBasePass(kPassNormal), state(s) {}
    ~ParserPass() override;

    ParserShaderState state;
    std::vector<ParserTextureStage> textureStages;
    // Slot 0 is never filled from text; 1 "vp", 2 "fp", 3 "gp", 4 "hp", 5 "dp".
    ParserProgramList programs[kProgramSlotCount];
};

struct ParserUsePass : ParserBasePass
{
    explicit ParserUsePass(std::string n) : ParserBasePass(kPassUse), name(std::move(n)) {}

    // A shader name, "/", a pass name.
    std::string name;
};

struct ParserGrabPass : ParserBasePass
{
    ParserGrabPass() : ParserBasePass(kPassGrab) {}

    std::string name;
    // Empty for the shared grab texture.
    std::string textureName;
    TagMap tags;
};

struct ParserSubShader
{
    ParserSubShader() = default;
    ParserSubShader(const ParserSubShader&) = delete;
    ParserSubShader& operator=(const ParserSubShader&) = delete;
    ~ParserSubShader();

    std::vector<ParserBasePass*> passes;
    TagMap tags;
    int lod = 0;
};

struct ParserShader
{
    ParserShader() = default;
    ParserShader(const ParserShader&) = delete;
    ParserShader& operator=(const ParserShader&) = delete;
    ~ParserShader();

    std::vector<ParserProperty> properties;
    std::vector<ParserSubShader*> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
    uint8_t fallbackOff = 0;
};
} // namespace ShaderLang
