#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
using namespace ShaderLang;

// The null device keeps every sub-program whatever its platform text.
const int kKeepAllRenderer = 4;

struct ParsedText
{
    std::unique_ptr<ParserShader> shader;
    ShaderErrors errors;
};

ParsedText ParseText(const std::string& text, int rendererKind = kKeepAllRenderer)
{
    ParsedText parsed;
    parsed.shader.reset(ParseShaderText(text.data(), text.size(), rendererKind, &parsed.errors));
    // Failed or not, no block state may outlive the parse.
    EXPECT_EQ(GetParserStateStackSize(), 0u);
    return parsed;
}

int Prop(const char* name)
{
    return ShaderPropertyID::GetID(name).index;
}

std::pair<float, int> SV(const StateValue& v)
{
    return {v.value, v.propertyId};
}
std::pair<float, int> Entry(float value)
{
    return {value, -1};
}
std::pair<float, int> P(const char* name)
{
    return {0.0f, Prop(name)};
}

std::vector<std::pair<float, int>> Colour(const ParserColorValue& c)
{
    std::vector<std::pair<float, int>> out;
    for (const StateValue& v : c.rgba)
        out.push_back(SV(v));
    out.push_back({0.0f, c.colorPropertyId});
    return out;
}
std::vector<std::pair<float, int>> ConstColour(float r, float g, float b, float a)
{
    return {Entry(r), Entry(g), Entry(b), Entry(a), {0.0f, -1}};
}

std::string PassText(const std::string& commands)
{
    return "Shader \"S\" { SubShader { Pass { " + commands + " } } }";
}

// The one normal pass of a text written with PassText.
const ParserPass& OnlyPass(const ParsedText& parsed)
{
    EXPECT_TRUE(parsed.shader != nullptr);
    const ParserSubShader* subShader = parsed.shader->subShaders.at(0);
    EXPECT_EQ(subShader->passes.at(0)->kind, kPassNormal);
    return *static_cast<const ParserPass*>(subShader->passes.at(0));
}

std::vector<std::string> Messages(const ShaderErrors& errors)
{
    std::vector<std::string> out;
    for (const ShaderError& e : errors)
        out.push_back(e.message + " @" + std::to_string(e.line) + (e.warning ? " w" : " e"));
    return out;
}

std::string ProgramText(const ParserProgramList& list, size_t index)
{
    const auto& data = list.at(index)->programData;
    return std::string(data.begin(), data.end());
}

TEST(ShaderLangParser, PropertiesWithAttributesAndDefaults)
{
    const ParsedText parsed = ParseText(
        "Shader \"Props\" {\n"
        "Properties {\n"
        "  [HideInInspector] [MyAttr(1, 2)] [hdr] _Color (\"Colour\", Color) = (1, 0.5, 0.25, 0.75)\n"
        "  [PerRendererData][NoScaleOffset][Normal][Gamma] _Vec (\"Vec\", Vector) = (1, 2, 3)\n"
        "  _F (\"F\", Float) = 0.5\n"
        "  [sRGB] _FV (\"FV\", Float) = (4, 5, 6)\n"
        "  _I (\"I\", Int) = -3\n"
        "  _R (\"R\", Range(0, 10)) = 2.5\n"
        "  _MainTex (\"Base\", 2D) = \"white\" { TexGen EyeLinear Matrix [_M] LightmapMode Cube }\n"
        "  _Cube (\"Env\", Cube) = \"\" {}\n"
        "  _Rect (\"R\", Rect) = \"black\"\n"
        "}\n"
        "SubShader { Pass { } }\n"
        "}\n");
    ASSERT_TRUE(parsed.shader);
    EXPECT_EQ(parsed.shader->name, "Props");
    EXPECT_EQ(GetCurrentShaderName(), "Props");

    struct Expected
    {
        const char* name;
        const char* description;
        std::vector<std::string> attributes;
        int kind;
        int flags;
        std::vector<float> value;
        const char* texture;
        int dimension;
    };
    const Expected expected[] = {
        {"_Color",
         "Colour",
         {"MyAttr(1, 2)"},
         kPropColor,
         kPropFlagHideInInspector | kPropFlagHDR,
         {1, 0.5f, 0.25f, 0.75f},
         "",
         5},
        {"_Vec",
         "Vec",
         {},
         kPropVector,
         kPropFlagPerRendererData | kPropFlagNoScaleOffset | kPropFlagNormal | kPropFlagGamma,
         {1, 2, 3, 1},
         "",
         5},
        {"_F", "F", {}, kPropFloat, 0, {0.5f, 0, 0, 0}, "", 5},
        {"_FV", "FV", {}, kPropVector, kPropFlagGamma, {4, 5, 6, 1}, "", 5},
        {"_I", "I", {}, kPropFloat, 0, {-3, 0, 0, 0}, "", 5},
        {"_R", "R", {}, kPropRange, 0, {2.5f, 0, 10, 0}, "", 5},
        {"_MainTex", "Base", {}, kPropTexture, 0, {0, 0, 0, 0}, "white", 2},
        {"_Cube", "Env", {}, kPropTexture, 0, {0, 0, 0, 0}, "", 4},
        {"_Rect", "R", {}, kPropTexture, 0, {0, 0, 0, 0}, "black", 2},
    };
    ASSERT_EQ(parsed.shader->properties.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const ParserProperty& p = parsed.shader->properties[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(p.name, e.name);
        EXPECT_EQ(p.description, e.description);
        EXPECT_EQ(p.attributes, e.attributes);
        EXPECT_EQ(p.kind, e.kind);
        EXPECT_EQ(p.flags, e.flags);
        EXPECT_EQ(std::vector<float>(p.defaultValue, p.defaultValue + 4), e.value);
        EXPECT_EQ(p.defaultTextureName, e.texture);
        EXPECT_EQ(p.textureDimension, e.dimension);
    }
    EXPECT_EQ(Messages(parsed.errors),
              (std::vector<std::string>{
                  "Fixed function TexGen used; it doesn't do anything now @9 w",
                  "Fixed function texture matrix '_M' used; they don't do anything now @9 w",
              }));
}

TEST(ShaderLangParser, ShaderItemsCategoriesAndPasses)
{
    const ParsedText parsed = ParseText("Shader \"Outer/Name\" {\n"
                                        "Category {\n"
                                        "  ZWrite Off\n"
                                        "  Tags { \"Queue\"=\"Transparent\" }\n"
                                        "  SubShader {\n"
                                        "    LOD 200\n"
                                        "    Tags { RenderType=Opaque }\n"
                                        "    Pass { Name \"first\" ZWrite On }\n"
                                        "    Cull Front\n"
                                        "    Pass { }\n"
                                        "    UsePass \"Other/SHADOWCASTER\"\n"
                                        "    GrabPass { Tags { \"LightMode\"=\"Always\" } Name \"grab\" "
                                        "\"_Grabbed\" Tags { \"LightMode\"=\"Vertex\" \"X\"=\"Y\" } }\n"
                                        "  }\n"
                                        "  Category { SubShader { Pass { } } Fallback \"Inner\" }\n"
                                        "}\n"
                                        "SubShader { GrabPass { } }\n"
                                        "Fallback \"First\"\n"
                                        "Dependency \"BaseMap\" = \"Base/Shader\"\n"
                                        "Fallback \"Diffuse\", 1\n"
                                        "CustomEditor \"MyEditor\"\n"
                                        "}\n");
    ASSERT_TRUE(parsed.shader);
    const ParserShader& s = *parsed.shader;
    EXPECT_TRUE(parsed.errors.empty());
    EXPECT_EQ(s.name, "Outer/Name");
    EXPECT_EQ(s.fallback, "Diffuse");
    EXPECT_EQ(s.fallbackOff, 0);
    EXPECT_EQ(s.customEditor, "MyEditor");
    EXPECT_EQ(s.dependencies, (std::vector<std::pair<std::string, std::string>>{{"BaseMap", "Base/Shader"}}));
    ASSERT_EQ(s.subShaders.size(), 3u);

    const int queue = GetTagId("QUEUE");
    const int lightMode = GetTagId("LIGHTMODE");
    const TagMap categoryTags = {{queue, GetTagId("Transparent")}};
    const TagMap firstTags = {{queue, GetTagId("Transparent")}, {GetTagId("RenderType"), GetTagId("Opaque")}};
    EXPECT_EQ(queue, kTagQueue);
    EXPECT_EQ(lightMode, kTagLightMode);

    const ParserSubShader& first = *s.subShaders[0];
    EXPECT_EQ(first.lod, 200);
    EXPECT_EQ(first.tags, firstTags);
    ASSERT_EQ(first.passes.size(), 4u);
    ASSERT_EQ(first.passes[0]->kind, kPassNormal);
    const ParserPass& named = *static_cast<const ParserPass*>(first.passes[0]);
    EXPECT_EQ(named.state.name, "FIRST");
    EXPECT_EQ(SV(named.state.depthWrite), Entry(1));
    EXPECT_EQ(SV(named.state.cull), Entry(2));
    EXPECT_EQ(named.state.tags, firstTags);
    EXPECT_EQ(named.state.lod, 200);
    ASSERT_EQ(first.passes[1]->kind, kPassNormal);
    const ParserPass& second = *static_cast<const ParserPass*>(first.passes[1]);
    EXPECT_EQ(second.state.name, "");
    EXPECT_EQ(SV(second.state.depthWrite), Entry(0));
    EXPECT_EQ(SV(second.state.cull), Entry(1));
    ASSERT_EQ(first.passes[2]->kind, kPassUse);
    EXPECT_EQ(static_cast<const ParserUsePass*>(first.passes[2])->name, "Other/SHADOWCASTER");
    ASSERT_EQ(first.passes[3]->kind, kPassGrab);
    const ParserGrabPass& grab = *static_cast<const ParserGrabPass*>(first.passes[3]);
    EXPECT_EQ(grab.name, "GRAB");
    EXPECT_EQ(grab.textureName, "_Grabbed");
    // The second block adds only what the pass does not hold yet.
    EXPECT_EQ(grab.tags, (TagMap{{lightMode, GetTagId("Always")}, {GetTagId("X"), GetTagId("Y")}}));

    const ParserSubShader& nested = *s.subShaders[1];
    EXPECT_EQ(nested.tags, categoryTags);
    EXPECT_EQ(SV(static_cast<const ParserPass*>(nested.passes.at(0))->state.depthWrite), Entry(0));

    const ParserSubShader& outside = *s.subShaders[2];
    EXPECT_EQ(outside.lod, 0);
    EXPECT_TRUE(outside.tags.empty());
    ASSERT_EQ(outside.passes.size(), 1u);
    const ParserGrabPass& plainGrab = *static_cast<const ParserGrabPass*>(outside.passes[0]);
    EXPECT_EQ(plainGrab.kind, kPassGrab);
    EXPECT_EQ(plainGrab.textureName, "");

    const ParsedText off = ParseText("Shader \"O\" { Fallback \"X\" Fallback Off }");
    ASSERT_TRUE(off.shader);
    EXPECT_EQ(off.shader->fallbackOff, 1);
    EXPECT_TRUE(off.shader->subShaders.empty());
}

TEST(ShaderLangParser, EveryStateCommandInOnePass)
{
    const ParsedText parsed = ParseText(PassText(
        "LOD 150.9 Name \"p\" Lighting On SeparateSpecular True AlphaToMask [_A2M] ZWrite [_ZW] ZTest "
        "Greater\n"
        "ColorMaterial AmbientAndDiffuse ColorMask RGB AlphaTest [_Cmp] [_Ref] Cull [_Cull]\n"
        "Blend SrcAlpha OneMinusSrcAlpha, One [_Dst] BlendOp RevSub, [_Op] Offset -1, [_Units] GpuProgramID "
        "7\n"
        "Color (0.1, 0.2, 0.3)\n"
        "Material { Diffuse (1, 0, 0, 1) Ambient [_Amb] Specular (0, 1, 0) Emission (0, 0, 1, 0.5) Shininess "
        "0.7 }\n"
        "Fog { Color (1, 1, 1, 1) Mode Exp2 Density 0.3 Range 1, [_End] }\n"
        "Stencil { Ref [_SRef] ReadMask 7 WriteMask 3 Comp Equal Pass Replace Fail Zero ZFail IncrWrap\n"
        "  CompFront Less PassFront Keep FailFront Invert ZFailFront DecrSat\n"
        "  CompBack [_CB] PassBack [_PB] FailBack IncrSat ZFailBack DecrWrap }\n"
        "BindChannels { Bind \"vertex\" Vertex Bind \"Color\" Color Bind \"texcoord\" TexCoord0 }\n"));
    ASSERT_TRUE(parsed.shader);
    EXPECT_TRUE(parsed.errors.empty()) << Messages(parsed.errors).at(0);
    const ParserShaderState& s = OnlyPass(parsed).state;
    EXPECT_EQ(s.lod, 150);
    EXPECT_EQ(s.name, "P");
    EXPECT_EQ(s.lighting, 1);
    EXPECT_EQ(s.separateSpecular, 1);
    EXPECT_EQ(SV(s.alphaToMask), P("_A2M"));
    EXPECT_EQ(SV(s.depthWrite), P("_ZW"));
    EXPECT_EQ(SV(s.depthTest), Entry(5));
    EXPECT_EQ(s.colorMaterialMode, 2);
    EXPECT_EQ(SV(s.colorMask), Entry(14));
    EXPECT_EQ(s.alphaTestFunction, 0);
    EXPECT_EQ(SV(s.alphaTestReference), P("_Ref"));
    EXPECT_EQ(SV(s.cull), P("_Cull"));
    EXPECT_EQ(SV(s.blendSource), Entry(5));
    EXPECT_EQ(SV(s.blendDestination), Entry(10));
    EXPECT_EQ(SV(s.blendAlphaSource), Entry(1));
    EXPECT_EQ(SV(s.blendAlphaDestination), P("_Dst"));
    EXPECT_EQ(SV(s.blendOperation), Entry(2));
    EXPECT_EQ(SV(s.blendAlphaOperation), P("_Op"));
    EXPECT_EQ(SV(s.offsetFactor), Entry(-1));
    EXPECT_EQ(SV(s.offsetUnits), P("_Units"));
    EXPECT_EQ(s.gpuProgramId, 7);
    EXPECT_EQ(Colour(s.constantColor), ConstColour(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(Colour(s.materialDiffuse), ConstColour(1, 0, 0, 1));
    EXPECT_EQ(Colour(s.materialAmbient), (std::vector<std::pair<float, int>>{
                                             Entry(0), Entry(0), Entry(0), Entry(0), {0.0f, Prop("_Amb")}}));
    EXPECT_EQ(s.materialAmbient.propertyName, "_Amb");
    EXPECT_EQ(Colour(s.materialSpecular), ConstColour(0, 1, 0, 1));
    EXPECT_EQ(Colour(s.materialEmission), ConstColour(0, 0, 1, 0.5f));
    EXPECT_EQ(SV(s.shininess), Entry(0.7f));
    EXPECT_EQ(Colour(s.fogColor), ConstColour(1, 1, 1, 1));
    EXPECT_EQ(s.fogMode, 3);
    EXPECT_EQ(SV(s.fogDensity), Entry(0.3f));
    EXPECT_EQ(SV(s.fogStart), Entry(1));
    EXPECT_EQ(SV(s.fogEnd), P("_End"));
    EXPECT_EQ(SV(s.stencilReference), P("_SRef"));
    EXPECT_EQ(SV(s.stencilReadMask), Entry(7));
    EXPECT_EQ(SV(s.stencilWriteMask), Entry(3));
    const auto group = [](const StencilGroup& g) {
        return std::vector<std::pair<float, int>>{SV(g.pass), SV(g.fail), SV(g.depthFail), SV(g.comparison)};
    };
    EXPECT_EQ(group(s.stencil), (std::vector<std::pair<float, int>>{Entry(2), Entry(1), Entry(6), Entry(3)}));
    EXPECT_EQ(group(s.stencilFront),
              (std::vector<std::pair<float, int>>{Entry(0), Entry(5), Entry(4), Entry(2)}));
    EXPECT_EQ(group(s.stencilBack),
              (std::vector<std::pair<float, int>>{P("_PB"), Entry(3), Entry(7), P("_CB")}));
    EXPECT_EQ(s.channels.channels[kVertexCompVertex], 0);
    EXPECT_EQ(s.channels.channels[kVertexCompColor], 2);
    EXPECT_EQ(s.channels.channels[kVertexCompTexCoord0], 3);
    EXPECT_EQ(s.channels.targetMask, (1u << 0) | (1u << 1) | (1u << 4));
}

// The outermost state a pass starts from when nothing changes it.
TEST(ShaderLangParser, DefaultState)
{
    const ParsedText parsed = ParseText(PassText(""));
    ASSERT_TRUE(parsed.shader);
    const ParserShaderState& s = OnlyPass(parsed).state;
    EXPECT_EQ(SV(s.depthTest), Entry(4));
    EXPECT_EQ(SV(s.depthWrite), Entry(1));
    EXPECT_EQ(SV(s.cull), Entry(2));
    EXPECT_EQ(SV(s.colorMask), Entry(15));
    EXPECT_EQ(Colour(s.constantColor), ConstColour(0, 0, 0, 1.1f));
    EXPECT_EQ(Colour(s.materialDiffuse), ConstColour(0, 0, 0, 1));
    EXPECT_EQ(SV(s.stencil.comparison), Entry(8));
    EXPECT_EQ(SV(s.stencilReadMask), Entry(255));
    EXPECT_EQ(SV(s.fogStart), P("tovra_FogStart"));
    EXPECT_EQ(SV(s.fogEnd), P("tovra_FogEnd"));
    EXPECT_EQ(SV(s.fogDensity), P("tovra_FogDensity"));
    EXPECT_EQ(Colour(s.fogColor),
              (std::vector<std::pair<float, int>>{
                  Entry(0), Entry(0), Entry(0), Entry(0), {0.0f, Prop("tovra_FogColor")}}));
    EXPECT_EQ(s.fogMode, -1);
    EXPECT_EQ(s.gpuProgramId, -1);
    EXPECT_EQ(s.channels.targetMask, 0u);
    EXPECT_EQ(OnlyPass(parsed).textureStages.size(), 0u);
}

TEST(ShaderLangParser, StateCommandForms)
{
    typedef StateValue ParserShaderState::*Field;
    const struct
    {
        const char* commands;
        Field field;
        std::pair<float, int> expected;
    } cases[] = {
        {"ZTest Off", &ParserShaderState::depthTest, Entry(0)},
        {"ZTest Off ZTest On", &ParserShaderState::depthTest, Entry(4)},
        {"ZTest [_ZT]", &ParserShaderState::depthTest, P("_ZT")},
        {"Cull Off", &ParserShaderState::cull, Entry(0)},
        {"Cull Back", &ParserShaderState::cull, Entry(2)},
        {"ColorMask 0", &ParserShaderState::colorMask, Entry(0)},
        {"ColorMask Off", &ParserShaderState::colorMask, Entry(0)},
        {"ColorMask A", &ParserShaderState::colorMask, Entry(1)},
        {"ColorMask [_Mask]", &ParserShaderState::colorMask, P("_Mask")},
        {"ZWrite Off", &ParserShaderState::depthWrite, Entry(0)},
        {"AlphaToMask On", &ParserShaderState::alphaToMask, Entry(1)},
        {"AlphaTest Greater 0.5", &ParserShaderState::alphaTestReference, Entry(0.5f)},
        {"AlphaTest On 0.25", &ParserShaderState::alphaTestReference, Entry(0.25f)},
        {"Blend SrcAlpha OneMinusSrcAlpha", &ParserShaderState::blendAlphaDestination, Entry(10)},
        {"Blend One One Blend Off", &ParserShaderState::blendSource, Entry(1)},
        {"Blend One One Blend Off", &ParserShaderState::blendAlphaDestination, Entry(0)},
        {"Blend [_Src] [_Dst]", &ParserShaderState::blendAlphaSource, P("_Src")},
        {"Blend ConstantColor OneMinusConstantAlpha", &ParserShaderState::blendDestination, Entry(0)},
        {"BlendOp Max", &ParserShaderState::blendAlphaOperation, Entry(4)},
        {"Offset 1, 2", &ParserShaderState::offsetUnits, Entry(2)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.commands);
        const ParsedText parsed = ParseText(PassText(c.commands));
        ASSERT_TRUE(parsed.shader);
        EXPECT_EQ(SV(OnlyPass(parsed).state.*c.field), c.expected);
    }

    const struct
    {
        const char* commands;
        int alphaTestFunction;
    } alphaTests[] = {
        {"AlphaTest Greater 0.5", 5}, {"AlphaTest On 0.25", 4}, {"AlphaTest Less 1 AlphaTest Off", 0}};
    for (const auto& c : alphaTests)
    {
        SCOPED_TRACE(c.commands);
        const ParsedText parsed = ParseText(PassText(c.commands));
        ASSERT_TRUE(parsed.shader);
        EXPECT_EQ(OnlyPass(parsed).state.alphaTestFunction, c.alphaTestFunction);
    }

    const ParsedText whole = ParseText(PassText("Color [_Tint]"));
    ASSERT_TRUE(whole.shader);
    EXPECT_EQ(
        Colour(OnlyPass(whole).state.constantColor),
        (std::vector<std::pair<float, int>>{Entry(0), Entry(0), Entry(0), Entry(0), {0.0f, Prop("_Tint")}}));
    EXPECT_EQ(OnlyPass(whole).state.constantColor.propertyName, "_Tint");
}

TEST(ShaderLangParser, InheritanceThroughCategorySubShaderAndPass)
{
    const ParsedText parsed =
        ParseText("Shader \"I\" {\n"
                  "Category { ZWrite Off Tags { \"LightMode\"=\"ForwardBase\" \"A\"=\"1\" }\n"
                  "  SubShader { Cull Front Tags { \"LightMode\"=\"Deferred\" \"B\"=\"2\" }\n"
                  "    Pass { ZWrite On Tags { \"LightMode\"=\"Vertex\" \"C\"=\"3\" \"C\"=\"4\" } }\n"
                  "    Material { Diffuse (1, 1, 1, 1) } Fog { Mode Linear } Stencil { Ref 5 }\n"
                  "    Pass { } }\n"
                  "  SubShader { Pass { Cull Off } } }\n"
                  "SubShader { Pass { } } }\n");
    ASSERT_TRUE(parsed.shader);
    const ParserShader& s = *parsed.shader;
    ASSERT_EQ(s.subShaders.size(), 3u);
    const auto pass = [&](size_t subShader, size_t index) -> const ParserShaderState&
    { return static_cast<const ParserPass*>(s.subShaders[subShader]->passes.at(index))->state; };
    const int lightMode = GetTagId("LightMode");
    const int forwardBase = GetTagId("ForwardBase");

    // Pass commands change that pass only; the first tag value on the way in wins.
    EXPECT_EQ(SV(pass(0, 0).depthWrite), Entry(1));
    EXPECT_EQ(SV(pass(0, 0).cull), Entry(1));
    EXPECT_EQ(pass(0, 0).tags, (TagMap{{lightMode, forwardBase},
                                       {GetTagId("A"), GetTagId("1")},
                                       {GetTagId("B"), GetTagId("2")},
                                       {GetTagId("C"), GetTagId("4")}}));
    // Sub-shader commands between passes reach the later pass; the blocks copy back their own fields.
    EXPECT_EQ(SV(pass(0, 1).depthWrite), Entry(0));
    EXPECT_EQ(SV(pass(0, 1).cull), Entry(1));
    EXPECT_EQ(Colour(pass(0, 1).materialDiffuse), ConstColour(1, 1, 1, 1));
    EXPECT_EQ(pass(0, 1).fogMode, 1);
    EXPECT_EQ(SV(pass(0, 1).stencilReference), Entry(5));
    EXPECT_EQ(SV(pass(0, 1).stencilReadMask), Entry(255));
    EXPECT_EQ(pass(0, 1).tags.count(GetTagId("C")), 0u);
    EXPECT_EQ(Colour(pass(0, 0).materialDiffuse), ConstColour(0, 0, 0, 1));
    EXPECT_EQ(s.subShaders[0]->tags.at(lightMode), forwardBase);

    // The category reaches its next sub-shader, and nothing outside it.
    EXPECT_EQ(SV(pass(1, 0).depthWrite), Entry(0));
    EXPECT_EQ(SV(pass(1, 0).cull), Entry(0));
    EXPECT_EQ(pass(1, 0).fogMode, -1);
    EXPECT_EQ(SV(pass(2, 0).depthWrite), Entry(1));
    EXPECT_TRUE(pass(2, 0).tags.empty());
}

TEST(ShaderLangParser, TextureStagesAndCombiners)
{
    const int defaultColour = (1 << 24) | (1 << 16);
    const int defaultAlpha = (1 << 24) | (5 << 16) | 4;
    const auto enc = [](int first, int operation, int second, int scale)
    { return (scale << 24) | (first << 16) | (operation << 8) | second; };
    const struct
    {
        const char* stage;
        int colour;
        int alpha;
        const char* warning;
    } cases[] = {
        {"", defaultColour, defaultAlpha, nullptr},
        {"{ }", defaultColour, defaultAlpha, nullptr},
        {"{ Combine texture * primary Double }", enc(1, 1, 3, 2), enc(1, 1, 3, 2), nullptr},
        {"{ Combine previous + texture, texture alpha }", enc(0, 2, 1, 1), enc(5, 0, 4, 1), nullptr},
        {"{ Combine texture - previous Quad }", enc(1, 4, 0, 4), enc(1, 4, 0, 4), nullptr},
        {"{ Combine texture lerp(texture alpha) previous }", enc(1, 0x85, 0, 1), enc(1, 0x85, 0, 1), nullptr},
        {"{ Combine one - texture * primary + constant }", enc(9, 0xA3, 2, 1), enc(9, 0xA3, 2, 1), nullptr},
        {"{ Combine texture +- previous }", enc(1, 2, 0, 1), enc(1, 2, 0, 1),
         "Support for SetTexture combiner +- has been removed"},
        {"{ Combine texture dot3 previous }", enc(1, 2, 0, 1), enc(1, 2, 0, 1),
         "Support for SetTexture combiner dot3 has been removed"},
        {"{ Combine texture dot3rgba previous }", enc(1, 2, 0, 1), enc(1, 2, 0, 1),
         "Support for SetTexture combiner dot3rgba has been removed"},
        {"{ Combine texture * primary +- constant }", enc(1, 0xA3, 2, 1), enc(1, 0xA3, 2, 1),
         "Support for SetTexture combiner *+- has been removed"},
        {"{ Combine texture * primary - constant }", enc(1, 0xA3, 2, 1), enc(1, 0xA3, 2, 1),
         "Support for SetTexture combiner *- has been removed"},
        {"{ Matrix [_Other] }", defaultColour, defaultAlpha,
         "Fixed function texture matrix '_Other' used; they don't do anything now"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stage);
        const ParsedText parsed = ParseText(PassText(std::string("SetTexture [_MainTex] ") + c.stage));
        ASSERT_TRUE(parsed.shader);
        const ParserTextureStage& stage = OnlyPass(parsed).textureStages.at(0);
        EXPECT_EQ(stage.texturePropertyId, Prop("_MainTex"));
        EXPECT_EQ(stage.colorCombiner, c.colour);
        EXPECT_EQ(stage.alphaCombiner, c.alpha);
        if (c.warning == nullptr)
            EXPECT_TRUE(parsed.errors.empty());
        else
            EXPECT_EQ(Messages(parsed.errors), std::vector<std::string>{std::string(c.warning) + " @1 w"});
    }

    const ParsedText two = ParseText(PassText("ZWrite Off SetTexture [_A] { ConstantColor (1, 0, 0, 1) "
                                              "Matrix [tovra_LightmapMatrix] } SetTexture [_B]"));
    ASSERT_TRUE(two.shader);
    EXPECT_TRUE(two.errors.empty());
    const ParserPass& pass = OnlyPass(two);
    ASSERT_EQ(pass.textureStages.size(), 2u);
    EXPECT_EQ(pass.textureStages[0].hasConstantColor, 1);
    EXPECT_EQ(Colour(pass.textureStages[0].constantColor), ConstColour(1, 0, 0, 1));
    EXPECT_EQ(pass.textureStages[0].usesLightmapMatrix, 1);
    EXPECT_EQ(pass.textureStages[1].texturePropertyId, Prop("_B"));
    EXPECT_EQ(pass.textureStages[1].hasConstantColor, 0);
}

TEST(ShaderLangParser, ProgramBlocksBuildSubPrograms)
{
    const ParsedText parsed = ParseText(PassText(
        "Program \"vp\" {\n"
        "SubProgram \"gles3 \" {\n"
        "Keywords { \"FOG_EXP\" \"SPOT\" }\n"
        "Bind \"vertex\" Vertex\n"
        "Bind \"texcoord\" TexCoord0\n"
        "\"void main() {}\"\n"
        "Float 0 [_F]\n"
        "Vector 1 [_V]\n"
        "Vector 2 [_V2] 2\n"
        "ScalarInt 3 [_SI] ScalarBool 3 [_SB] ScalarHalf 3 [_SH] ScalarShort 3 [_SS]\n"
        "VectorInt 3 [_VI] 2 VectorBool 3 [_VB] 3 VectorShort 3 [_VS] 4\n"
        "Matrix 4 [_M]\n"
        "MatrixHalf 5 [_MH] 3\n"
        "Matrix 6 [_M2] 2\n"
        "ConstBuffer \"CB\" 40\n"
        "VectorHalf 6 [_VH] 3\n"
        "MatrixHalf 7 [_MH2]\n"
        "BindCB \"CB\" 1\n"
        "SetBuffer 7 [_Buf]\n"
        "GpuProgramIndex 12\n"
        "SetTexture 0 [_MainTex] 2D 1\n"
        "SetTexture 2 [_Third] 3D\n"
        "SetTexture [_Other] Cube\n"
        "}\n"
        "SubProgram { \"first\" \"second\" }\n"
        "}\n"
        "Program \"fp\" { } Program \"gp\" { } Program \"hp\" { } Program \"dp\" { SubProgram { } }\n"));
    ASSERT_TRUE(parsed.shader);
    EXPECT_TRUE(parsed.errors.empty()) << Messages(parsed.errors).at(0);
    const ParserPass& pass = OnlyPass(parsed);
    const ParserProgramList& vp = pass.programs[1];
    ASSERT_EQ(vp.size(), 2u);
    const ParserSubProgram& p = *vp[0];
    EXPECT_EQ(ProgramText(vp, 0), "void main() {}");
    EXPECT_EQ(ProgramText(vp, 1), "second");
    EXPECT_EQ(p.blobIndex, 12);
    EXPECT_TRUE(p.keywords.IsEnabled(GetShaderKeywordIndex("FOG_EXP")));
    EXPECT_TRUE(p.keywords.IsEnabled(GetShaderKeywordIndex("SPOT")));
    EXPECT_EQ(p.bindings.channels[kVertexCompVertex], 0);
    EXPECT_EQ(p.bindings.channels[kVertexCompTexCoord0], 3);

    const auto values = [](const std::vector<ParserSubProgram::ValueParameter>& list)
    {
        std::vector<std::string> out;
        for (const auto& v : list)
            out.push_back(v.name + ":" + std::to_string(v.type) + ":" + std::to_string(v.index) + ":" +
                          std::to_string(v.count));
        return out;
    };
    const auto matrices = [](const std::vector<ParserSubProgram::MatrixParameter>& list)
    {
        std::vector<std::string> out;
        for (const auto& m : list)
            out.push_back(m.name + ":" + std::to_string(m.type) + ":" + std::to_string(m.index) + ":" +
                          std::to_string(m.rows));
        return out;
    };
    EXPECT_EQ(values(p.valueParams),
              (std::vector<std::string>{"_F:0:0:1", "_V:0:1:4", "_V2:0:2:2", "_SI:1:3:1", "_SB:2:3:1",
                                        "_SH:3:3:1", "_SS:4:3:1", "_VI:1:3:2", "_VB:2:3:3", "_VS:4:3:4"}));
    EXPECT_EQ(matrices(p.matrixParams), (std::vector<std::string>{"_M:0:4:4", "_MH:3:5:3", "_M2:0:6:2"}));
    ASSERT_EQ(p.constantBuffers.size(), 1u);
    EXPECT_EQ(p.constantBuffers[0].name, "CB");
    EXPECT_EQ(p.constantBuffers[0].size, 40);
    EXPECT_EQ(values(p.constantBuffers[0].valueParams), std::vector<std::string>{"_VH:3:6:3"});
    EXPECT_EQ(matrices(p.constantBuffers[0].matrixParams), std::vector<std::string>{"_MH2:3:7:4"});
    ASSERT_EQ(p.constantBufferBindings.size(), 1u);
    EXPECT_EQ(p.constantBufferBindings[0].bindIndex, 1);
    ASSERT_EQ(p.bufferParams.size(), 1u);
    EXPECT_EQ(p.bufferParams[0].name, "_Buf");
    EXPECT_EQ(p.bufferParams[0].index, 7);
    std::vector<std::string> textures;
    for (const auto& t : p.textureParams)
        textures.push_back(t.name + ":" + std::to_string(t.textureIndex) + ":" +
                           std::to_string(t.samplerIndex) + ":" + std::to_string(t.dimension));
    EXPECT_EQ(textures, (std::vector<std::string>{"_MainTex:0:1:2", "_Third:2:2:3", "_Other:2:2:4"}));

    EXPECT_TRUE(pass.programs[0].empty());
    EXPECT_TRUE(pass.programs[2].empty());
    EXPECT_EQ(pass.programs[5].size(), 1u);
}

TEST(ShaderLangParser, ProgramSlotsAndPlatformFilter)
{
    // The OpenGL device kind keeps only sub-programs for "opengl".
    const ParsedText filtered = ParseText(PassText("Program \"fp\" { SubProgram \"d3d9 \" { \"a\" Float 0 "
                                                   "[_X] } SubProgram \"opengl \" { \"b\" } }"),
                                          0);
    ASSERT_TRUE(filtered.shader);
    ASSERT_EQ(OnlyPass(filtered).programs[2].size(), 1u);
    EXPECT_EQ(ProgramText(OnlyPass(filtered).programs[2], 0), "b");

    // Duplicate and unknown types are errors that let the grammar finish.
    const ParsedText duplicate = ParseText(PassText("Program \"vp\" { SubProgram { \"a\" } }\n"
                                                    "Program \"vp\" { SubProgram { \"b\" } }\n"
                                                    "Program \"VP\" { SubProgram { \"c\" } }"));
    ASSERT_TRUE(duplicate.shader);
    EXPECT_EQ(Messages(duplicate.errors),
              (std::vector<std::string>{"Shader program of type 'vp' already exists @2 e",
                                        "Shader program had errors @3 e"}));
    ASSERT_EQ(OnlyPass(duplicate).programs[1].size(), 1u);
    EXPECT_EQ(ProgramText(OnlyPass(duplicate).programs[1], 0), "b");

    // A program written before a pass is dropped when the pass starts; each pass starts empty.
    const ParsedText outside =
        ParseText("Shader \"S\" { SubShader { Program \"vp\" { SubProgram { \"a\" } }\n"
                  "Pass { Program \"vp\" { SubProgram { \"b\" } } } Pass { Program \"vp\" { } } } }");
    ASSERT_TRUE(outside.shader);
    EXPECT_TRUE(outside.errors.empty());
    const auto& passes = outside.shader->subShaders.at(0)->passes;
    ASSERT_EQ(static_cast<const ParserPass*>(passes.at(0))->programs[1].size(), 1u);
    EXPECT_EQ(ProgramText(static_cast<const ParserPass*>(passes[0])->programs[1], 0), "b");
    EXPECT_TRUE(static_cast<const ParserPass*>(passes.at(1))->programs[1].empty());
}

TEST(ShaderLangParser, BindChannelsPairs)
{
    const ParsedText parsed =
        ParseText(PassText("BindChannels { Bind \"Normal\" Normal Bind \"normal\" TexCoord0 Bind \"tangent\" "
                           "Attr3 Bind \"bogus\" TexCoord1 }"));
    ASSERT_TRUE(parsed.shader);
    EXPECT_EQ(Messages(parsed.errors), (std::vector<std::string>{"Invalid channel binding (1 to 4) @0 e",
                                                                 "Invalid channel binding (-1 to 5) @0 e"}));
    const VertexChannelBindings& b = OnlyPass(parsed).state.channels;
    EXPECT_EQ(b.channels[kVertexCompNormal], 1);
    EXPECT_EQ(b.channels[kVertexCompTexCoord0], -1);
    EXPECT_EQ(b.channels[kVertexCompAttrib0 + 3], 7);
    EXPECT_EQ(b.channels[kVertexCompTexCoord0 + 1], -1);
}

TEST(ShaderLangParser, SyntaxErrorsReportTheirLine)
{
    const struct
    {
        const char* name;
        std::string text;
        int line;
    } cases[] = {
        {"sub-shader without pass", "Shader \"a\" {\nSubShader {\n}\n}", 3},
        {"command after the last pass", "Shader \"a\" {\nSubShader { Pass { }\nZWrite Off\n}\n}", 4},
        {"tags after SetTexture", "Shader \"a\" {\nSubShader { Pass { SetTexture [_A]\nTags { } } } }", 3},
        {"properties after a sub-shader", "Shader \"a\" { SubShader { Pass { } }\n\nProperties { } }", 3},
        {"token after the shader", "Shader \"a\" { }\n// fine\n/* fine */ x", 3},
        {"tag name against string", "Shader \"a\" { SubShader { Tags {\nA=\"B\" } Pass { } } }", 2},
        {"other command in a material block",
         "Shader \"a\" { SubShader { Pass { Material {\nZWrite Off } } } }", 2},
        {"other command in a fog block",
         "Shader \"a\" { SubShader { Pass { Fog { Mode Off\n\nZWrite Off } } } }", 3},
        {"unknown character", "Shader \"a\" { SubShader { Pass { ZWrite Off; } } }", 1},
        {"non-ASCII byte", "Shader \"a\" {\n\xC3\xA9 }", 2},
        {"ColorMask On", "Shader \"a\" { SubShader { Pass { ColorMask On } } }", 1},
        {"unclosed blocks", "Shader \"a\" { Category { SubShader { Pass { Stencil {\n", 2},
        {"empty text", "", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ParsedText parsed = ParseText(c.text);
        EXPECT_EQ(parsed.shader, nullptr);
        EXPECT_EQ(Messages(parsed.errors),
                  std::vector<std::string>{"Parse error: syntax error @" + std::to_string(c.line) + " e"});
    }
}

TEST(ShaderLangParser, ScannerMessagesReachTheList)
{
    // The line break that ends a directive is not counted.
    const ParsedText directives = ParseText("#warning careful\nShader \"a\" {\n#error broken\n}");
    ASSERT_TRUE(directives.shader);
    EXPECT_EQ(Messages(directives.errors), (std::vector<std::string>{"careful @1 w", "broken @2 e"}));

    // The comment error ends the token stream; a complete shader before it still parses.
    const ParsedText comment = ParseText("Shader \"a\" { } /* open");
    ASSERT_TRUE(comment.shader);
    EXPECT_EQ(Messages(comment.errors),
              std::vector<std::string>{"Parse error: Block comment not closed (EOF in comment) @1 e"});

    const ParsedText mark = ParseText("\xEF\xBB\xBFShader \"bom\" { }");
    ASSERT_TRUE(mark.shader);
    EXPECT_EQ(mark.shader->name, "bom");
}

// A broken scanner fails the parse with its own message only.
TEST(ShaderLangParser, BrokenScannerFailsTheParse)
{
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader(
        ParseShaderText("Shader", static_cast<size_t>(INT_MAX), kKeepAllRenderer, &errors));
    EXPECT_EQ(shader, nullptr);
    EXPECT_EQ(Messages(errors), std::vector<std::string>{"Parse error: bad buffer in yy_scan_bytes() @1 e"});
    EXPECT_EQ(GetParserStateStackSize(), 0u);
}

TEST(ShaderLangParser, DeepNestingExhaustsTheStacks)
{
    std::string text = "Shader \"deep\" { ";
    for (int i = 0; i < 4000; ++i)
        text += "Category { ";
    const ParsedText parsed = ParseText(text);
    EXPECT_EQ(parsed.shader, nullptr);
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_EQ(parsed.errors[0].message, "Parse error: memory exhausted");

    // Nesting below the limit parses.
    std::string fine = "Shader \"deep\" { ";
    for (int i = 0; i < 500; ++i)
        fine += "Category { ";
    fine += "SubShader { Pass { } }" + std::string(501, '}');
    const ParsedText parsedFine = ParseText(fine);
    ASSERT_TRUE(parsedFine.shader);
    EXPECT_EQ(parsedFine.shader->subShaders.size(), 1u);
}

// Token texts longer than the temporary block overflow; a failed parse must give every one back.
TEST(ShaderLangParser, FailedParseReturnsEveryTokenText)
{
    const std::string big(40 * 1024, 'x');
    // The shader name and the program type stay on the parser's stack until the error.
    const std::string text = "Shader \"" + big + "\" { SubShader { Pass { Program \"" + big +
                             "\" { SubProgram { \"" + big + "\" Float 0 [" + std::string(33 * 1024, 'n') +
                             "] Tags";
    BaseAllocator* shaderAllocator = GetAllocatorRegistry().GetAllocator(kMemShader);
    ASSERT_NE(shaderAllocator, nullptr);
    ParseText(text);
    const size_t before = shaderAllocator->GetAllocatedMemorySize();
    const ParsedText parsed = ParseText(text);
    EXPECT_EQ(parsed.shader, nullptr);
    EXPECT_EQ(shaderAllocator->GetAllocatedMemorySize(), before);
}

// After a syntax error inside nested blocks, the next parse starts from the defaults.
TEST(ShaderLangParser, CleanParseAfterMidPassError)
{
    const ParsedText broken =
        ParseText("Shader \"broken\" { Category { ZWrite Off SubShader { Cull Front Pass { ZTest Greater "
                  "Tags { \"Q\"=\"R\" } "
                  "Program \"vp\" { SubProgram { \"a\" Float 0 [_X] } } Stencil { Ref 3 ; } } } } }");
    EXPECT_EQ(broken.shader, nullptr);
    ASSERT_EQ(broken.errors.size(), 1u);

    const ParsedText clean = ParseText(PassText(""));
    ASSERT_TRUE(clean.shader);
    EXPECT_TRUE(clean.errors.empty());
    EXPECT_EQ(clean.shader->name, "S");
    EXPECT_EQ(GetCurrentShaderName(), "S");
    const ParserPass& pass = OnlyPass(clean);
    EXPECT_EQ(SV(pass.state.depthWrite), Entry(1));
    EXPECT_EQ(SV(pass.state.cull), Entry(2));
    EXPECT_EQ(SV(pass.state.depthTest), Entry(4));
    EXPECT_EQ(SV(pass.state.stencilReference), Entry(0));
    EXPECT_TRUE(pass.state.tags.empty());
    for (const ParserProgramList& list : pass.programs)
        EXPECT_TRUE(list.empty());
}
} // namespace
