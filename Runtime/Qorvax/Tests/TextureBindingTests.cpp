// The Texture, Texture2D, RenderTexture and Graphics classes scripts use, through their internal
// calls to the engine's textures, the temporary pool and the blits, on a recording device.
#include <gtest/gtest.h>

#include <png.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Graphics.h"
#include "Managed/TovraEngine/Texture.h"
#include "Runtime/Bindings/InternalDrawTextureArguments.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Image/ImageEncoders.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

using namespace bridge_tests;

namespace
{
namespace te = TovraEngine;

// The class and message of the managed exception the call raises; empty when none.
std::pair<std::string, std::string> Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return {e.Get()->GetClass()->GetFullName(), e.Get()->GetMessage()};
    }
    return {};
}

// RGBA rows bottom first, as libpng reads back the file's rows top first.
std::vector<uint8_t> DecodePngRgba(const uint8_t* bytes, size_t size, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    width = int(image.width);
    height = int(image.height);
    // A negative row stride stores the file's last row first.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), -int(PNG_IMAGE_ROW_STRIDE(image)), nullptr))
        return {};
    return pixels;
}

class TextureBindings : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineAndInternalCallsForBridgeTests();
        m_Manager = std::make_unique<ReadyManager>(std::vector<std::string>{"TovraEngine.dll"});
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.maxRenderTextureSize = 4096;
        caps.maxTextureSize = 4096;
        caps.npotSupport = 2;
        caps.npotRenderTextureSupport = 2;
        SetGfxDevice(&m_Device);
        if (GetRenderBufferManager() == nullptr)
        {
            InitializeRenderBufferManager();
            m_OwnsPool = true;
        }
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        if (m_OwnsPool) CleanupRenderBufferManager();
        for (te::Object* object : m_Created)
            if (Object* native = ScriptingObjectGetCachedPtr(scripting_detail::Engine(object)))
                Object::DeleteObjectNow(native);
        SetScreenReadAllowed(true);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        m_Manager.reset();
    }

    te::Texture2D* NewTexture(int width, int height, te::TextureFormat format, const char* name = "Scripted")
    {
        auto* texture = qorvax::New<te::Texture2D>(int32_t(width), int32_t(height), format, false);
        m_Created.push_back(texture);
        texture->set_name(qorvax::StringNew(std::string(name)));
        return texture;
    }
    te::RenderTexture* NewRenderTexture(int width, int height, int depth)
    {
        auto* texture = qorvax::New<te::RenderTexture>(int32_t(width), int32_t(height), int32_t(depth),
                                                       te::RenderTextureFormat::ARGB32, int32_t(1));
        m_Created.push_back(texture);
        return texture;
    }
    template <class T> T* Native(te::Object* managed)
    {
        return dynamic_cast<T*>(ScriptingObjectGetCachedPtr(scripting_detail::Engine(managed)));
    }

    std::unique_ptr<ReadyManager> m_Manager;
    RecordingGfxDevice m_Device{kGfxRendererOpenGLES3x};
    GraphicsCaps m_SavedCaps;
    bool m_OwnsPool = false;
    std::vector<te::Object*> m_Created;
};
} // namespace

TEST_F(TextureBindings, ScriptTexturesAreReadableUntilApplyWithdrawsIt)
{
    te::Texture2D* texture = NewTexture(4, 2, te::TextureFormat::RGBA32, "Painted");
    Texture2D* native = Native<Texture2D>(texture);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetStoredColorSpace(), 1); // not linear
    EXPECT_EQ(texture->get_width(), 4);
    EXPECT_EQ(texture->get_height(), 2);

    auto* colors = qorvax::NewArray<te::Color>(8);
    for (int i = 0; i < 8; ++i)
        (*colors)[i] = te::Color{i / 8.0f, 0.5f, 1.0f, 1.0f};
    texture->SetPixels(colors);
    EXPECT_NEAR(texture->GetPixel(3, 1).r, 7 / 8.0f, 1 / 255.0f);
    EXPECT_NEAR(texture->GetPixelBilinear(0.3f, 0.6f).g, 0.5f, 1 / 255.0f); // the same in every texel
    texture->Apply(false, true);
    EXPECT_FALSE(native->IsReadable());

    const std::string refusal =
        "Texture 'Painted' is not readable, the texture memory can not be accessed from "
        "scripts. You can make the texture readable in the Texture Import Settings.";
    const struct
    {
        const char* what;
        std::function<void()> call;
    } calls[] = {
        {"GetPixel", [&] { texture->GetPixel(0, 0); }},
        {"GetPixelBilinear", [&] { texture->GetPixelBilinear(0.5f, 0.5f); }},
        {"SetPixels", [&] { texture->SetPixels(colors); }},
        {"Apply", [&] { texture->Apply(); }},
        {"ReadPixels",
         [&] {
             texture->ReadPixels(te::Rect{0, 0, 1, 1}, 0, 0);
         }},
        {"EncodeToPNG", [&] { texture->EncodeToPNG(); }},
    };
    for (const auto& c : calls)
        EXPECT_EQ(Raised(c.call), std::make_pair(std::string("TovraEngine.TovraException"), refusal))
            << c.what;
}

TEST_F(TextureBindings, InvalidCreationRaisesAndLeavesNoObject)
{
    const struct
    {
        const char* what;
        int width;
        int format;
    } cases[] = {{"width 16385", 16385, 4}, {"unknown format", 4, 9999}, {"negative width", -1, 4}};
    for (const auto& c : cases)
    {
        const size_t objects = GetLoadedObjectCount();
        te::Texture2D* texture = nullptr;
        const auto raised = Raised(
            [&]
            {
                texture = qorvax::New<te::Texture2D>();
                texture->ctor(int32_t(c.width), int32_t(4), te::TextureFormat(c.format), false);
            });
        EXPECT_EQ(raised,
                  std::make_pair(std::string("TovraEngine.TovraException"),
                                 std::string("Failed to create texture because of invalid parameters.")))
            << c.what;
        EXPECT_EQ(GetLoadedObjectCount(), objects) << c.what;
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(ScriptingObjectGetCachedPtr(scripting_detail::Engine(texture)), nullptr) << c.what;
    }
}

TEST_F(TextureBindings, SetPixelsWithAShortArrayLogsAndWritesNothing)
{
    te::Texture2D* texture = NewTexture(2, 2, te::TextureFormat::RGBA32);
    auto* colors = qorvax::NewArray<te::Color>(3);
    for (int i = 0; i < 3; ++i)
        (*colors)[i] = te::Color{1, 1, 1, 1};
    LogCapture log;
    texture->SetPixels(colors);
    EXPECT_EQ(log.CountContaining("Array size must be at least width*height"), 1);
    EXPECT_EQ(texture->GetPixel(0, 0).r, 0.0f);
}

TEST_F(TextureBindings, DepthBitsBecomeDepthBufferFormats)
{
    const struct
    {
        int bits;
        int format;
    } cases[] = {{24, kDepthFormat24}, {32, kDepthFormat24},  {16, kDepthFormat16},  {8, kDepthFormat16},
                 {1, kDepthFormat16},  {0, kDepthFormatNone}, {-3, kDepthFormatNone}};
    for (const auto& c : cases)
    {
        te::RenderTexture* made = NewRenderTexture(8, 8, c.bits);
        EXPECT_EQ(Native<RenderTexture>(made)->GetDepthFormat(), c.format)
            << "constructor, " << c.bits << " bits";
        te::RenderTexture* temporary =
            te::RenderTexture::GetTemporary(8, 4, c.bits, te::RenderTextureFormat::ARGB32);
        ASSERT_NE(temporary, nullptr);
        EXPECT_EQ(Native<RenderTexture>(temporary)->GetDepthFormat(), c.format)
            << "temporary, " << c.bits << " bits";
        EXPECT_EQ(temporary->get_width(), 8);
        te::RenderTexture::ReleaseTemporary(temporary);
    }
}

TEST_F(TextureBindings, RenderTexturesAreCreatedOnRequest)
{
    te::RenderTexture* texture = NewRenderTexture(16, 8, 24);
    RenderTexture* native = Native<RenderTexture>(texture);
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(native->GetCreatedFromScript());
    EXPECT_FALSE(native->GetSRGBReadWrite());
    EXPECT_EQ(texture->get_width(), 16);
    EXPECT_EQ(texture->get_height(), 8);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_TRUE(texture->Create());
    EXPECT_TRUE(texture->IsCreated());

    LogCapture log;
    texture->set_width(32);
    EXPECT_EQ(log.CountContaining("Setting width of already created render texture is not supported!"), 1);
    EXPECT_EQ(texture->get_width(), 16);

    te::RenderTexture::set_active(texture);
    EXPECT_EQ(te::RenderTexture::get_active(), texture);
    te::RenderTexture::set_active(nullptr);
    EXPECT_EQ(te::RenderTexture::get_active(), nullptr);
    texture->Release();
    EXPECT_FALSE(texture->IsCreated());
    texture->set_width(32);
    EXPECT_EQ(texture->get_width(), 32);
}

TEST_F(TextureBindings, EncodeToPNGGivesThePixelsBack)
{
    te::Texture2D* texture = NewTexture(3, 2, te::TextureFormat::RGBA32);
    auto* colors = qorvax::NewArray<te::Color>(6);
    for (int i = 0; i < 6; ++i)
        (*colors)[i] =
            te::Color{i * 40 / 255.0f, (200 - i * 30) / 255.0f, 17 / 255.0f, (255 - i * 20) / 255.0f};
    texture->SetPixels(colors);
    qorvax::Array<uint8_t>* png = texture->EncodeToPNG();
    ASSERT_NE(png, nullptr);
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = DecodePngRgba(png->Data(), size_t(png->Length()), width, height);
    ASSERT_EQ(width, 3);
    ASSERT_EQ(height, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + i * 4, pixels.begin() + i * 4 + 4),
                  (std::vector<uint8_t>{uint8_t(i * 40), uint8_t(200 - i * 30), 17, uint8_t(255 - i * 20)}))
            << "texel " << i;

    // Compressed pixels do not encode.
    te::Texture2D* compressed = NewTexture(4, 4, te::TextureFormat::DXT5);
    EXPECT_EQ(compressed->EncodeToPNG(), nullptr);
}

TEST_F(TextureBindings, LoadImageAsksForCompressionOnCompressedTextures)
{
    const uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodeImageToPNG(ImageReference(2, 2, 8, kTexFormatRGBA32, const_cast<uint8_t*>(rgba)), png));
    auto* bytes = qorvax::NewArray<uint8_t>(intptr_t(png.size()));
    std::copy(png.begin(), png.end(), bytes->Data());
    GetGraphicsCaps().hasS3TCCompression = true;
    const struct
    {
        te::TextureFormat format;
        int loaded;
    } cases[] = {{te::TextureFormat::DXT5, kTexFormatDXT5},
                 {te::TextureFormat::DXT1, kTexFormatDXT5},
                 {te::TextureFormat::RGBA32, kTexFormatARGB32}};
    for (const auto& c : cases)
    {
        te::Texture2D* texture = NewTexture(4, 4, c.format);
        EXPECT_TRUE(texture->LoadImage(bytes));
        EXPECT_EQ(Native<Texture2D>(texture)->GetTextureFormat(), c.loaded) << int(c.format);
    }
    // Damaged bytes keep the 8x8 error image and answer false.
    te::Texture2D* texture = NewTexture(4, 4, te::TextureFormat::RGBA32);
    (*bytes)[12] = 0xFF; // the first chunk is no longer the header
    EXPECT_FALSE(texture->LoadImage(bytes));
    EXPECT_EQ(texture->get_width(), 8);
    EXPECT_EQ(Native<Texture2D>(texture)->GetTextureFormat(), kTexFormatRGB24);
}

TEST_F(TextureBindings, ReadPixelsTruncatesAndHonoursTheScreenReadPermission)
{
    te::RenderTexture* source = NewRenderTexture(8, 8, 0);
    ASSERT_TRUE(source->Create());
    te::RenderTexture::set_active(source);
    te::Texture2D* texture = NewTexture(8, 8, te::TextureFormat::ARGB32);
    m_Device.GetCalls().clear();
    texture->ReadPixels(te::Rect{3.9f, 1.2f, 4.7f, 2.99f}, 1, 0);
    bool read = false;
    for (const std::string& call : m_Device.GetCalls())
        read = read || call == "ReadbackImage 3 1 4 2";
    EXPECT_TRUE(read);

    SetScreenReadAllowed(false);
    const auto raised = Raised([&] { texture->ReadPixels(te::Rect{0, 0, 1, 1}, 0, 0); });
    EXPECT_EQ(raised.first, "System.Security.SecurityException");
    EXPECT_EQ(raised.second.rfind("Reading from the screen is not allowed", 0), 0u);
}

TEST_F(TextureBindings, AMaterialBlitNeedsAMaterial)
{
    te::Texture2D* texture = NewTexture(2, 2, te::TextureFormat::RGBA32);
    te::RenderTexture* destination = NewRenderTexture(2, 2, 0);
    EXPECT_EQ(Raised([&] { te::Graphics::Blit(texture, destination, nullptr, 0); }),
              std::make_pair(std::string("System.ArgumentException"), std::string("material is null")));
    EXPECT_EQ(te::Texture2D::get_whiteTexture(), nullptr); // no built-in textures without graphics start-up
}

// The GUI hands its record by address: the native reading of it must match the managed layout.
TEST_F(TextureBindings, DrawTextureArgumentsShareTheManagedLayout)
{
    using Managed = te::InternalDrawTextureArguments;
    using Native = InternalDrawTextureArguments;
    EXPECT_EQ(sizeof(Managed), sizeof(Native));
    EXPECT_EQ(offsetof(Managed, texture), offsetof(Native, texture));
    EXPECT_EQ(offsetof(Managed, sourceRect), offsetof(Native, sourceRect));
    EXPECT_EQ(offsetof(Managed, leftBorder), offsetof(Native, leftBorder));
    EXPECT_EQ(offsetof(Managed, bottomBorder), offsetof(Native, bottomBorder));
    EXPECT_EQ(offsetof(Managed, color), offsetof(Native, color));
    EXPECT_EQ(offsetof(Managed, mat), offsetof(Native, material));
}
