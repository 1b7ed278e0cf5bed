// What the managed side of materials, textures and render textures does before its internal call:
// mip-level block sizes, name forms through property identifiers, integer and vector properties,
// the sRGB choice of a new render texture and the size setters of the texture base. The engine's
// natives are stood in for by recorders registered under the wrappers' full signatures, which the
// runtime prefers to the engine's short names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/QualitySettings.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Managed/TovraEngine/Texture.h"

namespace
{
namespace te = TovraEngine;

struct GraphicsCalls
{
    int32_t textureSide = 4;
    std::vector<std::vector<int32_t>> setPixels; // x, y, block width, block height, count, mip
    std::vector<std::pair<int32_t, float>> floats;
    std::vector<std::pair<int32_t, te::Color>> colors;
    te::ColorSpace colorSpace = te::ColorSpace::Gamma;
    std::vector<bool> sRGB;
};
GraphicsCalls gCalls;

int32_t RecordedTextureSide(te::Texture*)
{
    return gCalls.textureSide;
}
void RecordSetPixels(te::Texture2D*, int32_t x, int32_t y, int32_t w, int32_t h,
                     qorvax::Array<te::Color>* colors, int32_t mip)
{
    gCalls.setPixels.push_back({x, y, w, h, int32_t(colors != nullptr ? colors->Length() : 0), mip});
}
void RecordSetFloat(te::Material*, int32_t id, float value)
{
    gCalls.floats.push_back({id, value});
}
void RecordSetColor(te::Material*, int32_t id, te::Color* color)
{
    gCalls.colors.push_back({id, *color});
}
te::ColorSpace RecordedColorSpace()
{
    return gCalls.colorSpace;
}
void IgnoreRenderTexture(te::RenderTexture*) {}
void IgnoreRenderTextureValue(te::RenderTexture*, int32_t) {}
void RecordSRGB(te::RenderTexture*, bool sRGB)
{
    gCalls.sRGB.push_back(sRGB);
}

struct GraphicsApi : testing::Test
{
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        static const bool recorders = []
        {
            using qorvax::RegisterInternalCall;
            RegisterInternalCall("TovraEngine.Texture::Internal_GetWidth(TovraEngine.Texture)",
                                 &RecordedTextureSide);
            RegisterInternalCall("TovraEngine.Texture::Internal_GetHeight(TovraEngine.Texture)",
                                 &RecordedTextureSide);
            RegisterInternalCall(
                "TovraEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,"
                "TovraEngine.Color[],System.Int32)",
                &RecordSetPixels);
            RegisterInternalCall("TovraEngine.Material::SetFloat(System.Int32,System.Single)",
                                 &RecordSetFloat);
            RegisterInternalCall("TovraEngine.Material::INTERNAL_CALL_SetColor(TovraEngine.Material,System."
                                 "Int32,TovraEngine.Color&)",
                                 &RecordSetColor);
            RegisterInternalCall("TovraEngine.QualitySettings::get_activeColorSpace()", &RecordedColorSpace);
            RegisterInternalCall(
                "TovraEngine.RenderTexture::Internal_CreateRenderTexture(TovraEngine.RenderTexture)",
                &IgnoreRenderTexture);
            for (const char* setter :
                 {"TovraEngine.RenderTexture::Internal_SetWidth(TovraEngine.RenderTexture,System.Int32)",
                  "TovraEngine.RenderTexture::Internal_SetHeight(TovraEngine.RenderTexture,System.Int32)",
                  "TovraEngine.RenderTexture::set_depth(System.Int32)",
                  "TovraEngine.RenderTexture::set_format(TovraEngine.RenderTextureFormat)"})
                RegisterInternalCall(setter, &IgnoreRenderTextureValue);
            RegisterInternalCall("TovraEngine.RenderTexture::Internal_SetSRGBReadWrite(TovraEngine."
                                 "RenderTexture,System.Boolean)",
                                 &RecordSRGB);
            return true;
        }();
        (void)recorders;
        gCalls = GraphicsCalls();
    }
};
} // namespace

TEST_F(GraphicsApi, SetPixelsWritesTheWholeMipLevel)
{
    struct Case
    {
        int32_t side, mip, blockSide;
    };
    // The shift count is taken modulo 32: level 33 of a 4x4 texture is shifted by 1.
    const Case cases[] = {{4, 0, 4}, {4, 1, 2}, {4, 2, 1}, {4, 3, 1}, {4, 33, 2}, {16, 3, 2}};
    auto* texture = qorvax::New<te::Texture2D>(); // the recorders stand for its native side
    auto* colors = qorvax::NewArray<te::Color>(1);
    for (const Case& c : cases)
    {
        gCalls.textureSide = c.side;
        gCalls.setPixels.clear();
        texture->SetPixels(colors, c.mip);
        ASSERT_EQ(gCalls.setPixels.size(), 1u);
        EXPECT_EQ(gCalls.setPixels[0], (std::vector<int32_t>{0, 0, c.blockSide, c.blockSide, 1, c.mip}))
            << c.side << " at mip " << c.mip;
    }
    gCalls.setPixels.clear();
    texture->SetPixels(colors);
    EXPECT_EQ(gCalls.setPixels.at(0)[5], 0);
}

TEST_F(GraphicsApi, NameFormsGoThroughPropertyIdentifiers)
{
    auto* material = qorvax::New<te::Material>();
    qorvax::String* level = qorvax::StringNew(std::string("_Level"));
    const int32_t id = te::Shader::PropertyToID(level);
    EXPECT_NE(id, -1);
    material->SetInt(level, 7);
    material->SetFloat(level, 7.0f);
    ASSERT_EQ(gCalls.floats.size(), 2u);
    EXPECT_EQ(gCalls.floats[0], gCalls.floats[1]); // an integer property is the float of its value
    EXPECT_EQ(gCalls.floats[0].first, id);

    qorvax::String* tint = qorvax::StringNew(std::string("_Tint"));
    material->SetVector(tint, te::Vector4{0.25f, 0.5f, 0.75f, 1.0f});
    material->SetColor(tint, te::Color{0.25f, 0.5f, 0.75f, 1.0f});
    material->SetColor(te::Shader::PropertyToID(tint), te::Color{0.25f, 0.5f, 0.75f, 1.0f});
    ASSERT_EQ(gCalls.colors.size(), 3u);
    for (const auto& [stored, color] : gCalls.colors)
    {
        EXPECT_EQ(stored, te::Shader::PropertyToID(tint));
        EXPECT_EQ(color.r, 0.25f);
        EXPECT_EQ(color.g, 0.5f);
        EXPECT_EQ(color.b, 0.75f);
        EXPECT_EQ(color.a, 1.0f);
    }
    material->set_color(te::Color{1, 0, 0, 1});
    EXPECT_EQ(gCalls.colors.back().first, te::Shader::PropertyToID(qorvax::StringNew(std::string("_Color"))));
}

TEST_F(GraphicsApi, NewRenderTexturesChooseSRGBFromModeAndColourSpace)
{
    struct Case
    {
        int32_t readWrite;
        te::ColorSpace colorSpace;
        bool sRGB;
    };
    const Case cases[] = {
        {0, te::ColorSpace::Gamma, false},  {0, te::ColorSpace::Linear, true},
        {1, te::ColorSpace::Gamma, false},  {1, te::ColorSpace::Linear, false},
        {2, te::ColorSpace::Gamma, true},   {2, te::ColorSpace::Linear, true},
        {7, te::ColorSpace::Linear, false},
    };
    for (const Case& c : cases)
    {
        gCalls.colorSpace = c.colorSpace;
        gCalls.sRGB.clear();
        auto* texture = qorvax::New<te::RenderTexture>(int32_t(8), int32_t(8), int32_t(0),
                                                       te::RenderTextureFormat::ARGB32, c.readWrite);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(gCalls.sRGB, std::vector<bool>{c.sRGB})
            << "mode " << c.readWrite << ", colour space " << int(c.colorSpace);
    }
}

TEST_F(GraphicsApi, TheTextureBaseRefusesSizeChanges)
{
    auto* texture = qorvax::New<te::Texture>();
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { texture->set_width(4); }), "System.Exception");
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([&] { texture->set_height(4); }), "System.Exception");
    EXPECT_EQ(texture->get_width(), gCalls.textureSide);
}
