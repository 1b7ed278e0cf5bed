#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/Metal/Tests/DrawRecordRules.h"
#include "Runtime/GraphicsDevice/Metal/Tests/DrawRecordSamples.h"
#include "Runtime/GraphicsDevice/Metal/Tests/DrawRecordText.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalDrawRecords.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalDrawTestSupport.h"

// The Metal side of the draw records: a draw of the fixture's quad read back through the kit's
// observer as the engine set it up, and the comparison telling a changed record from an equal one.
namespace
{
// A change a faulty device could make to a record, and the field the comparison must name first.
struct Case
{
    const char* what;
    std::function<void(DrawRecord&)> change;
    const char* named;
};

template <size_t N>
void ExpectEachChangeNamed(const DrawRecord& original, const Case (&cases)[N])
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DrawRecord changed = original;
        c.change(changed);
        const std::string difference = FirstDrawRecordDifference(original, changed);
        EXPECT_EQ(difference.rfind(c.named, 0), 0u) << difference;
    }
}

class MetalDrawRecordTest : public MetalDrawFixture
{
protected:
    MetalProgramDirectory Programs() const
    {
        MetalProgramDirectory programs;
        for (const MetalTestProgram* made : {&m_Vertex, &m_Fragment})
        {
            const GpuProgramMetal* program = static_cast<const GpuProgramMetal*>(made->program);
            programs[program->GetFunction().get()] = {program, made->Parameters(), "Test/Quad", 1,
                                                      made == &m_Vertex ? "FOG_ON SHADOWS" : "FOG_ON"};
        }
        return programs;
    }

    // One frame: cleared, the quad under blend SrcAlpha/OneMinusSrcAlpha, depth LessEqual with
    // writes, back faces culled, moved by (2, 3, 0), in a viewport from the bottom-left corner.
    std::vector<DrawRecord> DrawFrame()
    {
        // The pass a draw names lives only while the observer is called: records are made there.
        const MetalProgramDirectory programs = Programs();
        std::vector<DrawRecord> records;
        mtl::SetMTLDrawObserver([&](const mtl::MTLDrawRecord& draw) {
            const mtl::MTLTexture* backBuffer = m_Shell.colour.mainTexture.get();
            records.push_back(
                MetalDrawRecordOf(draw, programs, [&](const mtl::MTLTexture& t) { return &t == backBuffer; }));
        });
        m_Shell.StartFrame();
        m_Device->Clear(kGfxClearColor, ColorRGBAf(0.125f, 0.25f, 0.5f, 1.0f), 1.0f, 0);
        GfxBlendState blend;
        blend.srcBlend = blend.srcBlendAlpha = 5;
        blend.dstBlend = blend.dstBlendAlpha = 10;
        GfxDepthState depth;
        depth.depthFunc = 4;
        GfxRasterState raster;
        raster.cullMode = kCullBack;
        m_Device->SetBlendState(m_Device->CreateBlendState(blend));
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        // The engine's stencil off, as every pass sets it.
        m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilState()), 0);
        m_Device->SetViewport(RectT<int>(1, 0, 6, 3));
        // A view matrix resets the world matrix: the world comes last.
        m_Device->SetViewMatrix(Matrix4x4f());
        m_Device->SetProjectionMatrix(Matrix4x4f());
        m_Device->SetWorldMatrix(MetalTestTranslation(2, 3, 0));
        Bind();
        DrawQuad();
        EndFrame();
        mtl::SetMTLDrawObserver(nullptr);
        return records;
    }
};

TEST_F(MetalDrawRecordTest, AQuadIsRecordedAsTheEngineSetItUp)
{
    const std::vector<DrawRecord> records = DrawFrame();
    ASSERT_EQ(records.size(), 1u);
    const DrawRecord& r = records[0];
    ASSERT_EQ(r.decodeFault, "");
    EXPECT_EQ(r.targetWidth, 8);
    EXPECT_EQ(r.targetHeight, 4);
    EXPECT_TRUE(r.backBuffer);
    EXPECT_TRUE(r.cleared) << "the clear became the pass's load action";
    EXPECT_FALSE(r.depthCleared) << "a colour clear";
    EXPECT_FALSE(r.stencilCleared);
    EXPECT_EQ(std::vector<float>(r.clearColor, r.clearColor + 4), (std::vector<float>{0.125f, 0.25f, 0.5f, 1.0f}));
    EXPECT_EQ(r.primitive, kPrimitiveTriangles);
    EXPECT_EQ(r.clearInPass, 0u);
    EXPECT_EQ(r.shader, "Test/Quad");
    EXPECT_EQ(r.pass, 1);
    EXPECT_EQ(r.keywords, "FOG_ON SHADOWS") << "both stages' keywords, each once";

    // The fixture's corners in index order, w 1; the colour the mesh lacks comes from the white buffer.
    const float corners[4][3] = {{0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f}, {0, 1, 0.5f}};
    std::vector<float> positions, white;
    for (int index : {0, 1, 2, 2, 3, 0})
    {
        positions.insert(positions.end(), {corners[index][0], corners[index][1], corners[index][2], 1.0f});
        white.insert(white.end(), {1.0f, 1.0f, 1.0f, 1.0f});
    }
    ASSERT_EQ(r.channels.size(), 2u);
    EXPECT_EQ(r.channels.at(kShaderChannelVertex), positions);
    EXPECT_EQ(r.channels.at(kShaderChannelColor), white);
    EXPECT_EQ(r.absentChannels, std::set<int>{kShaderChannelColor});

    EXPECT_EQ(r.properties.at("_Color"), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    // The identity projection with clip depth taken from [-1, 1] to [0, 1] (z row = half z + half
    // w), times the translation; column by column.
    const std::vector<float> mvp = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 2, 3, 0.5f, 1};
    EXPECT_EQ(r.properties.at("glstate_matrix_mvp"), mvp);
    const std::vector<float> world = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 0, 1};
    EXPECT_EQ(r.properties.at("_Object2World"), world);

    ExpectSampleBlendDepthCull(r);
    EXPECT_FALSE(r.stencil.stencilEnable) << "faces that always pass and keep every value read as no test";
    // The back buffer's rows from the top: 4 - (0 + 3) rows above the viewport; the scissor is
    // the whole target.
    EXPECT_EQ(r.viewport, RectT<int>(1, 1, 6, 3));
    EXPECT_EQ(r.scissor, RectT<int>(0, 0, 8, 4));
    DrawRecord flipped = r;
    draw_record_rules::FlipBackBufferRects(flipped);
    EXPECT_EQ(flipped.viewport, RectT<int>(1, 0, 6, 3)) << "from the bottom, as it was set";
    EXPECT_EQ(flipped.scissor, RectT<int>(0, 0, 8, 4));
}

// The record the OpenGL ES device would give of the same frame, written out from the set-up (GL's
// clip depth, the viewport from the bottom, GL's current value for the colour the mesh lacks, a
// clear after the draw as its own entry) is equal to the Metal frame's under the rules, and each
// rule left out shows the difference it names.
TEST_F(MetalDrawRecordTest, TheRulesBetweenDevicesTolerateWhatTheyNameAndNothingElse)
{
    std::vector<DrawRecord> metal = DrawFrame();
    ASSERT_EQ(metal.size(), 1u);
    DrawRecord gles = metal[0];
    gles.properties["glstate_matrix_mvp"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 0, 1};
    gles.viewport = RectT<int>(1, 0, 6, 3);
    std::vector<float>& colour = gles.channels[kShaderChannelColor];
    for (size_t v = 0; v < colour.size(); v += 4) std::copy_n(std::vector<float>{0, 0, 0, 1}.begin(), 4, colour.begin() + long(v));

    DrawRecord quad = metal[0];
    quad.shader = "Test/Clear";
    quad.pass = 1;
    std::vector<float>& quadColour = quad.channels[kShaderChannelColor];
    for (size_t v = 0; v < quadColour.size(); v += 4)
        std::copy_n(std::vector<float>{0.75f, 0.5f, 0.25f, 1}.begin(), 4, quadColour.begin() + long(v));
    metal.push_back(quad);
    DrawRecord clear;
    clear.targetWidth = 8;
    clear.targetHeight = 4;
    clear.targetFormat = metal[0].targetFormat;
    clear.backBuffer = true;
    clear.cleared = true;
    std::copy_n(metal[0].clearColor, 4, clear.clearColor);
    clear.clearInPass = 1;
    const float clearColour[4] = {0.75f, 0.5f, 0.25f, 1};
    std::copy_n(clearColour, 4, clear.clearInPassColor);
    const std::vector<DrawRecord> glesFrame = {gles, clear};

    const std::vector<DrawRecordRule> rules = DrawRecordRulesBetweenDevices("Test/Clear");
    EXPECT_EQ(FirstFrameDifference(glesFrame, metal, rules), "");
    const std::string named[] = {"glstate_matrix_mvp", "viewport", "clear in pass",
                                 "channel " + std::to_string(kShaderChannelColor)};
    ASSERT_EQ(rules.size(), std::size(named));
    for (size_t left = 0; left < rules.size(); ++left)
    {
        SCOPED_TRACE(rules[left].name);
        std::vector<DrawRecordRule> others = rules;
        others.erase(others.begin() + long(left));
        const std::string difference = FirstFrameDifference(glesFrame, metal, others);
        EXPECT_NE(difference.find("): " + named[left]), std::string::npos) << difference;
    }
    // Another clear colour, or a clear the Metal frame lacks, is not tolerated.
    std::vector<DrawRecord> otherColour = glesFrame;
    otherColour[1].clearInPassColor[0] = 0.5f;
    EXPECT_NE(FirstFrameDifference(otherColour, metal, rules).find("clear in pass"), std::string::npos);
    EXPECT_EQ(FirstFrameDifference(glesFrame, {metal[0]}, rules), "draw count: 2 / 1");
}

// The texture a fragment program samples, read back by name with its sampling, and the stencil
// test in engine codes.
TEST_F(MetalDrawRecordTest, ATexturedDrawRecordsItsTextureAndStencil)
{
    MetalTestProgram textured;
    MetalProgramLayout layout;
    layout.constantSize = 16;
    layout.values = {{"_Color", 0, 0, 4}};
    layout.textures = {{"_MainTex", 0}};
    const char text[] = "fragment half4 xlatMtlMain(constant float4& c [[buffer(0)]], texture2d<half> t [[texture(0)]], "
                        "sampler s [[sampler(0)]]) { return half4(c) * t.sample(s, float2(0.5)); }\n";
    ASSERT_TRUE(textured.Make(*m_Device, 24, text, layout)->IsSupported());
    const int32_t id = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(id, 2, kSampleTexels, sizeof kSampleTexels, 2, 2, 4, 1, 0, 0, 0);
    m_Device->SetTextureParams(id, 2, 1, 1, 0, 0.0f, false, 0, 2);

    MetalProgramDirectory programs = Programs();
    programs[static_cast<const GpuProgramMetal*>(textured.program)->GetFunction().get()] = {
        static_cast<const GpuProgramMetal*>(textured.program), textured.Parameters(), "Test/Textured", 0, ""};
    std::vector<DrawRecord> records;
    mtl::SetMTLDrawObserver([&](const mtl::MTLDrawRecord& draw) {
        records.push_back(MetalDrawRecordOf(draw, programs, [](const mtl::MTLTexture&) { return true; }));
    });
    m_Shell.StartFrame();
    SetStates();
    m_Device->SetStencilState(m_Device->CreateStencilState(SampleStencilState()), kSampleStencilRef);
    Bind(nullptr, textured.program, nullptr, textured.Parameters());
    const GfxTextureBinding binding = {id, 0, 0};
    m_Device->SetTextures(kShaderStageFragment, 1, &binding);
    DrawQuad();
    EndFrame();
    mtl::SetMTLDrawObserver(nullptr);
    m_Device->DestroyGpuProgram(textured.program);
    textured.program = nullptr;
    m_Device->DeleteTexture(id);

    ASSERT_EQ(records.size(), 1u);
    const DrawRecord& r = records[0];
    ASSERT_EQ(r.decodeFault, "");
    ASSERT_EQ(r.textures.count("_MainTex"), 1u);
    const DrawRecordTexture& t = r.textures.at("_MainTex");
    ExpectSampleTexture(t);
    EXPECT_EQ(UnreadDrawRecordTextures(r), "");

    ExpectSampleStencil(r);

    // Changed texels, sampling or stencil tell the record apart, each by its field.
    const Case cases[] = {
        {"a texel", [](DrawRecord& x) { x.textures["_MainTex"].texels[5] ^= 1; }, "_MainTex texels"},
        {"the filter", [](DrawRecord& x) { x.textures["_MainTex"].filter = 0; }, "_MainTex"},
        {"the wrap", [](DrawRecord& x) { x.textures["_MainTex"].wrapV = 0; }, "_MainTex"},
        {"a missing texture", [](DrawRecord& x) { x.textures.clear(); }, "texture"},
        {"a stencil operation", [](DrawRecord& x) { x.stencil.stencilZFailOpBack = 6; }, "stencil"},
        {"the stencil reference", [](DrawRecord& x) { x.stencilRef = 8; }, "stencil"},
    };
    ExpectEachChangeNamed(r, cases);
    DrawRecord unread = r;
    unread.textures["_MainTex"].texelsRead = false;
    unread.textures["_MainTex"].texels.clear();
    EXPECT_EQ(FirstDrawRecordDifference(r, unread), "") << "an unread texture compared by size, format and sampler";
    EXPECT_EQ(UnreadDrawRecordTextures(unread), "_MainTex");
}

// Each change a faulty device could make to a draw is told apart from the draw as it was, and named.
TEST_F(MetalDrawRecordTest, TheComparisonNamesEveryChangedField)
{
    const std::vector<DrawRecord> records = DrawFrame();
    ASSERT_EQ(records.size(), 1u);
    const DrawRecord& original = records[0];
    ASSERT_EQ(FirstDrawRecordDifference(original, original), "");
    ASSERT_EQ(FirstDrawRecordDifference(original, DrawFrame()[0]), "")
        << "a second frame records the same: its first clear is again the load action";

    const Case cases[] = {
        {"a blend factor", [](DrawRecord& r) { r.blend.dstBlend = 6; }, "blend"},
        {"a constant as a half would hold it", [](DrawRecord& r) { r.properties["_Color"][0] = HalfToFloat(0x3401); }, "_Color"},
        {"a stream offset by one vertex",
         [](DrawRecord& r) {
             std::vector<float>& p = r.channels[kShaderChannelVertex];
             p.erase(p.begin(), p.begin() + 4);
             p.insert(p.end(), {0, 0, 0, 1});
         },
         "channel 0"},
        {"a matrix beyond the tolerance", [](DrawRecord& r) { r.properties["glstate_matrix_mvp"][12] *= 1.0001f; }, "glstate_matrix_mvp"},
        {"a missing property", [](DrawRecord& r) { r.properties.erase("_Object2World"); }, "property"},
        {"the clear colour", [](DrawRecord& r) { r.clearColor[2] = 0.5f + 1.0f / 255; }, "cleared"},
        {"a loaded target", [](DrawRecord& r) { r.cleared = false; }, "cleared"},
        {"a cleared depth", [](DrawRecord& r) { r.depthCleared = true; }, "cleared"},
        {"the depth writes", [](DrawRecord& r) { r.depth.depthWrite = false; }, "depth"},
        {"the cull mode", [](DrawRecord& r) { r.cull = kCullFront; }, "cull"},
        {"a viewport one row off", [](DrawRecord& r) { r.viewport.y += 1; }, "viewport"},
        {"the target", [](DrawRecord& r) { r.backBuffer = false; }, "target"},
        {"an undecodable draw", [](DrawRecord& r) { r.decodeFault = "a pipeline of unknown programs"; }, "not decoded"},
        {"another pass", [](DrawRecord& r) { r.pass = 0; }, "program"},
        {"a keyword", [](DrawRecord& r) { r.keywords = "FOG_ON"; }, "program"},
        {"a channel the mesh gives", [](DrawRecord& r) { r.absentChannels.clear(); }, "absent channels"},
        {"a clear in place of the draw", [](DrawRecord& r) { r.clearInPass = 1; }, "clear in pass"},
    };
    ExpectEachChangeNamed(original, cases);
    // A render texture's format is compared; the back buffer's is the screen's own.
    DrawRecord texture = original;
    texture.backBuffer = false;
    DrawRecord otherFormat = texture;
    otherFormat.targetFormat = "RGBA16F";
    EXPECT_EQ(FirstDrawRecordDifference(texture, otherFormat).rfind("target", 0), 0u);
    DrawRecord screenFormat = original;
    screenFormat.targetFormat = "RGBA16F";
    EXPECT_EQ(FirstDrawRecordDifference(original, screenFormat), "");
    DrawRecord withinTolerance = original;
    withinTolerance.properties["glstate_matrix_mvp"][12] *= 1.000001f;
    EXPECT_EQ(FirstDrawRecordDifference(original, withinTolerance), "") << "matrices within 1e-5 relative";
}
// Records written as text read back exactly, whatever their fields hold; text that is not a
// record, or is cut short, is refused rather than read as one.
TEST_F(MetalDrawRecordTest, RecordsReadBackFromTheirTextExactly)
{
    DrawRecord r = DrawFrame()[0];
    r.properties["a tiny value"] = {1e-38f, -0.0f, 3.0e38f, 0.1f};
    DrawRecordTexture& t = r.textures["_Main Tex"];
    t.width = 2;
    t.height = 2;
    t.format = "RGBA8 sRGB";
    t.texels.assign(kSampleTexels, kSampleTexels + 16);
    t.texelsRead = true;
    t.filter = 2;
    t.wrapU = 3;
    r.stencil = SampleStencilState();
    r.stencilRef = kSampleStencilRef;
    r.keywords = "FOG_ON SHADOWS";
    DrawRecord clear;
    clear.clearInPass = 5;
    clear.clearInPassColor[3] = 0.5f;
    clear.decodeFault = "a clear without a colour target";

    std::stringstream text;
    WriteDrawRecord(text, r);
    WriteDrawRecord(text, clear);
    std::vector<DrawRecord> read;
    ASSERT_TRUE(ReadDrawRecords(text, read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(FirstDrawRecordDifference(r, read[0], 0.0f), "");
    EXPECT_EQ(read[0].properties, r.properties) << "every float exactly";
    EXPECT_EQ(read[0].channels, r.channels);
    EXPECT_EQ(read[0].absentChannels, r.absentChannels);
    EXPECT_EQ(read[0].textures.at("_Main Tex").texels, t.texels);
    EXPECT_EQ(read[1].clearInPass, 5u);
    EXPECT_EQ(read[1].clearInPassColor[3], 0.5f);
    EXPECT_EQ(read[1].decodeFault, clear.decodeFault);

    const std::string whole = text.str();
    const struct
    {
        const char* what;
        std::string text;
    } damaged[] = {
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"a word for a number", "8 4 one " + whole.substr(6)},
        {"a text longer than what follows", "8 4 1 1 0x0p+0 0x0p+0 0x0p+0 0x0p+0 0 0x0p+0 0x0p+0 0x0p+0 0x0p+0 99:Test"},
        {"a count beyond any record", "8 4 1 1 0x0p+0 0x0p+0 0x0p+0 0x0p+0 0 0x0p+0 0x0p+0 0x0p+0 0x0p+0 0: 0 0: 0 "
                                      "9999999999"},
    };
    for (const auto& d : damaged)
    {
        SCOPED_TRACE(d.what);
        std::stringstream in(d.text);
        EXPECT_FALSE(ReadDrawRecords(in, read));
    }
}
} // namespace
