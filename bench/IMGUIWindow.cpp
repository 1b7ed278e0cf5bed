// The immediate-mode GUI: a window of 100 controls (ten rows of five buttons and five toggles,
// laid out automatically) declared by a script's OnGUI and drawn in the repaint of the dispatcher
// (the layout pass, the window's own pass, every control's style drawn through the clip material)
// on the OpenGL ES device over Mesa, beside the same 101 quads drawn through the device's
// immediate mode with the same material (its texture set and its pass applied per quad, as a
// plain loop does). Each frame starts the device's next frame and ends with glFinish. Target: the
// GUI within 3x of the quads. Before timing, both frames must show the window and its cells where
// the layout's rules put them: a fixed-size cell after another in its row, the rows one under the
// other from the window's corner.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Managed/TovraEngine/GUI.h"
#include "Managed/TovraEngine/GUIAutoLayout.h"
#include "Managed/TovraEngine/GUISkin.h"
#include "Managed/TovraEngine/GUIStyle.h"
#include "Managed/TovraEngine/GUIUtility.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIMaterials.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIDispatcher.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/IMGUI/Tests/GUIMesaDevice.h"
#include "Runtime/IMGUI/Tests/IMGUITestSupport.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Settings/InputEvent.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"
#include "Runtime/Textures/Texture2D.h"
#include "bench/RatioReporter.h"
#include "tools/serialized_file_writer/GUIShaders.h"

using namespace imgui_tests;
namespace te = TovraEngine;

namespace
{
const int kRows = 10, kColumns = 10;
const float kCellWidth = 28, kCellHeight = 20;
const float kWindowX = 10, kWindowY = 10, kWindowWidth = 300, kWindowHeight = 220;
const int kWindowID = 1;
const ColorRGBA32 kBackdrop(20, 40, 200, 255), kWindowColour(90, 90, 90, 255), kButtonColour(220, 30, 30, 255),
    kToggleColour(30, 220, 60, 255);

te::Rect GUIRect(float x, float y, float w, float h)
{
    te::Rect rect{};
    rect.ctor(x, y, w, h);
    return rect;
}

// A quad of the frame: its rectangle in GUI coordinates (y down) and its texture.
struct Quad
{
    float x, y, w, h;
    Texture2D* texture;
};

// The test world of the GUI, set up and torn down by the program.
class GUIBenchWorld : public GUIWorld
{
public:
    using GUIWorld::SetUp;
    using GUIWorld::TearDown;
    void TestBody() override {}
};

// A style that draws its background alone, fixed to a cell's size (zero: as laid out) with no
// margins, padding, border or overflow.
void Plain(te::GUIStyle* style, Texture2D* background, float width, float height)
{
    for (te::RectOffset* offset : {style->get_margin(), style->get_padding(), style->get_border(), style->get_overflow()})
    {
        offset->set_left(0);
        offset->set_right(0);
        offset->set_top(0);
        offset->set_bottom(0);
    }
    style->set_fixedWidth(width);
    style->set_fixedHeight(height);
    auto& native = *reinterpret_cast<::GUIStyle*>(style->m_Ptr.value);
    native.m_States[::GUIStyle::kNormal].m_Background.SetInstanceID(background->GetInstanceID());
}

struct GUIScene
{
    GUIBenchWorld world;
    GUIMesaDevice mesa;
    std::vector<Texture2D*> textures;
    ScriptingGCHandle function{};
    std::vector<Quad> quads;

    Texture2D* Solid(ColorRGBA32 colour)
    {
        textures.push_back(NewPointTexture(1, 1, {colour}));
        return textures.back();
    }

    bool Start()
    {
        world.SetUp();
        if (!mesa.Open()) return false;
        const int clipShader =
            GetBuiltinResourceManager().GetResourceInstanceID(Shader::kClassID, "Internal-GUITextureClip.shader");
        Shader* shader = clipShader != 0 ? LoadGlslPassShader(gui_shaders::GUIClipShader(), clipShader) : nullptr;
        if (shader == nullptr || !shader->IsSupported()) return false;
        te::GUISkin* skin = world.DefaultSkin();
        if (skin == nullptr) return false;
        Texture2D* window = Solid(kWindowColour);
        Texture2D* button = Solid(kButtonColour);
        Texture2D* toggle = Solid(kToggleColour);
        Plain(skin->get_window(), window, 0, 0);
        Plain(skin->get_button(), button, kCellWidth, kCellHeight);
        Plain(skin->get_toggle(), toggle, kCellWidth, kCellHeight);

        // Where the layout puts them: the window at its rectangle, a row's cells side by side from
        // the window's corner, each row under the one before.
        quads.push_back({kWindowX, kWindowY, kWindowWidth, kWindowHeight, window});
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                quads.push_back({kWindowX + float(column) * kCellWidth, kWindowY + float(row) * kCellHeight,
                                 kCellWidth, kCellHeight, column % 2 == 0 ? button : toggle});

        ScriptingObjectPtr made = WindowRecorder::NewFunction();
        function = ScriptingGCHandleNew(made);
        auto* windowFunction = static_cast<te::WindowFunction*>(scripting_detail::Kit(made));
        QorvaxBehaviour& script = world.AddScript("Window");
        WindowActions()[kWindowID] = [](IMGUIState&)
        {
            qorvax::String* none = qorvax::StringNew("");
            for (int row = 0; row < kRows; ++row)
            {
                te::GUIAutoLayout::BeginRow(nullptr);
                for (int column = 0; column < kColumns; column += 2)
                {
                    te::GUIAutoLayout::Button(none, nullptr);
                    te::GUIAutoLayout::Toggle(false, none, nullptr);
                }
                te::GUIAutoLayout::EndRow();
            }
        };
        OnGUIActions()[script.GetInstanceID()] = [windowFunction](IMGUIState&)
        {
            te::GUI::Window(kWindowID, GUIRect(kWindowX, kWindowY, kWindowWidth, kWindowHeight), windowFunction,
                            qorvax::StringNew(""));
        };
        return true;
    }

    void Stop()
    {
        if (mesa.device() != nullptr)
        {
            if (Material* material = GetGUIClipMaterial()) Object::DeleteObjectNow(material);
            if (Texture2D* clipTexture = PPtr<Texture2D>(GetGUIClipTextureInstanceID()).Resolve())
                Object::DeleteObjectNow(clipTexture);
            for (Texture2D* texture : textures) Object::DeleteObjectNow(texture);
        }
        ScriptingGCHandleFree(function);
        world.TearDown();
        mesa.Close();
    }

    // A new frame of the device over the cleared main surface.
    void BeginFrame()
    {
        GfxDevice& device = *mesa.device();
        device.EndFrame();
        device.BeginFrame();
        device.SetViewport(RectT<int>(0, 0, kMainSurfaceWidth, kMainSurfaceHeight));
        device.Clear(kGfxClearAll,
                     ColorRGBAf(kBackdrop.r / 255.0f, kBackdrop.g / 255.0f, kBackdrop.b / 255.0f, 1), 1.0f, 0);
    }

    void GUIFrame()
    {
        BeginFrame();
        InputEvent repaint = MakeEvent(kInputEventRepaint, -100, -100);
        GetIMGUIDispatcher()->Dispatch(repaint, false);
        mesa.device()->FinishRendering();
        Calls().clear();
    }

    // The plain loop: the screen's pixel projection and clip once, then per quad its texture,
    // the pass and four vertices through immediate mode.
    void ImmediateFrame()
    {
        BeginFrame();
        GfxDevice& device = *mesa.device();
        const float width = float(kMainSurfaceWidth), height = float(kMainSurfaceHeight);
        const Rectf screen(0, 0, width, height);
        const GUIClip clip = {screen, screen, Vector2f(0, 0), Vector2f(0, 0), Vector2f(0, 0)};
        GUIClipDeviceSetup setup = CalculateGUIClipDeviceSetup(clip, Matrix4x4f(), width, height, 1.0f);
        if (GetGraphicsCaps().needsHalfTexelOffset)
        {
            const float ySign = device.GetInvertProjectionMatrix() ? -1.0f : 1.0f;
            setup.projection = Matrix4x4f::MakeTranslation(Vector3f(1.0f / width, ySign / height, 0.0f)) * setup.projection;
        }
        device.SetViewport(setup.viewport);
        device.SetProjectionMatrix(setup.projection);
        device.SetViewMatrix(Matrix4x4f());
        device.SetWorldMatrix(Matrix4x4f());
        static const int clipTextureMatrix = BuiltinMatrixIndex("_GUIClipTextureMatrix");
        SetBuiltinMatrix(device.GetBuiltinParamValues(), clipTextureMatrix, setup.clipTextureMatrix);
        Material& material = *GetGUIClipMaterial();
        PassRenderContext& context = *GetPassRenderContext();
        static const ShaderPropertyID mainTex = ShaderPropertyID::GetID("_MainTex");
        const int subShader = material.GetShader()->GetActiveSubShaderIndex();
        for (const Quad& q : quads)
        {
            material.SetTexture(mainTex, q.texture);
            const ChannelAssigns* channels = material.SetPass(0, context, subShader);
            if (channels == nullptr) continue;
            device.ImmediateBegin(kPrimitiveQuads, channels);
            const float xs[4] = {q.x, q.x + q.w, q.x + q.w, q.x}, ys[4] = {q.y, q.y, q.y + q.h, q.y + q.h};
            const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
            for (int c = 0; c < 4; ++c)
            {
                device.ImmediateColor(1, 1, 1, 1);
                device.ImmediateTexCoordAll(us[c], vs[c], 0);
                device.ImmediateVertex(xs[c], ys[c], 0);
            }
            device.ImmediateEnd();
        }
        device.FinishRendering();
    }

    std::vector<uint8_t> Pixels()
    {
        std::vector<uint8_t> pixels(size_t(kMainSurfaceWidth) * kMainSurfaceHeight * 4);
        mesa.device()->CaptureScreenshot(0, 0, kMainSurfaceWidth, kMainSurfaceHeight, pixels.data());
        return pixels;
    }

    // Pixels off by more than 2 in a channel from the quads' colours (later over earlier) and the
    // backdrop elsewhere.
    int Mismatches(const std::vector<uint8_t>& pixels) const
    {
        int mismatches = 0;
        for (int y = 0; y < kMainSurfaceHeight; ++y)
            for (int x = 0; x < kMainSurfaceWidth; ++x)
            {
                ColorRGBA32 expected = kBackdrop;
                for (const Quad& q : quads)
                    if (float(x) >= q.x && float(x) < q.x + q.w && float(y) >= q.y && float(y) < q.y + q.h)
                        expected = q.texture == textures[0] ? kWindowColour
                                   : q.texture == textures[1] ? kButtonColour
                                                              : kToggleColour;
                const uint8_t* got = &pixels[(size_t(kMainSurfaceHeight - 1 - y) * kMainSurfaceWidth + size_t(x)) * 4];
                mismatches += !(std::abs(got[0] - expected.r) <= 2 && std::abs(got[1] - expected.g) <= 2 &&
                                std::abs(got[2] - expected.b) <= 2);
            }
        return mismatches;
    }
};

GUIScene* g_Scene = nullptr;

void BM_GUIWindowOfControls(benchmark::State& state)
{
    for (auto _ : state) g_Scene->GUIFrame();
}

void BM_ImmediateQuads(benchmark::State& state)
{
    for (auto _ : state) g_Scene->ImmediateFrame();
}

BENCHMARK(BM_GUIWindowOfControls)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ImmediateQuads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Both frames show the window and its cells where the layout's rules put them.
bool BothDrawTheLaidOutQuads()
{
    g_Scene->GUIFrame();
    const int gui = g_Scene->Mismatches(g_Scene->Pixels());
    g_Scene->ImmediateFrame();
    const int immediate = g_Scene->Mismatches(g_Scene->Pixels());
    std::printf("check: %zu quads; pixels off the laid-out quads: %d by the GUI, %d by immediate mode\n",
                g_Scene->quads.size(), gui, immediate);
    return gui == 0 && immediate == 0;
}
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    GUIScene scene;
    g_Scene = &scene;
    if (!scene.Start())
    {
        std::fprintf(stderr, "IMGUIWindow: no OpenGL ES device, GUI shader or skin\n");
        return 1;
    }
    bool ran = false;
    if (!BothDrawTheLaidOutQuads())
        std::printf("the GUI and the immediate-mode quads differ from the layout: nothing timed\n");
    else
        ran = RunBenchmarksAndPrintRatios(
            argc, argv, {{"BM_GUIWindowOfControls", "BM_ImmediateQuads", 3.0, "(a window of 100 controls)"}});
    scene.Stop();
    return ran ? 0 : 1;
}
