// The managed GUI's own drawing in a repaint pass of the dispatcher on the OpenGL ES device over
// Mesa, with the built-in clip shader: a button grid's cells are its style's normal texture, the
// selected one its on texture, none on for a selection of -1 or of the count; a texture drawn by
// GUI.DrawTexture covers the rectangle its scale mode gives with the source part of its texels,
// times the GUI colour. Textures are point-sampled, so every pixel is one texel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Managed/TovraEngine/GUI.h"
#include "Managed/TovraEngine/GUIUtility.h"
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
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Settings/InputEvent.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/GlslPassShaderSource.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/serialized_file_writer/GUIShaders.h"

using namespace imgui_tests;
namespace te = TovraEngine;

namespace
{
const ColorRGBA32 kBackdrop(20, 40, 200, 255);

te::Rect GUIRect(float x, float y, float w, float h)
{
    te::Rect rect{};
    rect.ctor(x, y, w, h);
    return rect;
}

// A rectangle of pixels, GUI coordinates, and the colour expected on it.
struct Painted
{
    int x0, y0, x1, y1;
    ColorRGBA32 colour;
};

class ManagedGUIOnMesa : public GUIWorld
{
protected:
    void SetUp() override
    {
        GUIWorld::SetUp();
        if (!m_Mesa.Open()) GTEST_SKIP() << "no OpenGL ES device over Mesa";
        // The clip shader at the built-in identifier the GUI materials look it up by.
        const int clipShader =
            GetBuiltinResourceManager().GetResourceInstanceID(Shader::kClassID, "Internal-GUITextureClip.shader");
        ASSERT_NE(clipShader, 0);
        Shader* shader = LoadGlslPassShader(gui_shaders::GUIClipShader(), clipShader);
        ASSERT_NE(shader, nullptr);
        ASSERT_TRUE(shader->IsSupported());
        QorvaxBehaviour& script = AddScript("Painter");
        OnGUIActions()[script.GetInstanceID()] = [this](IMGUIState& state)
        {
            if (state.GetCurrentEvent().type == kInputEventRepaint && m_Draw) m_Draw();
        };
    }
    void TearDown() override
    {
        if (m_Mesa.device() != nullptr)
        {
            if (Material* material = GetGUIClipMaterial()) Object::DeleteObjectNow(material);
            if (Texture2D* clipTexture = PPtr<Texture2D>(GetGUIClipTextureInstanceID()).Resolve())
                Object::DeleteObjectNow(clipTexture);
            for (int id : m_Textures)
                if (Object* texture = FindInstanceIDInMap(id)) Object::DeleteObjectNow(texture);
        }
        // The built-in shader goes with the built-in resources, before the device.
        GUIWorld::TearDown();
        m_Mesa.Close();
    }

    Texture2D* MakeTexture(int width, int height, const std::vector<ColorRGBA32>& texels)
    {
        Texture2D* texture = NewPointTexture(width, height, texels);
        m_Textures.push_back(texture->GetInstanceID());
        return texture;
    }

    // The script's OnGUI draws in the repaint of a cleared frame; the frame as read back.
    std::vector<uint8_t> Repaint(const std::function<void()>& draw)
    {
        m_Draw = draw;
        GfxDevice& device = *m_Mesa.device();
        device.BeginFrame();
        device.SetViewport(RectT<int>(0, 0, kMainSurfaceWidth, kMainSurfaceHeight));
        device.Clear(kGfxClearAll,
                     ColorRGBAf(kBackdrop.r / 255.0f, kBackdrop.g / 255.0f, kBackdrop.b / 255.0f, 1), 1.0f, 0);
        InputEvent repaint = MakeEvent(kInputEventRepaint, -100, -100);
        GetIMGUIDispatcher()->Dispatch(repaint, false);
        std::vector<uint8_t> pixels(size_t(kMainSurfaceWidth) * kMainSurfaceHeight * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kMainSurfaceWidth, kMainSurfaceHeight, pixels.data()));
        device.EndFrame();
        m_Draw = nullptr;
        return pixels;
    }

    // Pixels off by more than 2 in a channel from the painted rectangles (later ones over earlier
    // ones) and the backdrop elsewhere; the first few are reported.
    static int CountMismatches(const std::vector<uint8_t>& pixels, const std::vector<Painted>& painted,
                               const std::string& what)
    {
        int mismatches = 0;
        for (int y = 0; y < kMainSurfaceHeight; ++y)
            for (int x = 0; x < kMainSurfaceWidth; ++x)
            {
                ColorRGBA32 expected = kBackdrop;
                for (const Painted& p : painted)
                    if (x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1) expected = p.colour;
                const uint8_t* got = &pixels[(size_t(kMainSurfaceHeight - 1 - y) * kMainSurfaceWidth + size_t(x)) * 4];
                const bool near = std::abs(got[0] - expected.r) <= 2 && std::abs(got[1] - expected.g) <= 2 &&
                                  std::abs(got[2] - expected.b) <= 2;
                if (!near && ++mismatches <= 5)
                    ADD_FAILURE() << what << " at " << x << "," << y << ": " << int(got[0]) << " " << int(got[1])
                                  << " " << int(got[2]) << " against " << int(expected.r) << " " << int(expected.g)
                                  << " " << int(expected.b);
            }
        return mismatches;
    }

    te::Texture* Managed(Texture2D* texture)
    {
        return static_cast<te::Texture*>(scripting_detail::Kit(GetOrCreateScriptingWrapper(texture)));
    }

    GUIMesaDevice m_Mesa;
    std::vector<int> m_Textures;
    std::function<void()> m_Draw;
};
} // namespace

TEST_F(ManagedGUIOnMesa, AGridDrawsOnlyAValidSelectionInItsOnState)
{
    const ColorRGBA32 off(220, 30, 30, 255), on(30, 220, 60, 255);
    auto* style = qorvax::New<te::GUIStyle>();
    qorvax::GCHandle styleHandle = qorvax::GCHandleNew(style);
    auto& native = *reinterpret_cast<::GUIStyle*>(style->m_Ptr.value);
    native.m_States[::GUIStyle::kNormal].m_Background.SetInstanceID(MakeTexture(1, 1, {off})->GetInstanceID());
    native.m_States[::GUIStyle::kOnNormal].m_Background.SetInstanceID(MakeTexture(1, 1, {on})->GetInstanceID());
    qorvax::Array<qorvax::String*>* texts = qorvax::NewArray<qorvax::String*>(3);
    for (int i = 0; i < 3; ++i) (*texts)[i] = qorvax::StringNew("");
    qorvax::Array<te::GUIContent*>* contents = te::GUIContent::ScratchArray(texts);
    qorvax::GCHandle contentsHandle = qorvax::GCHandleNew(contents);

    // Three cells in two columns of (10, 10, 100, 40) without margins: two rows of 50 x 20.
    const int cells[3][2] = {{10, 10}, {60, 10}, {10, 30}};
    for (int selected : {-1, 3, 1})
    {
        const std::vector<uint8_t> pixels =
            Repaint([&] { te::GUI::ButtonGrid(GUIRect(10, 10, 100, 40), selected, contents, 2, style); });
        std::vector<Painted> painted;
        for (int i = 0; i < 3; ++i)
            painted.push_back({cells[i][0], cells[i][1], cells[i][0] + 50, cells[i][1] + 20, i == selected ? on : off});
        EXPECT_EQ(CountMismatches(pixels, painted, "selection " + std::to_string(selected)), 0);
    }
    qorvax::GCHandleFree(styleHandle);
    qorvax::GCHandleFree(contentsHandle);
}

TEST_F(ManagedGUIOnMesa, ATextureCoversTheRectangleOfItsScaleModeWithItsSourceTexelsTimesTheGUIColour)
{
    // 4 x 2, bottom row first: a colour per texel, aspect 2.
    const std::vector<ColorRGBA32> texels = {{200, 0, 0, 255},   {0, 200, 0, 255},   {0, 0, 200, 255},
                                             {200, 200, 0, 255}, {200, 0, 200, 255}, {0, 200, 200, 255},
                                             {250, 250, 250, 255}, {100, 100, 100, 255}};
    te::Texture* image = Managed(MakeTexture(4, 2, texels));
    qorvax::GCHandle imageHandle = qorvax::GCHandleNew(image);
    auto texel = [&](int column, int row, const float (&tint)[3])
    {
        const ColorRGBA32 t = texels[size_t(row * 4 + column)];
        return ColorRGBA32(uint8_t(std::lround(t.r * tint[0])), uint8_t(std::lround(t.g * tint[1])),
                           uint8_t(std::lround(t.b * tint[2])), 255);
    };
    const float white[3] = {1, 1, 1}, tint[3] = {128 / 255.0f, 1, 1};

    // Crop into (20, 20, 100, 100): the middle two columns, each row over half the height, the
    // texture's bottom row at the bottom.
    std::vector<uint8_t> pixels = Repaint(
        [&]
        {
            te::Color colour{};
            colour.ctor(0.5f, 1, 1, 1);
            te::GUI::set_color(colour);
            te::GUI::DrawTextureScaled(GUIRect(20, 20, 100, 100), image, 1);
            colour.ctor(1, 1, 1, 1);
            te::GUI::set_color(colour);
        });
    std::vector<Painted> painted;
    for (int column = 1; column <= 2; ++column)
        for (int row = 0; row < 2; ++row)
        {
            const int x0 = 20 + (column - 1) * 50, y0 = 20 + (1 - row) * 50;
            painted.push_back({x0, y0, x0 + 50, y0 + 50, texel(column, row, tint)});
        }
    EXPECT_EQ(CountMismatches(pixels, painted, "crop"), 0);

    // Fit: the whole texture over (20, 45, 100, 50), 25 pixels a texel.
    pixels = Repaint([&] { te::GUI::DrawTextureScaled(GUIRect(20, 20, 100, 100), image, 2); });
    painted.clear();
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 2; ++row)
        {
            const int x0 = 20 + column * 25, y0 = 45 + (1 - row) * 25;
            painted.push_back({x0, y0, x0 + 25, y0 + 25, texel(column, row, white)});
        }
    EXPECT_EQ(CountMismatches(pixels, painted, "fit"), 0);
    qorvax::GCHandleFree(imageHandle);
}
