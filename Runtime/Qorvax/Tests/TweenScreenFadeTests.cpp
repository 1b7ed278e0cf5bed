// The screen fade of both classes on a 1136 x 640 screen at 0.25 s frames: the overlay as made,
// one per class, depth and texture changes, removal at the end of the frame with the texture the
// add made, the fades as colour tweens of the overlay, and the fades without an overlay.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Managed/TovraEngine/GUIElements.h"
#include "Managed/TovraEngine/Texture.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/Tests/TweenTestWorld.h"
#include "Runtime/Rendering/Effects/GUITexture.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Textures/Texture2D.h"

namespace tween_tests
{
namespace
{
using te::Color;

class FadeScreen : public ScreenManager
{
public:
    int GetWidth() override { return 1136; }
    int GetHeight() override { return 640; }
};

template <class T> T* FadeNativeOf(te::Object* managed)
{
    return managed ? dynamic_cast<T*>(ScriptingObjectGetCachedPtr(scripting_detail::Engine(managed)))
                   : nullptr;
}

void ExpectFadeColor(Color actual, Color expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

// A world with a screen and a device to upload the fade textures to; each case's fade objects and
// textures go with it, and both classes' fade slots are empty again.
class ScreenFadeWorld : public TweenWorld
{
protected:
    void SetUp() override
    {
        TweenWorld::SetUp();
        UseFamilyRoutes();
        m_SavedScreen = GetScreenManagerPtr();
        SetScreenManager(&m_Screen);
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotSupport = 2;
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        ClearFade<Game::TweenComponentState>();
        ClearFade<Game::TweenComponentCopyState>();
        for (te::Object* made : m_Made)
            if (te::Object::op_Implicit(made)) te::Object::DestroyImmediate(made, true);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        SetScreenManager(m_SavedScreen);
        TweenWorld::TearDown();
    }
    template <class State> void ClearFade()
    {
        for (te::Object* made : {static_cast<te::Object*>(State::s_ScreenFade),
                                 static_cast<te::Object*>(State::s_ScreenFadeTexture)})
            if (te::Object::op_Implicit(made)) te::Object::DestroyImmediate(made, true);
        State::s_ScreenFade = nullptr;
        State::s_ScreenFadeTexture = nullptr;
    }

public:
    template <class T> T* Keep(T* made)
    {
        m_Made.push_back(made);
        return made;
    }
    te::Texture2D* NewTexture(int32_t size)
    {
        return Keep(qorvax::New<te::Texture2D>(size, size, te::TextureFormat::RGBA32, false));
    }
    static GUITexture* ElementOf(te::GameObject* fade)
    {
        return FadeNativeOf<GUITexture>(fade->GetComponent<te::GUITexture>());
    }
    static Texture* TextureOf(te::GameObject* fade) { return ElementOf(fade)->GetTexture(); }

private:
    FadeScreen m_Screen;
    ScreenManager* m_SavedScreen = nullptr;
    GraphicsCaps m_SavedCaps;
    RecordingGfxDevice m_Device{kGfxRendererOpenGLES3x};
    std::vector<te::Object*> m_Made;
};

template <class Component> class TweenScreenFade : public ScreenFadeWorld
{
};
TYPED_TEST_SUITE(TweenScreenFade, BothTweenClasses);

TYPED_TEST(TweenScreenFade, TheOverlayIsAScreenSizedOpaqueBlackTextureStillTransparent)
{
    using Tween = TypeParam;
    te::GameObject* fade = Tween::AddScreenFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(qorvax::StringToUTF8(fade->get_name()), "ScreenFadeOverlay");
    ExpectNear(fade->get_transform()->get_position(), {0.5f, 0.5f, 999999.0f}, 0.0f);
    ExpectFadeColor(fade->GetComponent<te::GUITexture>()->get_color(), {0.5f, 0.5f, 0.5f, 0.0f});

    auto* texture = dynamic_cast<Texture2D*>(this->TextureOf(fade));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 1136);
    EXPECT_EQ(texture->GetDataHeight(), 640);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_FALSE(texture->HasMipMap());
    std::vector<ColorRGBA32> pixels(size_t(1136) * 640);
    ASSERT_TRUE(texture->GetPixels32(0, pixels.data(), int(pixels.size())));
    size_t notBlack = 0;
    for (const ColorRGBA32& pixel : pixels)
        notBlack += !(pixel.r == 0 && pixel.g == 0 && pixel.b == 0 && pixel.a == 255);
    EXPECT_EQ(notBlack, 0u);

    // A texture of any colour (here one that 8 bits a channel hold exactly), of the screen's size.
    te::Texture2D* made = this->Keep(Tween::MakeScreenFadeTexture({1.0f, 0.2f, 0.0f, 0.6f}));
    EXPECT_EQ(made->get_width(), 1136);
    EXPECT_EQ(made->get_height(), 640);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1135, 639}, std::pair{567, 320}})
    {
        const Color pixel = made->GetPixel(x, y);
        EXPECT_NEAR(pixel.r, 1.0f, 1e-6f);
        EXPECT_NEAR(pixel.g, 0.2f, 1e-6f);
        EXPECT_NEAR(pixel.b, 0.0f, 1e-6f);
        EXPECT_NEAR(pixel.a, 0.6f, 1e-6f);
    }
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenScreenFade, ASecondAddReturnsNullAndLeavesTheFirstAsItWas)
{
    using Tween = TypeParam;
    te::Texture2D* own = this->NewTexture(4);
    te::GameObject* fade = Tween::AddScreenFade(own, 7);
    ASSERT_NE(fade, nullptr);
    ExpectNear(fade->get_transform()->get_position(), {0.5f, 0.5f, 7.0f}, 0.0f);
    fade->GetComponent<te::GUITexture>()->set_color({1, 1, 1, 0.5f});
    te::Texture2D* other = this->NewTexture(2);
    EXPECT_EQ(Tween::AddScreenFade(other, 3), nullptr);
    EXPECT_EQ(Tween::AddScreenFade(other), nullptr);
    EXPECT_EQ(Tween::AddScreenFade(), nullptr);
    EXPECT_EQ(this->TextureOf(fade), FadeNativeOf<Texture>(own));
    ExpectFadeColor(fade->GetComponent<te::GUITexture>()->get_color(), {1, 1, 1, 0.5f});
    ExpectNear(fade->get_transform()->get_position(), {0.5f, 0.5f, 7.0f}, 0.0f);
    // The form with a texture alone takes the default depth.
    Tween::RemoveScreenFade();
    this->Frames(1);
    te::GameObject* second = Tween::AddScreenFade(other);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(this->TextureOf(second), FadeNativeOf<Texture>(other));
    ExpectNear(second->get_transform()->get_position(), {0.5f, 0.5f, 999999.0f}, 0.0f);
}

TYPED_TEST(TweenScreenFade, DepthAndTextureChangeOnlyWhatTheyName)
{
    using Tween = TypeParam;
    // Without an overlay both are silent.
    Tween::SetScreenFadeDepth(5);
    Tween::SetScreenFadeTexture(this->NewTexture(2));
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});

    te::GameObject* fade = Tween::AddScreenFade(this->NewTexture(4));
    fade->get_transform()->set_position({0.25f, 0.75f, 3.0f});
    Tween::SetScreenFadeDepth(5);
    ExpectNear(fade->get_transform()->get_position(), {0.25f, 0.75f, 5.0f}, 0.0f);
    te::Texture2D* swapped = this->NewTexture(8);
    Tween::SetScreenFadeTexture(swapped);
    EXPECT_EQ(this->TextureOf(fade), FadeNativeOf<Texture>(swapped));
    ExpectFadeColor(fade->GetComponent<te::GUITexture>()->get_color(), {0.5f, 0.5f, 0.5f, 0.0f});

    // An overlay that lost its element fails on the missing component.
    te::Object::DestroyImmediate(fade->GetComponent<te::GUITexture>());
    EXPECT_EQ(Raised([&] { Tween::SetScreenFadeTexture(swapped); }), "System.NullReferenceException");
}

TYPED_TEST(TweenScreenFade, RemoveThenAddInOneFrameLeavesNoOverlayAndReleasesTheMadeTexture)
{
    using Tween = TypeParam;
    te::GameObject* fade = Tween::AddScreenFade();
    Texture* made = this->TextureOf(fade);
    const int madeID = made->GetInstanceID();
    Tween::RemoveScreenFade();
    // Handed for destruction, the old overlay still counts until the frame ends.
    EXPECT_TRUE(te::Object::op_Implicit(fade));
    EXPECT_EQ(Tween::AddScreenFade(), nullptr);
    Tween::SetScreenFadeDepth(9);
    ExpectNear(fade->get_transform()->get_position(), {0.5f, 0.5f, 9.0f}, 0.0f);
    this->Frames(1);
    EXPECT_FALSE(te::Object::op_Implicit(fade));
    EXPECT_EQ(FindInstanceIDInMap(madeID), nullptr);
    // Removing again, or fading, finds no overlay.
    Tween::RemoveScreenFade();
    Tween::TweenScreenFadeTo(1.0f, 1.0f);
    EXPECT_EQ(this->TakeLog().size(), 1u);

    // A texture the caller gave stays the caller's.
    te::Texture2D* own = this->NewTexture(4);
    ASSERT_NE(Tween::AddScreenFade(own), nullptr);
    Tween::RemoveScreenFade();
    this->Frames(1);
    EXPECT_TRUE(te::Object::op_Implicit(own));
    // A new overlay once the old one is gone.
    EXPECT_NE(Tween::AddScreenFade(), nullptr);
}

TYPED_TEST(TweenScreenFade, FadesAreColourTweensOfTheOverlay)
{
    using Tween = TypeParam;
    te::GameObject* fade = Tween::AddScreenFade();
    te::GUITexture* element = fade->GetComponent<te::GUITexture>();
    // Linear by default: the first step shows the start.
    Tween::TweenScreenFadeTo(1.0f, 1.0f);
    for (float alpha : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        SCOPED_TRACE(alpha);
        this->Frames(1);
        ExpectFadeColor(element->get_color(), {0.5f, 0.5f, 0.5f, alpha});
    }
    EXPECT_EQ(Tween::CountTweens(), 0);

    // From: the alpha jumps to the amount at once and returns to where it was.
    Tween::TweenScreenFadeFrom(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(element->get_color().a, 0.0f);
    this->Frames(3);
    EXPECT_FLOAT_EQ(element->get_color().a, 1.0f);

    // Further keys of a table reach the colour tween: half a second of delay, then one frame.
    Tween::TweenScreenFadeTo(
        Args({{"amount", Number(0.5f)}, {"time", Number(0.25f)}, {"delay", Number(0.5f)}}));
    this->Frames(2);
    EXPECT_FLOAT_EQ(element->get_color().a, 1.0f);
    this->Frames(3);
    EXPECT_FLOAT_EQ(element->get_color().a, 0.5f);
    EXPECT_EQ(Tween::CountTweens(), 0);
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TYPED_TEST(TweenScreenFade, EachFadeWithoutAnOverlayLogsOnceAndStartsNothing)
{
    using Tween = TypeParam;
    const std::function<void()> fades[] = {
        [] { Tween::TweenScreenFadeTo(1.0f, 2.0f); },
        [] { Tween::TweenScreenFadeFrom(1.0f, 2.0f); },
        [] {
            Tween::TweenScreenFadeTo(Args({{"amount", Number(1)}, {"time", Number(2)}}));
        },
        [] {
            Tween::TweenScreenFadeFrom(Args({{"amount", Number(1)}, {"time", Number(2)}}));
        },
    };
    std::vector<std::string> messages;
    for (const auto& fade : fades)
    {
        fade();
        const std::vector<std::string> log = this->TakeLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].rfind("0 Tween error: no screen fade", 0), 0u) << log[0];
        messages.push_back(log[0]);
        EXPECT_EQ(Tween::CountTweens(), 0);
    }
    // One message for all four.
    EXPECT_EQ(messages, std::vector<std::string>(4, messages[0]));
    this->Frames(1);
    EXPECT_EQ(this->TakeLog(), std::vector<std::string>{});
}

TEST_F(ScreenFadeWorld, EachClassHoldsAnOverlayOfItsOwn)
{
    te::GameObject* first = Game::TweenComponent::AddScreenFade();
    te::GameObject* second = Game::TweenComponentCopy::AddScreenFade();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(te::Object::op_Equality(first, second));
    EXPECT_EQ(qorvax::StringToUTF8(second->get_name()), qorvax::StringToUTF8(first->get_name()));
    // A fade or removal through one class leaves the other's overlay alone.
    Game::TweenComponentCopy::TweenScreenFadeTo(1.0f, 0.25f);
    Frames(2);
    EXPECT_FLOAT_EQ(second->GetComponent<te::GUITexture>()->get_color().a, 1.0f);
    EXPECT_FLOAT_EQ(first->GetComponent<te::GUITexture>()->get_color().a, 0.0f);
    Game::TweenComponent::RemoveScreenFade();
    Frames(1);
    EXPECT_FALSE(te::Object::op_Implicit(first));
    EXPECT_TRUE(te::Object::op_Implicit(second));
}
} // namespace
} // namespace tween_tests
