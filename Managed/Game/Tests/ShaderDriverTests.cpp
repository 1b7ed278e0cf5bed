// The shader-family drivers on live renderers and materials of real shaders: which materials a
// refresh collects, what the first pass writes and what later passes write, counted by recorders
// that stand in the material's internal calls and forward to the engine's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/MaterialTestWorld.h"
#include "Managed/Game/Units/RendererMaterialPair.h"
#include "Managed/Game/Units/ShaderOrientationDriver.h"
#include "Managed/Game/Units/ShaderPositionDriver.h"
#include "Managed/Game/Units/ShaderSettingsDriver.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/Transform.h"

namespace
{
namespace te = TovraEngine;
namespace lit = Game::Literals;

// One write a driver made: the material, what was written ("float", "color", "texture",
// "enable", "disable") and the property or keyword.
using Write = std::tuple<te::Material*, std::string, std::string>;
std::vector<Write> g_Writes;

std::string PropertyName(int32_t id);
std::map<int32_t, std::string>& PropertyNames()
{
    static std::map<int32_t, std::string> names;
    return names;
}
std::string PropertyName(int32_t id)
{
    auto found = PropertyNames().find(id);
    return found == PropertyNames().end() ? std::to_string(id) : found->second;
}

using SetFloatFn = void (*)(te::Material*, int32_t, float);
using SetColorFn = void (*)(te::Material*, int32_t, te::Color*);
using SetTextureFn = void (*)(te::Material*, int32_t, te::Texture*);
using KeywordFn = void (*)(te::Material*, qorvax::String*);
struct Originals
{
    SetFloatFn setFloat;
    SetColorFn setColor;
    SetTextureFn setTexture;
    KeywordFn enable;
    KeywordFn disable;
};
Originals g_Originals{};

constexpr const char* kSetFloat = "TovraEngine.Material::SetFloat(System.Int32,System.Single)";
constexpr const char* kSetColor =
    "TovraEngine.Material::INTERNAL_CALL_SetColor(TovraEngine.Material,System.Int32,TovraEngine.Color&)";
constexpr const char* kSetTexture = "TovraEngine.Material::SetTexture(System.Int32,TovraEngine.Texture)";
constexpr const char* kEnable = "TovraEngine.Material::EnableKeyword(System.String)";
constexpr const char* kDisable = "TovraEngine.Material::DisableKeyword(System.String)";

// The engine's functions take the runtime's handles where these take the managed types: the same
// pointers under other names, so the forwarding calls leave clang's function-type check out, as
// the wrappers' own calls do.
#if defined(__clang__)
#define FORWARDS __attribute__((no_sanitize("function")))
#else
#define FORWARDS
#endif

FORWARDS void RecordFloat(te::Material* m, int32_t id, float v)
{
    g_Writes.emplace_back(m, "float", PropertyName(id));
    g_Originals.setFloat(m, id, v);
}
FORWARDS void RecordColor(te::Material* m, int32_t id, te::Color* v)
{
    g_Writes.emplace_back(m, "color", PropertyName(id));
    g_Originals.setColor(m, id, v);
}
FORWARDS void RecordTexture(te::Material* m, int32_t id, te::Texture* v)
{
    g_Writes.emplace_back(m, "texture", PropertyName(id));
    g_Originals.setTexture(m, id, v);
}
FORWARDS void RecordEnable(te::Material* m, qorvax::String* k)
{
    g_Writes.emplace_back(m, "enable", k->ToUTF8());
    g_Originals.enable(m, k);
}
FORWARDS void RecordDisable(te::Material* m, qorvax::String* k)
{
    g_Writes.emplace_back(m, "disable", k->ToUTF8());
    g_Originals.disable(m, k);
}

template <class F> F Original(const char* signature)
{
    return reinterpret_cast<F>(const_cast<void*>(qorvax::ResolveInternalCall(signature)));
}

class ShaderDrivers : public game_tests::MaterialWorld
{
protected:
    void SetUp() override
    {
        MaterialWorld::SetUp();
        static const bool recorders = []
        {
            g_Originals = {Original<SetFloatFn>(kSetFloat), Original<SetColorFn>(kSetColor),
                           Original<SetTextureFn>(kSetTexture), Original<KeywordFn>(kEnable),
                           Original<KeywordFn>(kDisable)};
            qorvax::RegisterInternalCall(kSetFloat, &RecordFloat);
            qorvax::RegisterInternalCall(kSetColor, &RecordColor);
            qorvax::RegisterInternalCall(kSetTexture, &RecordTexture);
            qorvax::RegisterInternalCall(kEnable, &RecordEnable);
            qorvax::RegisterInternalCall(kDisable, &RecordDisable);
            return true;
        }();
        (void)recorders;
        for (const char* property : {"_FloatA", "_FloatB", "_FloatC", "_FloatD", "_ColorA", "_ColorB", "_ColorC",
                                     "_ColorD", "_ForwardAxis", "_RightAxis", "_UpAxis", "_DriverPosition",
                                     "_DriverFloat", "_DriverTex"})
            PropertyNames()[te::Shader::PropertyToID(qorvax::StringNew(property))] = property;
        g_Writes.clear();
    }
    template <class T> T* Driver() { return NewScript<T>("Driver"); }
    static std::vector<std::string> WritesTo(te::Material* material)
    {
        std::vector<std::string> out;
        for (const Write& w : g_Writes)
            if (std::get<0>(w) == material)
                out.push_back(std::get<1>(w) + " " + std::get<2>(w));
        return out;
    }
    static std::vector<te::Material*> Held(qorvax::List<te::Material*>* list)
    {
        std::vector<te::Material*> out;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            out.push_back(list->get_Item(i));
        return out;
    }
};

TEST_F(ShaderDrivers, RefreshCollectsEachMaterialOfShadersHoldingBothFragmentsOnce)
{
    te::Material* driven = NewMaterial(NewShader("Game/Water Settings"));
    te::Material* second = NewMaterial(NewShader("Game/Sky Settings"));
    te::Material* oneFragment = NewMaterial(NewShader("Legacy/Settings"));
    te::Material* otherFragment = NewMaterial(NewShader("Game/Plain"));
    NewRenderer({driven, oneFragment});
    NewRenderer({otherFragment, driven, second});
    NewRenderer({second});
    auto* driver = Driver<Game::ShaderSettingsDriver>();
    driver->Refresh();
    // The renderers' walk order is the engine's; each material is there once.
    std::vector<te::Material*> held = Held(driver->materials);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(std::count(held.begin(), held.end(), driven), 1);
    EXPECT_EQ(std::count(held.begin(), held.end(), second), 1);
    EXPECT_TRUE(WritesTo(oneFragment).empty());
    EXPECT_TRUE(WritesTo(otherFragment).empty());
}

TEST_F(ShaderDrivers, TheFirstSettingsPassSkipsTransparentMinusOneAndKeywordOnThenOnlyChangesAreWritten)
{
    te::Material* material = NewMaterial(NewShader("Game/Settings"));
    NewRenderer({material});
    auto* driver = Driver<Game::ShaderSettingsDriver>();
    // Constructor defaults: colours A, B white, C, D black, floats 0, keyword off.
    EXPECT_EQ(driver->colorA.r, 1.0f);
    EXPECT_EQ(driver->colorC.a, 1.0f);
    EXPECT_EQ(driver->lastFloatA, -1.0f);
    EXPECT_TRUE(driver->lastKeywordOn);
    driver->colorB = {0.0f, 0.0f, 0.0f, 0.0f}; // exactly transparent: never written first
    driver->floatC = -1.0f;                     // exactly the cache's start
    driver->keywordOn = true;                   // equal to the cache's start
    driver->floatD = 2.5f;
    driver->Refresh();
    EXPECT_EQ(WritesTo(material), (std::vector<std::string>{"float _FloatA", "color _ColorA", "float _FloatB",
                                                            "color _ColorC", "color _ColorD", "float _FloatD"}));
    g_Writes.clear();
    driver->Apply();
    EXPECT_TRUE(g_Writes.empty()) << "a pass with nothing changed writes nothing";
    driver->keywordOn = false;
    driver->colorB = {0.2f, 0.4f, 0.6f, 1.0f};
    driver->Apply();
    EXPECT_EQ(WritesTo(material), (std::vector<std::string>{"color _ColorB", "disable SETTINGS_ON"}));
    EXPECT_FALSE(material->IsKeywordEnabled(qorvax::StringNew(lit::kDriverSettingsKeyword)));
    const te::Color b = material->GetColor(qorvax::StringNew("_ColorB"));
    EXPECT_EQ(std::make_tuple(b.r, b.g, b.b, b.a), std::make_tuple(0.2f, 0.4f, 0.6f, 1.0f));
}

TEST_F(ShaderDrivers, AMaterialDestroyedAfterCollectionIsSkipped)
{
    te::Material* gone = NewMaterial(NewShader("Game/Settings A"));
    te::Material* kept = NewMaterial(NewShader("Game/Settings B"));
    NewRenderer({gone, kept});
    auto* driver = Driver<Game::ShaderSettingsDriver>();
    driver->Start();
    DeleteNow(gone);
    g_Writes.clear();
    driver->floatA = 7.0f;
    driver->Apply();
    EXPECT_EQ(WritesTo(kept), (std::vector<std::string>{"float _FloatA"}));
    EXPECT_EQ(g_Writes.size(), 1u);
}

TEST_F(ShaderDrivers, OrientationWritesTheNegatedAxesOnlyToKeywordMaterialsAndOnlyWhenTheObjectTurned)
{
    te::Shader* shader = NewShader("Game/Oriented");
    te::Material* on = NewMaterial(shader);
    te::Material* off = NewMaterial(shader);
    on->EnableKeyword(qorvax::StringNew(lit::kDriverOrientationKeyword));
    NewRenderer({on, off});
    auto* driver = Driver<Game::ShaderOrientationDriver>();
    driver->get_transform()->set_eulerAngles({0.0f, 90.0f, 0.0f});
    g_Writes.clear();
    driver->Refresh();
    EXPECT_EQ(WritesTo(on), (std::vector<std::string>{"color _ForwardAxis", "color _RightAxis", "color _UpAxis"}));
    EXPECT_TRUE(WritesTo(off).empty());
    // Turned 90 degrees about y: forward is +x, right is -z, up is +y.
    const std::tuple<const char*, te::Vector3> expected[] = {
        {"_ForwardAxis", {1, 0, 0}}, {"_RightAxis", {0, 0, 1}}, {"_UpAxis", {0, -1, 0}}};
    for (const auto& [name, v] : expected)
    {
        const te::Color c = on->GetColor(qorvax::StringNew(name));
        EXPECT_NEAR(c.r, v.x, 1e-5) << name;
        EXPECT_NEAR(c.g, v.y, 1e-5) << name;
        EXPECT_NEAR(c.b, v.z, 1e-5) << name;
        EXPECT_EQ(c.a, 0.0f) << name;
    }
    g_Writes.clear();
    driver->Apply();
    EXPECT_TRUE(g_Writes.empty());
    driver->get_transform()->set_eulerAngles({0.0f, 30.0f, 0.0f});
    driver->Apply();
    EXPECT_EQ(WritesTo(on).size(), 3u);
    EXPECT_TRUE(WritesTo(off).empty()) << "a disabled keyword is never written to, even while turning";
}

TEST_F(ShaderDrivers, PositionWithoutATextureWritesPositionFloatAndKeywordButNoTexture)
{
    te::Material* material = NewMaterial(NewShader("Game/Positioned"));
    NewRenderer({material});
    auto* driver = Driver<Game::ShaderPositionDriver>();
    driver->get_transform()->set_position({1.0f, 2.0f, 3.0f});
    driver->floatValue = 0.5f;
    driver->keywordOn = true;
    driver->Refresh();
    EXPECT_EQ(WritesTo(material), (std::vector<std::string>{"color _DriverPosition", "float _DriverFloat",
                                                            "enable POSITIONED_ON"}));
    const te::Color p = material->GetColor(qorvax::StringNew("_DriverPosition"));
    EXPECT_EQ(std::make_tuple(p.r, p.g, p.b, p.a), std::make_tuple(1.0f, 2.0f, 3.0f, 0.0f));
    g_Writes.clear();
    driver->Apply();
    EXPECT_TRUE(g_Writes.empty());
    auto* texture = qorvax::New<te::Texture2D>(4, 4, te::TextureFormat::RGBA32, false);
    Own(texture);
    driver->texture = texture;
    driver->Apply();
    EXPECT_EQ(WritesTo(material), (std::vector<std::string>{"texture _DriverTex"}));
    EXPECT_EQ(material->GetTexture(qorvax::StringNew("_DriverTex")), texture);
}

TEST_F(ShaderDrivers, ARendererMaterialPairKeepsWhatItWasMadeWith)
{
    te::Material* material = NewMaterial(NewShader("Game/Pair"));
    te::Renderer* renderer = NewRenderer({material});
    auto* pair = qorvax::New<Game::RendererMaterialPair>(renderer, material);
    EXPECT_EQ(pair->renderer, renderer);
    EXPECT_EQ(pair->material, material);
}
} // namespace
