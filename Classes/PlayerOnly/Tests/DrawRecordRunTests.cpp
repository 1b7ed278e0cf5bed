#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Kits/Metal/MTLDrawObserver.h"
#include "Kits/Metal/MetalValidation.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/GraphicsDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevice/Metal/MetalDeviceState.h"
#include "Runtime/GraphicsDevice/Metal/Tests/DrawRecordRules.h"
#include "Runtime/GraphicsDevice/Metal/Tests/DrawRecordText.h"
#include "Runtime/GraphicsDevice/Metal/Tests/GLESDrawTap.h"
#include "Runtime/GraphicsDevice/Metal/Tests/MetalDrawRecords.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Math/HalfFloat.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "tools/sample_bundle_writer/LitSceneLayout.h"

// The lit sample scene's first two frames drawn once on the OpenGL ES 3 device over Mesa, read
// back from the driver by the draw tap, and once on the Metal device over the kit, read through
// its draw observer: under the rules by which the two devices differ, the same draws in the same
// order with equal records, and no misuse reported by the kit.
namespace
{
const int kFrames = 2;

// Where a run leaves a frame's records: beside the bundle the run was given.
std::string RecordsPath(const std::string& bundle, const char* device, int frame)
{
    return JoinPath(bundle, std::string("../draws-") + device + "-" + std::to_string(frame) + ".txt");
}

struct NamedVariant
{
    std::string shader;
    int pass = -1;
    std::string keywords;
    const GpuProgramParameters* parameters = nullptr;
};

// Every GPU program the loaded shaders' variants have made, by the shader, its pass in the
// sub-shader and the variant's keywords (a pass shared by sub-shaders under its first).
std::map<const GpuProgram*, NamedVariant> LoadedVariants()
{
    std::map<const GpuProgram*, NamedVariant> found;
    dynamic_array<Object*> shaders;
    Object::CollectObjectsOfClass(Shader::kClassID, shaders, 0);
    for (Object* object : shaders)
    {
        const Shader& shader = *static_cast<const Shader*>(object);
        const ShaderLang::RuntimeShader* runtime = shader.GetRuntimeShader();
        if (runtime == nullptr) continue;
        for (const ShaderLang::SubShader* sub : runtime->subShaders)
            for (size_t pass = 0; pass < sub->passes.size(); ++pass)
                for (const ShaderLang::Program* program : sub->passes[pass]->state.programs)
                    for (int v = 0; program != nullptr && v < program->GetVariantCount(); ++v)
                    {
                        const ShaderLang::ProgramVariant& variant = *program->GetVariant(v);
                        if (variant.gpuProgram != nullptr)
                            found.emplace(variant.gpuProgram,
                                          NamedVariant{shader.GetName(), int(pass), KeywordSetToString(variant.keywords),
                                                       variant.output.FindParameters()});
                    }
    }
    return found;
}

std::vector<DrawRecord> gFrame;

void WriteFrame(const char* device, int frame)
{
    std::ofstream out(RecordsPath(std::getenv(kPlayerBundleVariable), device, frame));
    for (const DrawRecord& r : gFrame) WriteDrawRecord(out, r);
    gFrame.clear();
    if (!out) CheckLine("records of frame %d not written", frame);
}

// The shader of the rendering core's clearing quad, when the bundle has it (looked up without the
// error a missing resource logs).
void ReportClearShader()
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    const Object* clear = resources != nullptr ? resources->FindResource(Shader::kClassID, "Internal-Clear.shader") : nullptr;
    CheckLine("clear shader '%s'", clear != nullptr ? static_cast<const Shader*>(clear)->GetName() : "");
}

// The OpenGL ES side: the player's device takes the tap's lookup.
std::unique_ptr<GLESDrawTap> gTap;
// The programs seen this frame by their GL name.
std::map<GLuint, NamedVariant> gGLPrograms;

void TapTheGLESDevice()
{
    // The back buffer is the framebuffer the device draws the screen into (the display surface's).
    gTap = std::make_unique<GLESDrawTap>([](GLuint framebuffer) {
        auto* device = dynamic_cast<GfxDeviceGLES*>(&GetGfxDevice());
        return device != nullptr && GLint(framebuffer) == device->GetFramebuffer().GetDefaultFramebufferName();
    });
    gTap->nameProgram = [](GLuint name, DrawRecord& record) {
        // Variants make their programs at first use: a name not seen yet has the directory read again.
        if (gGLPrograms.count(name) == 0)
            for (const auto& [program, variant] : LoadedVariants())
                if (const auto* gles = dynamic_cast<const GlslGpuProgramGLES*>(program))
                    gGLPrograms[GLuint(gles->GetGLProgram())] = variant;
        const auto found = gGLPrograms.find(name);
        if (found == gGLPrograms.end())
        {
            record.decodeFault = "a GL program of no loaded shader";
            return;
        }
        record.shader = found->second.shader;
        record.pass = found->second.pass;
        record.keywords = found->second.keywords;
    };
    SetFactoryGLProcLookup(&GLESDrawTap::Lookup());
}

bool WriteGLESFrame(int frame)
{
    if (frame == 1) ReportClearShader();
    gFrame = std::move(gTap->records);
    gTap->records.clear();
    gGLPrograms.clear();
    WriteFrame("gles", frame);
    if (frame < kFrames) return false;
    SetFactoryGLProcLookup(nullptr);
    return true;
}

const PlayerCheckRegistrar gGLESCheck({"gles-draw-records", &TapTheGLESDevice, &WriteGLESFrame});

// The Metal side: the kit's observer, called as each frame's command buffer executes at its commit.
// The programs seen this frame by their function.
MetalProgramDirectory gMetalPrograms;

void ObserveTheMetalDevice()
{
    mtl::SetMTLDrawObserver([](const mtl::MTLDrawRecord& draw) {
        // The shell's copy of the frame onto the drawable is the present, which OpenGL ES makes
        // without the device.
        // A draw without a pipeline is recorded as one that cannot be decoded.
        const mtl::MTLRenderPipelineDescriptor* pipeline =
            draw.pipeline != nullptr ? &draw.pipeline->descriptor() : nullptr;
        if (pipeline != nullptr && pipeline->label == "Final Blit") return;
        if (pipeline != nullptr && (gMetalPrograms.count(pipeline->vertexFunction.get()) == 0 ||
                                    gMetalPrograms.count(pipeline->fragmentFunction.get()) == 0))
            for (const auto& [program, variant] : LoadedVariants())
                if (const auto* metal = dynamic_cast<const GpuProgramMetal*>(program))
                    gMetalPrograms[metal->GetFunction().get()] = {metal, variant.parameters, variant.shader,
                                                                  variant.pass, variant.keywords};
        const mtl::MTLTexture* backBuffer = GetMetalDeviceState().backBufferColor.mainTexture.get();
        gFrame.push_back(
            MetalDrawRecordOf(draw, gMetalPrograms, [&](const mtl::MTLTexture& t) { return &t == backBuffer; }));
    });
}

bool WriteMetalFrame(int frame)
{
    if (frame == 1) ReportClearShader();
    WriteFrame("metal", frame);
    gMetalPrograms.clear();
    if (frame < kFrames) return false;
    mtl::SetMTLDrawObserver(nullptr);
    const std::vector<std::string> misuse = mtl::MetalMisuseReports();
    CheckLine("metal validation: %zu %s", misuse.size(), misuse.empty() ? "" : misuse.front().c_str());
    return true;
}

const PlayerCheckRegistrar gMetalCheck({"metal-draw-records", &ObserveTheMetalDevice, &WriteMetalFrame});

std::vector<DrawRecord> ReadFrame(const std::string& path)
{
    std::ifstream in(path);
    std::vector<DrawRecord> records;
    EXPECT_TRUE(in && ReadDrawRecords(in, records)) << path;
    return records;
}

class DrawRecordRunTest : public testing::Test
{
protected:
    // Runs the check on the lit bundle listing the graphics APIs; the run's clear shader.
    std::string Run(const std::vector<int>& apis, const char* check, const char* device)
    {
        PlayerRunFolder& folder = apis.front() == 16 ? m_Metal : m_GLES;
        SampleBundleOptions options;
        options.litScene = true;
        options.graphicsAPIs = apis;
        std::string error;
        EXPECT_TRUE(folder.WriteBundle(options, error)) << error;
        const PlayerRunResult run = folder.Run(check);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        for (int frame = 1; frame <= kFrames; ++frame)
            m_Frames[device].push_back(ReadFrame(RecordsPath(folder.Bundle(), device, frame)));
        if (apis.front() == 16)
        {
            EXPECT_TRUE(run.HasCheck("metal validation: 0 ")) << run.output;
        }
        const std::vector<std::string> clear = run.ChecksStartingWith("clear shader ");
        return clear.empty() ? "?" : clear.front();
    }

    PlayerRunFolder m_GLES, m_Metal;
    std::map<std::string, std::vector<std::vector<DrawRecord>>> m_Frames;
};

// The programs of each frame's draws as the lit scene has them: the main camera draws into its
// target the ground, the three Lambert quads and the skinned strip, then the textured quad, under
// the sun (pass 0) and again under the lamp (pass 1), its skybox's six faces and the sprite; the
// on-screen camera draws the same without a sky.
std::vector<std::string> ExpectedDraws()
{
    std::vector<std::string> camera;
    for (int pass : {0, 1})
    {
        for (size_t i = 0; i < 1 + std::size(lit_scene::kLambertQuads) + 1; ++i)
            camera.push_back("Tovra/Lambert pass " + std::to_string(pass));
        camera.push_back("Tovra/LambertTextured pass " + std::to_string(pass));
    }
    std::vector<std::string> frame = camera;
    for (int face = 0; face < 6; ++face) frame.push_back("Tovra/SkyboxFaces pass " + std::to_string(face));
    frame.push_back("Sprites/Default pass 0");
    frame.insert(frame.end(), camera.begin(), camera.end());
    frame.push_back("Sprites/Default pass 0");
    return frame;
}

// A change a fault of the Metal device could make to one of its records, applied to the first
// record it fits, and the field the comparison must name.
struct Perturbation
{
    const char* what;
    bool (*fits)(const DrawRecord&);
    void (*change)(DrawRecord&);
    const char* named;
};

const Perturbation kPerturbations[] = {
    {"a blend factor", [](const DrawRecord& r) { return r.blendEnabled; },
     [](DrawRecord& r) { r.blend.dstBlend = r.blend.dstBlend == 1 ? 0 : 1; }, "blend"},
    {"a constant one half step off", [](const DrawRecord& r) { return r.properties.count("_Color") != 0; },
     [](DrawRecord& r) {
         float& v = r.properties["_Color"][0];
         v = HalfToFloat(uint16_t(FloatToHalf(v) + 1));
     },
     "_Color"},
    {"a stream offset by one vertex",
     [](const DrawRecord& r) {
         const auto p = r.channels.find(kShaderChannelVertex);
         return p != r.channels.end() && p->second.size() >= 8;
     },
     [](DrawRecord& r) {
         std::vector<float>& p = r.channels[kShaderChannelVertex];
         std::rotate(p.begin(), p.begin() + 4, p.end());
     },
     "channel 0"},
    {"a texel",
     [](const DrawRecord& r) {
         for (const auto& [name, t] : r.textures)
             if (t.texelsRead && !t.texels.empty()) return true;
         return false;
     },
     [](DrawRecord& r) {
         for (auto& [name, t] : r.textures)
             if (t.texelsRead && !t.texels.empty())
             {
                 t.texels[0] ^= 1;
                 return;
             }
     },
     "texels"},
};

TEST_F(DrawRecordRunTest, TheLitScenesFirstFramesDrawAlikeOnBothDevices)
{
    const std::string glesClear = Run({11}, "gles-draw-records", "gles");
    const std::string metalClear = Run({16, 11}, "metal-draw-records", "metal");
    ASSERT_EQ(glesClear, metalClear);
    const std::string clearShader = metalClear.substr(1, metalClear.size() - 2);
    const std::vector<DrawRecordRule> rules = DrawRecordRulesBetweenDevices(clearShader);
    for (const DrawRecordRule& rule : rules) std::printf("rule: %s\n", rule.name);
    ASSERT_EQ(m_Frames["gles"].size(), size_t(kFrames));
    ASSERT_EQ(m_Frames["metal"].size(), size_t(kFrames));
    for (int frame = 0; frame < kFrames; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        const std::vector<DrawRecord>& gles = m_Frames["gles"][size_t(frame)];
        const std::vector<DrawRecord>& metal = m_Frames["metal"][size_t(frame)];
        std::vector<std::string> drawn;
        for (const DrawRecord& r : gles)
        {
            drawn.push_back(r.shader + " pass " + std::to_string(r.pass));
            if (const std::string unread = UnreadDrawRecordTextures(r); !unread.empty())
                std::printf("draw %zu: compared by size, format and sampler: %s\n", drawn.size() - 1, unread.c_str());
        }
        EXPECT_EQ(drawn, ExpectedDraws());
        ASSERT_EQ(FirstFrameDifference(gles, metal, rules), "");
        // The data passed through: the textured quad samples the scene's 2x2 texels, bottom row
        // first, opaque, point-filtered.
        std::vector<uint8_t> quadTexels;
        for (const auto& row : lit_scene::kQuadTexels)
            for (const auto& texel : row)
            {
                for (uint8_t channel : texel) quadTexels.push_back(channel);
                quadTexels.push_back(255);
            }
        const auto textured = std::find_if(metal.begin(), metal.end(),
                                           [](const DrawRecord& r) { return r.shader == "Tovra/LambertTextured"; });
        ASSERT_NE(textured, metal.end());
        ASSERT_EQ(textured->textures.count("_MainTex"), 1u);
        EXPECT_EQ(textured->textures.at("_MainTex").texels, quadTexels);
        EXPECT_EQ(textured->textures.at("_MainTex").filter, 0);

        // Each change to one Metal record fails the comparison, named.
        for (const Perturbation& p : kPerturbations)
        {
            SCOPED_TRACE(p.what);
            std::vector<DrawRecord> changed = metal;
            const auto target = std::find_if(changed.begin(), changed.end(), p.fits);
            ASSERT_NE(target, changed.end()) << "no draw to change";
            p.change(*target);
            const std::string difference = FirstFrameDifference(gles, changed, rules);
            EXPECT_NE(difference.find(p.named), std::string::npos) << difference;
        }
    }
}
} // namespace
