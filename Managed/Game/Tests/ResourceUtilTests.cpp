// Loads and instantiation from the built-in resources over the world's resource table, and the
// object pool over them: what each load keeps, where clones are attached, the path operation's
// table, and how pooled objects are handed out, released and destroyed.
#include <gtest/gtest.h>

#include <string>

#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/Game/Tests/VectorExpectations.h"
#include "Managed/Game/Units/ObjectPool.h"
#include "Managed/TovraEngine/RectTransform.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
namespace te = TovraEngine;
using Game::ResourceUtil;
using game_tests::ExpectVectorNear;

qorvax::String* ResourceText(const char* text)
{
    return text == nullptr ? nullptr : qorvax::StringNew(text);
}

class ResourceUtils : public game_tests::GameWorld
{
protected:
    // A prefab stored under the path: a plain or a rect-transform object, placed off the origin.
    te::GameObject* Prefab(const char* path, const char* name, bool rect = false)
    {
        Tovra::GameObject* made =
            CreateGameObjectWithHideFlags(name, true, 0, rect ? "RectTransform" : "Transform", nullptr);
        m_Objects.push_back(made->GetInstanceID());
        AddResource(path, *made);
        te::GameObject* prefab = Managed(*made);
        prefab->get_transform()->set_localPosition({5, 6, 7});
        prefab->get_transform()->set_localScale({2, 2, 2});
        return prefab;
    }
    // A texture of the class stored under the path; its instance ID.
    int32_t Texture(const char* path, int32_t classID = Texture2D::kClassID)
    {
        ::Object* texture = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(texture->GetInstanceID());
        AddResource(path, *texture);
        return texture->GetInstanceID();
    }
    te::Transform* Parent(const char* name, bool rect)
    {
        Tovra::GameObject* made =
            CreateGameObjectWithHideFlags(name, true, 0, rect ? "RectTransform" : "Transform", nullptr);
        m_Objects.push_back(made->GetInstanceID());
        te::Transform* parent = Managed(*made)->get_transform();
        parent->set_position({1, 1, 1});
        return parent;
    }
    static int32_t GameObjectCount()
    {
        return int32_t(qorvax::ArrayLength(te::Resources::FindObjectsOfTypeAll(te::TypeOfResult<te::GameObject>())));
    }
};

TEST_F(ResourceUtils, UntypedLoadsKeepOnlyTheFirstAssetUnderThePathAndOnlyOfTheWantedClass)
{
    te::GameObject* prefab = Prefab("Prefabs/Plain", "Plain");
    // A texture stored before a prefab under one path hides the prefab from the untyped load.
    Texture("Prefabs/Hidden");
    Prefab("Prefabs/Hidden", "Hidden");
    AddTextAsset("Texts/Note", "note");
    EXPECT_EQ(ResourceUtil::LoadPrefab(ResourceText("Prefabs/Plain")), prefab);
    EXPECT_EQ(ResourceUtil::LoadPrefab(ResourceText("prefabs/plain")), prefab);
    for (const char* path : std::initializer_list<const char*>{"Prefabs/Hidden", "Texts/Note", "Prefabs/Missing", "", nullptr})
    {
        SCOPED_TRACE(path == nullptr ? "null" : path);
        EXPECT_EQ(ResourceUtil::LoadPrefab(ResourceText(path)), nullptr);
        EXPECT_EQ(ResourceUtil::LoadAudioClip(ResourceText(path)), nullptr);
        EXPECT_EQ(ResourceUtil::LoadSprite(ResourceText(path)), nullptr);
        EXPECT_EQ(ResourceUtil::LoadAndInstantiate(ResourceText(path)), nullptr);
    }
    EXPECT_NE(ResourceUtil::LoadTextAsset(ResourceText("Texts/Note")), nullptr);
    EXPECT_EQ(ResourceUtil::LoadTextAsset(ResourceText("Prefabs/Plain")), nullptr);
}

TEST_F(ResourceUtils, TheTextureLoadKeepsOnlyA2DTextureThatStillExists)
{
    const int32_t texture = Texture("Textures/Skin");
    Texture("Textures/Target", RenderTexture::kClassID);
    Prefab("Textures/Prefab", "Prefab");
    const int32_t gone = Texture("Textures/Gone");
    te::Texture2D* found = ResourceUtil::LoadTexture(ResourceText("Textures/Gone"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetInstanceID(), gone);
    te::Object::DestroyImmediate(found);

    found = ResourceUtil::LoadTexture(ResourceText("textures/skin"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetInstanceID(), texture);
    for (const char* name : std::initializer_list<const char*>{"Textures/Target", "Textures/Prefab", "Textures/Gone",
                                                               "Textures/Missing", "", nullptr})
    {
        SCOPED_TRACE(name == nullptr ? "null" : name);
        EXPECT_EQ(ResourceUtil::LoadTexture(ResourceText(name)), nullptr);
    }
}

TEST_F(ResourceUtils, ClonesAreAttachedUnderTheParentWithAResetTransform)
{
    Prefab("Prefabs/Plain", "Plain");
    Prefab("UI/Panel", "Panel", true);
    struct Case
    {
        const char* what;
        const char* path;
        bool rectParent;
        te::GameObject* (*instantiate)(qorvax::String*, te::Transform*);
        bool attached;
    };
    const Case cases[] = {
        {"InstantiateUnder", "Prefabs/Plain", false, &ResourceUtil::InstantiateUnder, true},
        {"InstantiateUIUnder", "UI/Panel", true, &ResourceUtil::InstantiateUIUnder, true},
        // No rect transform on the clone: it stays where the clone was made.
        {"InstantiateUIUnder, plain prefab", "Prefabs/Plain", true, &ResourceUtil::InstantiateUIUnder, false},
        // No rect transform on the parent: the scene root, reset.
        {"InstantiateUIUnder, plain parent", "UI/Panel", false, &ResourceUtil::InstantiateUIUnder, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        te::Transform* parent = Parent("Parent", c.rectParent);
        te::GameObject* clone = Tracked(c.instantiate(ResourceText(c.path), parent));
        ASSERT_NE(clone, nullptr);
        te::Transform* transform = clone->get_transform();
        EXPECT_EQ(transform->get_parent(), c.attached ? parent : nullptr);
        const bool reset = c.attached || c.rectParent == false;
        ExpectVectorNear(transform->get_localPosition(), reset ? te::Vector3{0, 0, 0} : te::Vector3{5, 6, 7});
        ExpectVectorNear(transform->get_localScale(), reset ? te::Vector3{1, 1, 1} : te::Vector3{2, 2, 2});
    }
}

TEST_F(ResourceUtils, AnAbsentOrDestroyedParentGivesNoneWithoutALoad)
{
    Prefab("Prefabs/Plain", "Plain");
    te::Transform* gone = Parent("Gone", true);
    te::Object::DestroyImmediate(gone->get_gameObject());
    const int32_t before = GameObjectCount();
    for (te::Transform* parent : {static_cast<te::Transform*>(nullptr), gone})
    {
        EXPECT_EQ(ResourceUtil::InstantiateUnder(ResourceText("Prefabs/Plain"), parent), nullptr);
        EXPECT_EQ(ResourceUtil::InstantiateUIUnder(ResourceText("Prefabs/Plain"), parent), nullptr);
    }
    EXPECT_EQ(GameObjectCount(), before);
    EXPECT_EQ(ResourceUtil::InstantiateUnder(ResourceText("Prefabs/Missing"), Parent("Live", false)), nullptr);
}

TEST_F(ResourceUtils, TheResourcesRelativePathKeepsTheSegmentsAfterTheMarker)
{
    struct Case
    {
        const char* path;
        const char* suffix;
        const char* expected;
    };
    const Case cases[] = {
        {"A/resources/B/C", ".png", "b/c/.png"},
        {"Assets/Game/Resources/UI/Popup", "", "ui/popup/"},
        {"Assets/RESOURCES/x", nullptr, "x/"},
        // Empty segments stay.
        {"a/resources//b/", "!", "/b//!"},
        // Only the first marker starts the result; a later one is kept as a segment.
        {"resources/resources/a", "", "resources/a/"},
        {"A/B/C", ".png", ".png"},
        {"Resources", "s", "s"},
        {"", "s", "s"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ResourceUtil::ResourcesRelativePath(ResourceText(c.path), ResourceText(c.suffix))->ToUTF8(), c.expected);
    }
}

class PooledItem : public Game::PooledObject
{
    QORVAX_CLASS(PooledItem, Game::PooledObject, "GameTests.dll", "GameTests", "PooledItem") {}
};
const game_tests::DeclareForTests<PooledItem> kDeclaredResourceUtilTests;

class ObjectPools : public ResourceUtils
{
protected:
    void SetUp() override
    {
        ResourceUtils::SetUp();
        Tovra::GameObject& prefab = NewGameObject("Pooled");
        AddScript<PooledItem>(prefab);
        AddResource("Pooled/Item", prefab);
        Prefab("Pooled/Plain", "Plain");
        m_Pool = qorvax::New<Game::ObjectPool>();
    }
    Game::PooledObject* Get(int32_t key, te::Transform* parent = nullptr)
    {
        Game::PooledObject* pooled = m_Pool->Get(key, ResourceText("Pooled/Item"), parent);
        if (pooled != nullptr)
            Tracked(pooled->get_gameObject());
        return pooled;
    }

    Game::ObjectPool* m_Pool = nullptr;
};

TEST_F(ObjectPools, AReleasedObjectIsSwitchedOffAndHandedOutAgainUnderItsKey)
{
    Game::PooledObject* first = Get(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->get_InUse());
    EXPECT_EQ(first->get_PoolKey(), 1);
    // Its only object in use: the key gets a second.
    Game::PooledObject* second = Get(1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    m_Pool->Release(first);
    EXPECT_FALSE(first->get_InUse());
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    // Another key does not take it.
    Game::PooledObject* other = Get(2);
    EXPECT_NE(other, first);
    EXPECT_EQ(Get(1), first);
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    EXPECT_EQ(m_Pool->items->get_Count(), 3);
    // An identifier no item in use carries changes nothing.
    m_Pool->Release(int32_t(-12345));
    m_Pool->Release(static_cast<te::Component*>(nullptr));
    m_Pool->ReleaseAll();
    for (Game::PooledObject* pooled : {first, second, other})
        EXPECT_FALSE(Game::PooledObject::IsInUse(pooled));
    EXPECT_FALSE(Game::PooledObject::IsInUse(nullptr));
}

TEST_F(ObjectPools, ClonesGoUnderALiveParentAndObjectsWithoutTheComponentAreRefused)
{
    te::Transform* parent = Parent("Parent", false);
    Game::PooledObject* child = Get(3, parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->get_transform()->get_parent(), parent);
    ExpectVectorNear(child->get_transform()->get_localPosition(), {0, 0, 0});
    const int32_t before = GameObjectCount();
    EXPECT_EQ(m_Pool->Get(3, ResourceText("Pooled/Plain"), nullptr), nullptr);
    EXPECT_EQ(m_Pool->Get(3, ResourceText("Pooled/Missing"), parent), nullptr);
    EXPECT_EQ(GameObjectCount(), before);
    EXPECT_EQ(m_Pool->items->get_Count(), 1);
}

TEST_F(ObjectPools, SettingTheFlagTouchesTheObjectOnlyWhenItDiffers)
{
    Game::PooledObject* pooled = Get(1);
    ASSERT_NE(pooled, nullptr);
    pooled->SetInUse(true);
    EXPECT_TRUE(pooled->get_gameObject()->get_activeSelf());
    pooled->get_gameObject()->SetActive(false);
    pooled->SetInUse(true);
    EXPECT_TRUE(pooled->get_gameObject()->get_activeSelf());
}

TEST_F(ObjectPools, DestroyAllEmptiesThePoolAndAnObjectDestroyedElsewhereIsPassedOver)
{
    Game::PooledObject* first = Get(1);
    Game::PooledObject* second = Get(1);
    m_Pool->Release(second);
    te::Object::DestroyImmediate(second->get_gameObject());
    // The destroyed entry counts as free, yet a new object is made.
    Game::PooledObject* third = Get(1);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, second);
    EXPECT_EQ(m_Pool->items->get_Count(), 3);
    m_Pool->DestroyAll();
    EXPECT_EQ(m_Pool->items->get_Count(), 0);
    EndFrame();
    EXPECT_TRUE(te::Object::op_Equality(first, nullptr));
    EXPECT_TRUE(te::Object::op_Equality(third, nullptr));
}
} // namespace
