// The Renderer, MeshFilter, Sprite, SpriteRenderer, Sprites.DataUtility and AnimationCurve classes
// scripts use, through their internal calls: material slots, sorting values, a filter's own mesh,
// sprites made from a texture (the rectangle checked against it) and curve evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Sprite.h"
#include "Managed/TovraEngine/ValueClasses.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"

using namespace bridge_tests;

namespace
{
namespace te = TovraEngine;

// The class and message of the managed exception the call raises; empty when none.
std::pair<std::string, std::string> RaisedByRendererCall(const std::function<void()>& call)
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

class RendererBindings : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineAndInternalCallsForBridgeTests();
        m_Manager = std::make_unique<ReadyManager>(std::vector<std::string>{"TovraEngine.dll"});
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotSupport = 2;
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* native = PPtrToObject(*it)) Object::DeleteObjectNow(native);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        m_Manager.reset();
    }

    template <class T> T* Produced()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Created.push_back(object->GetInstanceID());
        return object;
    }
    // The component on a new game object of its own.
    template <class T> T* OnGameObject()
    {
        auto* gameObject = Produced<Tovra::GameObject>();
        gameObject->AddComponentInternal(Produced<Transform>());
        T* component = Produced<T>();
        gameObject->AddComponentInternal(component);
        return component;
    }
    template <class M> M* Managed(Object* native)
    {
        return reinterpret_cast<M*>(GetOrCreateScriptingWrapper(native));
    }
    template <class T> T* Native(qorvax::Object* managed)
    {
        return dynamic_cast<T*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(managed)));
    }
    te::Texture2D* NewTexture(int side)
    {
        auto* texture = qorvax::New<te::Texture2D>(int32_t(side), int32_t(side), te::TextureFormat::RGBA32, false);
        m_Created.push_back(Native<Texture2D>(texture)->GetInstanceID());
        return texture;
    }

    std::unique_ptr<ReadyManager> m_Manager;
    RecordingGfxDevice m_Device{kGfxRendererOpenGLES3x};
    GraphicsCaps m_SavedCaps;
    std::vector<int> m_Created;
};
} // namespace

TEST_F(RendererBindings, MaterialSlotsAndSortingValues)
{
    Material* first = Produced<Material>();
    Material* second = Produced<Material>();
    auto* managedFirst = Managed<te::Material>(first);

    MeshRenderer* bare = OnGameObject<MeshRenderer>();
    auto* renderer = Managed<te::Renderer>(bare);
    EXPECT_EQ(renderer->get_sharedMaterial(), nullptr);
    qorvax::Array<te::Material*>* none = renderer->get_materials();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Length(), 0);
    EXPECT_EQ(none->GetClass()->GetElementClass(), qorvax::ClassOf<te::Material>());
    renderer->set_material(managedFirst);
    EXPECT_EQ(bare->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->get_sharedMaterial(), managedFirst);

    MeshRenderer* three = OnGameObject<MeshRenderer>();
    three->SetMaterialCount(3);
    three->SetMaterial(PPtr<Material>(second), 2);
    auto* threeSlots = Managed<te::Renderer>(three);
    threeSlots->set_sharedMaterial(managedFirst);
    EXPECT_EQ(three->GetMaterialCount(), 3);
    EXPECT_EQ(three->GetMaterialPPtr(0).GetInstanceID(), first->GetInstanceID());
    EXPECT_EQ(three->GetMaterialPPtr(2).GetInstanceID(), second->GetInstanceID());
    qorvax::Array<te::Material*>* shared = threeSlots->get_sharedMaterials();
    ASSERT_EQ(shared->Length(), 3);
    EXPECT_EQ((*shared)[0], managedFirst);
    EXPECT_EQ((*shared)[1], nullptr);

    // The own instance is a copy, made once and kept in the slot.
    te::Material* own = threeSlots->get_material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, managedFirst);
    m_Created.push_back(Native<Material>(own)->GetInstanceID());
    EXPECT_EQ(threeSlots->get_material(), own);
    EXPECT_EQ(threeSlots->get_sharedMaterial(), own);

    // A destroyed material leaves an empty slot; a null array is refused and changes nothing.
    Material* doomed = Produced<Material>();
    auto* assigned = qorvax::NewArray<te::Material*>(2);
    (*assigned)[0] = Managed<te::Material>(doomed);
    (*assigned)[1] = managedFirst;
    Object::DeleteObjectNow(doomed);
    threeSlots->set_materials(assigned);
    ASSERT_EQ(three->GetMaterialCount(), 2);
    EXPECT_EQ(three->GetMaterialPPtr(0).GetInstanceID(), 0);
    EXPECT_EQ(three->GetMaterialPPtr(1).GetInstanceID(), first->GetInstanceID());
    EXPECT_EQ(RaisedByRendererCall([&] { threeSlots->set_materials(nullptr); }),
              (std::pair<std::string, std::string>{"System.NullReferenceException", "material array is null"}));
    EXPECT_EQ(three->GetMaterialCount(), 2);

    three->SetSortingOrder(-1);
    EXPECT_EQ(threeSlots->get_sortingOrder(), -1);
    threeSlots->set_enabled(false);
    EXPECT_FALSE(threeSlots->get_enabled());
    threeSlots->set_shadowCastingMode(te::Rendering::ShadowCastingMode::ShadowsOnly);
    EXPECT_EQ(three->m_CastShadows, 3);
}

TEST_F(RendererBindings, AFilterHandsOutItsOwnInstanceOfTheSharedMesh)
{
    MeshFilter* filter = OnGameObject<MeshFilter>();
    auto* managed = Managed<te::MeshFilter>(filter);
    EXPECT_EQ(managed->get_sharedMesh(), nullptr);
    auto* mesh = qorvax::New<te::Mesh>();
    m_Created.push_back(Native<Mesh>(mesh)->GetInstanceID());
    managed->set_mesh(mesh);
    EXPECT_EQ(managed->get_sharedMesh(), mesh);
    te::Mesh* own = managed->get_mesh();
    ASSERT_NE(own, nullptr);
    m_Created.push_back(Native<Mesh>(own)->GetInstanceID());
    EXPECT_NE(own, mesh);
    EXPECT_EQ(managed->get_mesh(), own);
    EXPECT_EQ(managed->get_sharedMesh(), own);
    managed->set_mesh(nullptr);
    EXPECT_EQ(managed->get_sharedMesh(), nullptr);
}

TEST_F(RendererBindings, SpritesComeFromTextureRectanglesInsideTheTexture)
{
    te::Texture2D* texture = NewTexture(64);
    const te::Vector2 pivot{0.5f, 0.5f};
    EXPECT_EQ(RaisedByRendererCall([&] { te::Sprite::Create(texture, te::Rect{0, 0, 65, 64}, pivot); }),
              (std::pair<std::string, std::string>{
                  "System.ArgumentException",
                  "Could not create sprite (0.000000, 0.000000, 65.000000, 64.000000) from a 64x64 texture."}));
    EXPECT_EQ(te::Sprite::Create(nullptr, te::Rect{0, 0, 1, 1}, pivot), nullptr);

    te::Sprite* sprite = te::Sprite::Create(texture, te::Rect{0, 0, 64, 64}, pivot);
    ASSERT_NE(sprite, nullptr);
    Sprite* native = Native<Sprite>(sprite);
    m_Created.push_back(native->GetInstanceID());
    EXPECT_EQ(sprite->get_pixelsPerUnit(), 100.0f);
    const te::Vector4 border = sprite->get_border();
    EXPECT_EQ((std::vector<float>{border.x, border.y, border.z, border.w}), (std::vector<float>{0, 0, 0, 0}));
    const te::Rect rect = sprite->get_rect();
    EXPECT_EQ((std::vector<float>{rect.m_XMin, rect.m_YMin, rect.m_Width, rect.m_Height}),
              (std::vector<float>{0, 0, 64, 64}));
    EXPECT_EQ(sprite->get_texture(), texture);

    // A tightly packed sprite has no texture rectangle; a rectangle-packed one has.
    SpriteRenderData& data = native->GetRenderData();
    data.settingsRaw = kSpritePacked;
    EXPECT_EQ(RaisedByRendererCall([&] { sprite->get_textureRect(); }),
              (std::pair<std::string, std::string>{"TovraEngine.TovraException",
                                                   "Sprite is not rectangle-packed. TextureRect is invalid."}));
    data.settingsRaw = kSpritePacked | kSpritePackingModeRectangle;
    data.textureRect = Rectf(3, 4, 50, 40);
    data.textureRectOffset = Vector2f(3, 4);
    EXPECT_EQ(sprite->get_textureRect().m_Width, 50.0f);
    // Padding: (ox, oy, w - (ox + tw), h - (oy + th)).
    const te::Vector4 padding = te::Sprites::DataUtility::GetPadding(sprite);
    EXPECT_EQ((std::vector<float>{padding.x, padding.y, padding.z, padding.w}), (std::vector<float>{3, 4, 11, 20}));

    Sprite* bordered = CreateSpriteFromTexture(Native<Texture2D>(texture), Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f),
                                               100.0f, 0, 0, Vector4f(2, 3, 4, 5), nullptr);
    ASSERT_NE(bordered, nullptr);
    m_Created.push_back(bordered->GetInstanceID());
    const te::Vector2 minSize = te::Sprites::DataUtility::GetMinSize(Managed<te::Sprite>(bordered));
    EXPECT_EQ(minSize.x, 6.0f);
    EXPECT_EQ(minSize.y, 8.0f);
    const te::Vector4 outer = te::Sprites::DataUtility::GetOuterUV(Managed<te::Sprite>(bordered));
    const Vector4f expected = bordered->GetOuterUVs();
    EXPECT_EQ((std::vector<float>{outer.x, outer.y, outer.z, outer.w}),
              (std::vector<float>{expected.x, expected.y, expected.z, expected.w}));

    SpriteRenderer* spriteRenderer = OnGameObject<SpriteRenderer>();
    auto* managedRenderer = Managed<te::SpriteRenderer>(spriteRenderer);
    managedRenderer->set_color(te::Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(spriteRenderer->GetColor().g, 0.5f);
    EXPECT_EQ(managedRenderer->get_color().b, 0.75f);
}

TEST_F(RendererBindings, CurvesEvaluateTheirSortedFiniteKeys)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::vector<std::pair<float, float>> keys; // time, value; flat tangents
        std::vector<std::pair<float, float>> samples;
    };
    // With flat tangents a segment from a to b passes (a + b) / 2 at its middle.
    const Case cases[] = {
        {"unsorted", {{2, 20}, {0, 0}, {1, 10}}, {{0, 0}, {0.5f, 5}, {1, 10}, {1.5f, 15}, {2, 20}, {3, 20}}},
        {"a NaN key dropped", {{0, 0}, {nan, 50}, {1, 10}}, {{0.5f, 5}, {1, 10}, {2, 10}}},
        {"no keys", {}, {{0, 0}, {4, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* keys = qorvax::NewArray<te::Keyframe>(intptr_t(c.keys.size()));
        for (size_t i = 0; i < c.keys.size(); ++i) (*keys)[intptr_t(i)].ctor(c.keys[i].first, c.keys[i].second);
        auto* curve = static_cast<te::AnimationCurve*>(qorvax::ObjectNew(qorvax::ClassOf<te::AnimationCurve>()));
        curve->ctorWithKeys(keys);
        for (const auto& [time, value] : c.samples) EXPECT_NEAR(curve->Evaluate(time), value, 1e-5f) << time;
    }
    auto* fromNull = qorvax::New<te::AnimationCurve>();
    EXPECT_EQ(fromNull->Evaluate(1.0f), 0.0f);

    auto* unset = static_cast<te::AnimationCurve*>(qorvax::ObjectNew(qorvax::ClassOf<te::AnimationCurve>()));
    EXPECT_EQ(RaisedByRendererCall([&] { unset->Evaluate(0.0f); }),
              (std::pair<std::string, std::string>{"System.NullReferenceException", "GetRef"}));
}
