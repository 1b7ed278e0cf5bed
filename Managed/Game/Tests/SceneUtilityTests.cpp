// The scene utility components on live objects: the item model view over prefabs and textures of
// the world's resources, and the ambient effect spawner over particle-system templates, driven
// frame by frame with the touch held or not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Managed/Game/Screens/AmbientEffectSpawner.h"
#include "Managed/Game/Screens/ItemModelView.h"
#include "Managed/Game/Tests/EngineClock.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/ParticleSystem.h"
#include "Managed/TovraEngine/Renderer.h"
#include "Managed/TovraEngine/Transform.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/KeyCodes.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
namespace te = TovraEngine;
using game_tests::ExpectVectorNear;

class ItemModelViews : public game_tests::GameWorld
{
protected:
    // A prefab under the path: a root with a child carrying a mesh renderer and a shared material.
    void ModelPrefab(const char* path)
    {
        Tovra::GameObject* root = CreateGameObjectWithHideFlags("Model", true, 0, "Transform", nullptr);
        m_Objects.push_back(root->GetInstanceID());
        Tovra::GameObject* mesh = CreateGameObjectWithHideFlags("Mesh", true, 0, "Transform", "MeshRenderer", nullptr);
        m_Objects.push_back(mesh->GetInstanceID());
        Managed(*mesh)->get_transform()->set_parent(Managed(*root)->get_transform());
        m_Shared = Material::CreateMaterial(nullptr, 0);
        m_Objects.push_back(m_Shared->GetInstanceID());
        // The slot a shader's main texture property gives the material.
        m_Shared->GetSavedProperties().m_TexEnvs[ShaderPropertyID::GetID("_MainTex").index];
        auto& renderer = *static_cast<MeshRenderer*>(mesh->QueryComponentExactClassID(MeshRenderer::kClassID));
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Material>(m_Shared), 0);
        AddResource(path, *root);
    }
    int32_t Texture(const char* path)
    {
        ::Object* texture = Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(texture->GetInstanceID());
        AddResource(path, *texture);
        return texture->GetInstanceID();
    }
    static Game::ItemInstance* Item(const char* model, const char* texture)
    {
        auto* record = qorvax::New<Game::ItemRecord>();
        record->secondText = qorvax::StringNew(model);
        record->thirdText = qorvax::StringNew(texture);
        auto* item = qorvax::New<Game::ItemInstance>();
        item->record = record;
        return item;
    }
    // The models under the target once the frame's destructions are done.
    std::vector<te::Transform*> Models(te::GameObject* target)
    {
        EndFrame();
        std::vector<te::Transform*> models;
        te::Transform* parent = target->get_transform();
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
            models.push_back(Tracked(parent->GetChild(i)));
        return models;
    }
    te::GameObject* Target() { return Managed(NewGameObject("Target")); }

    Material* m_Shared = nullptr;
};

TEST_F(ItemModelViews, TheModelIsMadeUnderTheTargetWithTheItemsTextureOnItsOwnMaterial)
{
    ModelPrefab("Models/Boot");
    const int32_t skin = Texture("Textures/Boot");
    struct Case
    {
        const char* texture;
        int32_t shown;
    };
    for (const Case& c : {Case{"Textures/Boot", skin}, Case{"Textures/Missing", 0}})
    {
        SCOPED_TRACE(c.texture);
        te::GameObject* target = Target();
        auto* view = qorvax::New<Game::ItemModelView>(target);
        Game::ItemInstance* item = Item("Models/Boot", c.texture);
        view->Show(item);
        EXPECT_FALSE(view->IsEmpty());
        EXPECT_EQ(view->get_CurrentItem(), item);
        EXPECT_EQ(view->get_Target(), target);
        const std::vector<te::Transform*> models = Models(target);
        ASSERT_EQ(models.size(), 1u);
        ExpectVectorNear(models[0]->get_localPosition(), te::Vector3{0, 0, 0});
        auto* renderer = models[0]->get_gameObject()->GetComponentInChildren<te::Renderer>();
        ASSERT_NE(renderer, nullptr);
        te::Texture* texture = renderer->get_sharedMaterial()->get_mainTexture();
        EXPECT_EQ(texture == nullptr ? 0 : texture->GetInstanceID(), c.shown);
        EXPECT_NE(renderer->get_sharedMaterial()->GetInstanceID(), m_Shared->GetInstanceID());
        EXPECT_EQ(m_Shared->GetTexture(ShaderPropertyID::GetID("_MainTex")), nullptr) << "the prefab's material keeps its texture";
    }
}

TEST_F(ItemModelViews, TheSameItemAgainMakesAFreshModelAndNoneClears)
{
    ModelPrefab("Models/Boot");
    te::GameObject* target = Target();
    auto* view = qorvax::New<Game::ItemModelView>(target);
    Game::ItemInstance* item = Item("Models/Boot", "Textures/Boot");
    view->Show(item);
    const std::vector<te::Transform*> first = Models(target);
    ASSERT_EQ(first.size(), 1u);
    view->Show(item);
    const std::vector<te::Transform*> second = Models(target);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0]->GetInstanceID(), first[0]->GetInstanceID());
    EXPECT_TRUE(te::Object::op_Equality(first[0], nullptr));
    EXPECT_EQ(view->get_CurrentItem(), item);

    view->Show(nullptr);
    EXPECT_TRUE(view->IsEmpty());
    EXPECT_TRUE(Models(target).empty());
    view->Show(item);
    view->Clear();
    EXPECT_TRUE(view->IsEmpty());
    EXPECT_TRUE(Models(target).empty());
}

TEST_F(ItemModelViews, AnItemThatCannotBeShownLeavesNoModelAndNoItem)
{
    ModelPrefab("Models/Boot");
    struct Case
    {
        const char* what;
        bool withTarget;
        Game::ItemInstance* item;
    };
    auto* withoutRecord = qorvax::New<Game::ItemInstance>();
    const Case cases[] = {
        {"a missing model", true, Item("Models/Missing", "Textures/Boot")},
        {"no record", true, withoutRecord},
        {"no target", false, Item("Models/Boot", "Textures/Boot")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        te::GameObject* target = Target();
        auto* view = qorvax::New<Game::ItemModelView>(c.withTarget ? target : nullptr);
        view->Show(Item("Models/Boot", "Textures/Boot"));
        view->Show(c.item);
        EXPECT_TRUE(view->IsEmpty());
        EXPECT_TRUE(Models(target).empty()) << "the model before is gone too";
    }
}

// A particle-system template the spawner copies, at a place of its own and turned.
class AmbientEffects : public game_tests::GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        OwnScriptOf<Game::AmbientEffectSpawner>();
        m_Clock = std::make_unique<game_tests::EngineClock>();
        m_SavedInput = GetGlobalManagerSlot(kInputManager);
        m_Input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
        m_Input->Reset();
        SetGlobalManagerSlot(kInputManager, m_Input);
    }
    void TearDown() override
    {
        if (m_Spawner != nullptr)
            for (int32_t i = 0; i < m_Spawner->spawned->get_Count(); ++i)
                Tracked(m_Spawner->spawned->get_Item(i));
        SetGlobalManagerSlot(kInputManager, m_SavedInput);
        DeleteObjectWithLabel(m_Input, kMemBaseObject);
        m_Clock.reset();
        GameWorld::TearDown();
    }
    te::Transform* Template(te::Vector3 at)
    {
        Tovra::GameObject& made = NewGameObject("Effect");
        AddComponent(made, ::ParticleSystem::kClassID, nullptr, nullptr);
        te::Transform* transform = Managed(made)->get_transform();
        transform->set_position(at);
        transform->set_eulerAngles({0, 90, 0});
        return transform;
    }
    Game::AmbientEffectSpawner* Spawner(std::vector<te::Transform*> templates, float interval)
    {
        m_Spawner = AddScript<Game::AmbientEffectSpawner>(NewGameObject("Spawner"));
        auto* list = qorvax::New<qorvax::List<te::Transform*>>();
        for (te::Transform* t : templates)
            list->Add(t);
        m_Spawner->templates = list;
        m_Spawner->shortestInterval = m_Spawner->longestInterval = interval;
        m_Spawner->Start();
        return m_Spawner;
    }
    // One frame of the seconds with the touch held or not, then the spawner's update.
    void Frame(double seconds, bool touching)
    {
        m_Input->SetKeyState(kKeyMouse0, touching);
        m_Clock->Frame(seconds);
        m_Spawner->Update();
        m_Input->ClearFrameState();
    }
    static te::ParticleSystem* System(te::Transform* effect) { return effect->GetComponent<te::ParticleSystem>(); }
    // What the simulation leaves of a stopped effect once its last particle has died (these never
    // emitted one): a system neither playing nor waiting to start.
    static void Finish(te::Transform* effect)
    {
        te::ParticleSystem* managed = System(effect);
        managed->Stop(true);
        auto* native = static_cast<::ParticleSystem*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(managed)));
        native->GetState().playing = false;
        ASSERT_FALSE(managed->IsAlive(true));
    }

    Game::AmbientEffectSpawner* m_Spawner = nullptr;

private:
    std::unique_ptr<game_tests::EngineClock> m_Clock;
    InputManager* m_Input = nullptr;
    Object* m_SavedInput = nullptr;
};

TEST_F(AmbientEffects, TheDefaultsAreFiveToTenSeconds)
{
    auto* spawner = AddScript<Game::AmbientEffectSpawner>(NewGameObject("Spawner"));
    EXPECT_EQ(spawner->shortestInterval, 5.0f);
    EXPECT_EQ(spawner->longestInterval, 10.0f);
    EXPECT_EQ(spawner->get_SpawnedCount(), 0);
}

TEST_F(AmbientEffects, AnEffectComesWhenTheIntervalHasPassedAtItsTemplatesPlaceUnturnedAndPlaying)
{
    te::Transform* original = Template({4, 5, 6});
    Spawner({original}, 1.0f);
    // 0.4 s frames: 0.4, 0.8, then 1.2 passes the interval.
    const int expected[] = {0, 0, 1, 1, 1, 2};
    for (int count : expected)
    {
        Frame(0.4, false);
        EXPECT_EQ(m_Spawner->get_SpawnedCount(), count);
    }
    te::Transform* effect = m_Spawner->spawned->get_Item(0);
    ExpectVectorNear(effect->get_position(), te::Vector3{4, 5, 6});
    ExpectVectorNear(effect->get_eulerAngles(), te::Vector3{0, 0, 0});
    EXPECT_TRUE(System(effect)->get_isPlaying());
}

TEST_F(AmbientEffects, HoldingTheTouchSpawnsOneAFrameUpTo21AndFinishedEffectsLeaveOneAFrame)
{
    Spawner({Template({0, 0, 0}), Template({1, 0, 0})}, 1000.0f);
    for (int frame = 1; frame <= 25; ++frame)
    {
        Frame(0.01, true);
        EXPECT_EQ(m_Spawner->get_SpawnedCount(), frame < 21 ? frame : 21) << frame;
    }
    // Three finish; released, one goes a frame, the first in the list first.
    te::Transform* finished[] = {m_Spawner->spawned->get_Item(2), m_Spawner->spawned->get_Item(5),
                                 m_Spawner->spawned->get_Item(9)};
    for (te::Transform* effect : finished)
        Finish(effect);
    for (int left : {20, 19, 18, 18})
    {
        Frame(0.01, false);
        EXPECT_EQ(m_Spawner->get_SpawnedCount(), left);
    }
    EndFrame();
    for (te::Transform* effect : finished)
        EXPECT_TRUE(te::Object::op_Equality(effect, nullptr)) << "destroyed";
    // Room again: the touch fills it up to 21 once more.
    for (int count : {19, 20, 21, 21})
    {
        Frame(0.01, true);
        EXPECT_EQ(m_Spawner->get_SpawnedCount(), count);
    }
    // At the limit a finished effect still leaves, in the same frame the touch asks for one more.
    Finish(m_Spawner->spawned->get_Item(0));
    Frame(0.01, true);
    EXPECT_EQ(m_Spawner->get_SpawnedCount(), 20);
    Frame(0.01, true);
    EXPECT_EQ(m_Spawner->get_SpawnedCount(), 21);
}

TEST_F(AmbientEffects, WithoutTemplatesNothingIsEverSpawned)
{
    for (bool none : {false, true})
    {
        Spawner({}, 0.1f);
        if (none)
            m_Spawner->templates = nullptr;
        for (int frame = 0; frame < 5; ++frame)
            Frame(0.5, true);
        EXPECT_EQ(m_Spawner->get_SpawnedCount(), 0) << none;
    }
}
} // namespace
