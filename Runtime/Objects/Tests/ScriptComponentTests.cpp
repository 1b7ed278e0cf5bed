// Compiled on its own: its class-number constants and object helpers share names with other files'.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/Tests/ScriptingDoubles.h"
#include "Runtime/Settings/TagManager.h"

namespace
{
enum { kTransform = 4, kLight = 108, kCollider = 56, kBoxCollider = 65, kScript = 114 };

Object* ProduceFake(int classID)
{
    return NewFakeComponent(classID);
}

std::vector<int> ClassesOf(const GameObject& go)
{
    std::vector<int> classes;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        classes.push_back(go.GetComponentClassIDAtIndex(i));
    return classes;
}

class ScriptComponentFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallComponentRules();
        SetComponentProduceFunction(&ProduceFake);
        StartBatchDeleteThread();
        m_Light = m_Scripts.NewClass("TovraEngine", "Light");
        m_Collider = m_Scripts.NewClass("TovraEngine", "Collider");
        m_Scripts.engineClasses[kLight] = m_Light;
        m_Scripts.engineClasses[kBoxCollider] = m_Scripts.NewClass("TovraEngine", "BoxCollider", m_Collider);
    }
    void TearDown() override
    {
        SetComponentProduceFunction(nullptr);
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectAndComponents(go);
        for (Object* asset : m_Assets)
            Object::DeleteObjectNow(asset);
        StopBatchDeleteThread();
    }
    GameObject* Make(const char* name = "Hero")
    {
        GameObject* go = NewGameObjectWithTransform(name);
        m_GameObjects.push_back(go);
        return go;
    }
    FakeScriptClass* ScriptClass(const char* name, FakeScriptClass* parent = nullptr, int check = kScriptKindQorvaxBehaviour,
                                 bool editor = false)
    {
        FakeScriptClass* klass = m_Scripts.NewClass("Game", name, parent);
        m_Assets.push_back(m_Scripts.NewScript(klass, check, editor));
        return klass;
    }
    // A script component already on the game object, bound to the class.
    FakeComponent* Attach(GameObject& go, FakeScriptClass* klass)
    {
        FakeComponent* behaviour = NewFakeComponent(kScript);
        go.AddComponentInternal(behaviour);
        m_Scripts.Bind(*behaviour, klass, m_Scripts.FindScriptByClass(AsClass(klass)));
        return behaviour;
    }

    ScriptComponentDouble m_Scripts;
    FakeScriptClass* m_Light = nullptr;
    FakeScriptClass* m_Collider = nullptr;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Assets;
    TestTransformHierarchy m_Hierarchy;
};

TEST_F(ScriptComponentFixture, ScriptCheckResultsRefuseTheAdd)
{
    struct CheckCase
    {
        int result;
        bool editor;
        const char* message;
    };
    const CheckCase cases[] = {
        {kScriptKindAbstract, true,
         "Can't add script behaviour Mover because it is an editor script. To attach a script it needs to be outside the 'Editor' folder."},
        {kScriptKindAbstract, false, "Can't add script behaviour Mover. The script class can't be abstract!"},
        {kScriptKindNotInitialized, false,
         "Script Mover has not finished compilation yet. Please wait until compilation of the script has finished and try again."},
        {kScriptKindGeneric, false, "Can't add script behaviour Mover. Generic QorvaxBehaviours are not supported!"},
        {kScriptKindNotDerived, false, "Can't add script behaviour Mover. The script needs to derive from QorvaxBehaviour!"},
        {kScriptKindScriptableObject, false, "Can't add script behaviour Mover. The script needs to derive from QorvaxBehaviour!"},
    };
    for (const CheckCase& c : cases)
    {
        SCOPED_TRACE(c.message);
        GameObject* go = Make();
        FakeScriptClass* klass = ScriptClass("Mover", nullptr, c.result, c.editor);
        EngineString error;
        EXPECT_EQ(AddComponentWithRequirements(*go, kScript, AsClass(klass), &error), nullptr);
        EXPECT_STREQ(error.c_str(), c.message);
        EXPECT_EQ(ClassesOf(*go), std::vector<int>{kTransform});
    }
}

TEST_F(ScriptComponentFixture, DisallowMultipleNamesTheExistingAndTheDisallowingClass)
{
    FakeScriptClass* unit = ScriptClass("Unit");
    unit->disallowMultiple = true;
    FakeScriptClass* archer = ScriptClass("Archer", unit);
    FakeScriptClass* knight = ScriptClass("Knight", unit);

    GameObject* go = Make();
    Attach(*go, archer);
    EngineString error;
    EXPECT_EQ(AddComponentWithRequirements(*go, kScript, AsClass(knight), &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add 'Knight' to Hero because a 'Archer' is already added to the game object!\n"
                                "A GameObject can only contain one 'Unit' component.");

    GameObject* other = Make("Other");
    Attach(*other, unit);
    EXPECT_EQ(AddComponentWithRequirements(*other, kScript, AsClass(unit), &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add 'Unit' to Other because a 'Unit' is already added to the game object!");

    // Without the attribute a second script of the same class is added.
    FakeScriptClass* free = ScriptClass("Free");
    Attach(*other, free);
    EXPECT_NE(AddComponentWithRequirements(*other, kScript, AsClass(free), &error), nullptr);
    EXPECT_EQ(ClassesOf(*other), (std::vector<int>{kTransform, kScript, kScript, kScript}));
}

TEST_F(ScriptComponentFixture, RequiredTypesAddEngineComponentsAndScriptsFirst)
{
    FakeScriptClass* helper = ScriptClass("Helper");
    FakeScriptClass* unbuilt = m_Scripts.NewClass("Game", "NoScriptAsset");
    FakeScriptClass* spawner = ScriptClass("Spawner");
    spawner->required = {nullptr, m_Light, unbuilt, helper};

    GameObject* go = Make();
    EngineString error;
    Component* added = AddComponentWithRequirements(*go, kScript, AsClass(spawner), &error);
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(error.c_str(), "");
    // The light (an engine class named in namespace "TovraEngine"), the helper script, then the
    // spawner itself; the type without a script asset is skipped.
    EXPECT_EQ(ClassesOf(*go), (std::vector<int>{kTransform, kLight, kScript, kScript}));
    EXPECT_EQ(m_Scripts.calls, (std::vector<std::string>{"SetScript Helper", "SetScript Spawner"}));
    EXPECT_EQ(&go->GetComponentAtIndex(3), added);
    EXPECT_EQ(m_Scripts.GetScriptClass(*added), AsClass(spawner));

    // Requirements already met by the game object (the light by its engine class, the helper by
    // its script class) add nothing more.
    m_Scripts.calls.clear();
    ASSERT_NE(AddComponentWithRequirements(*go, kScript, AsClass(spawner), &error), nullptr);
    EXPECT_EQ(m_Scripts.calls, std::vector<std::string>{"SetScript Spawner"});
    EXPECT_EQ(go->GetComponentCount(), 5);
}

TEST_F(ScriptComponentFixture, RequiringAnAbstractEngineClassFails)
{
    FakeScriptClass* roller = ScriptClass("Roller");
    roller->required = {m_Collider};
    GameObject* go = Make();
    EngineString error;
    EXPECT_EQ(AddComponentWithRequirements(*go, kScript, AsClass(roller), &error), nullptr);
    EXPECT_STREQ(error.c_str(),
                 "Adding component failed. Add required component of type 'MeshCollider' or 'BoxCollider' or "
                 "'CapsuleCollider' or 'CharacterController' to the game object 'Hero' first.");
    EXPECT_EQ(ClassesOf(*go), std::vector<int>{kTransform});

    // A box collider satisfies it through its managed class, which derives from Collider.
    go->AddComponentInternal(NewFakeComponent(kBoxCollider));
    EXPECT_NE(AddComponentWithRequirements(*go, kScript, AsClass(roller), &error), nullptr);
}

TEST_F(ScriptComponentFixture, SetUpGivesTheScriptOrTheClassAndMayDestroyTheComponent)
{
    GameObject* go = Make();
    // A class without a script asset is given as the class.
    FakeScriptClass* runtimeOnly = m_Scripts.NewClass("Game", "RuntimeOnly");
    EngineString error;
    Component* added = AddComponent(*go, kScript, AsClass(runtimeOnly), &error);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(m_Scripts.calls, std::vector<std::string>{"SetClass RuntimeOnly"});
    EXPECT_EQ(static_cast<FakeComponent*>(added)->m_AwakeModes.back(), 4);

    // A script that destroys its component while it is set up: no component, no last awake.
    FakeScriptClass* suicidal = ScriptClass("Suicidal");
    int destroyedID = 0;
    m_Scripts.onSetUp = [&](Component& behaviour) {
        destroyedID = behaviour.GetInstanceID();
        DestroyObjectWithChecks(&behaviour, false);
    };
    AwakeLog().clear();
    EXPECT_EQ(AddComponent(*go, kScript, AsClass(suicidal), &error), nullptr);
    m_Scripts.onSetUp = nullptr;
    EXPECT_EQ(FindInstanceIDInMap(destroyedID), nullptr);
    EXPECT_EQ(ClassesOf(*go), (std::vector<int>{kTransform, kScript}));
    EXPECT_EQ(std::count(AwakeLog().begin(), AwakeLog().end(), std::make_pair(destroyedID, 4)), 0);
}

TEST_F(ScriptComponentFixture, AddByScriptName)
{
    ScriptClass("Wanderer");
    GameObject* go = Make();
    EngineString error;
    EXPECT_TRUE(AddComponentByName(*go, "Wanderer", &error));
    EXPECT_EQ(ClassesOf(*go), (std::vector<int>{kTransform, kScript}));
    EXPECT_EQ(m_Scripts.calls, std::vector<std::string>{"SetScript Wanderer"});
    EXPECT_FALSE(AddComponentByName(*go, "Stranger", &error));
    EXPECT_STREQ(error.c_str(), "Can't add component because class 'Stranger' doesn't exist!");
}

TEST_F(ScriptComponentFixture, FindByClassOrScriptFollowsTheManagedClass)
{
    FakeScriptClass* unit = ScriptClass("Unit");
    FakeScriptClass* archer = ScriptClass("Archer", unit);
    FakeScriptClass* other = ScriptClass("Other");
    GameObject* go = Make();
    FakeComponent* light = NewFakeComponent(kLight);
    go->AddComponentInternal(light);
    FakeComponent* unbound = NewFakeComponent(kScript);
    go->AddComponentInternal(unbound);
    FakeComponent* bowman = Attach(*go, archer);

    EXPECT_EQ(FindComponentByClassOrScript(*go, kLight, nullptr), light);
    EXPECT_EQ(FindComponentByClassOrScript(*go, 8, nullptr), light); // Behaviour: derived classes count
    EXPECT_EQ(FindComponentByClassOrScript(*go, kScript, m_Scripts.FindScriptByClass(AsClass(unit))), bowman);
    EXPECT_EQ(FindComponentByClassOrScript(*go, kScript, m_Scripts.FindScriptByClass(AsClass(archer))), bowman);
    EXPECT_EQ(FindComponentByClassOrScript(*go, kScript, m_Scripts.FindScriptByClass(AsClass(other))), nullptr);
    EXPECT_EQ(FindComponentByClassOrScript(*go, kScript, nullptr), nullptr);
    TestAsset* classless = NewTestAsset(115, "Classless");
    m_Assets.push_back(classless);
    EXPECT_EQ(FindComponentByClassOrScript(*go, kScript, classless), nullptr);
}

TEST_F(ScriptComponentFixture, DescriptionsNameTheScriptClass)
{
    GameObject* go = Make("Player");
    FakeComponent* enemy = Attach(*go, m_Scripts.NewClass("Game", "Enemy"));
    EXPECT_EQ(GetObjectDescription(enemy), "Player (Game.Enemy)");
    EXPECT_EQ(GetObjectDescription(go->QueryTransform()), "Player (TovraEngine.Transform)");
    FakeComponent* unbound = NewFakeComponent(kScript);
    go->AddComponentInternal(unbound);
    EXPECT_EQ(GetObjectDescription(unbound), "Player (TovraEngine.QorvaxBehaviour)");
}

TEST_F(ScriptComponentFixture, DestroyingAScriptWhoseDestructionIsUnderwayIsRefused)
{
    GameObject* go = Make();
    FakeComponent* behaviour = Attach(*go, ScriptClass("Dying"));
    m_Scripts.FindBinding(*behaviour)->destroying = true;
    LogCapture log;
    DestroyObjectWithChecks(behaviour, false);
    EXPECT_EQ(log.Count("Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy."), 1);
    EXPECT_EQ(FindInstanceIDInMap(behaviour->GetInstanceID()), behaviour);

    m_Scripts.FindBinding(*behaviour)->destroying = false;
    const int id = behaviour->GetInstanceID();
    DestroyObjectWithChecks(behaviour, false);
    EXPECT_EQ(FindInstanceIDInMap(id), nullptr);
}

TEST_F(ScriptComponentFixture, WhatAScriptRequiresStaysWhileNothingElseMeetsTheType)
{
    FakeScriptClass* helper = ScriptClass("Helper");
    FakeScriptClass* spawner = ScriptClass("Spawner");
    spawner->required = {m_Collider, helper};
    GameObject* go = Make();
    FakeComponent* box = NewFakeComponent(kBoxCollider);
    go->AddComponentInternal(box);
    FakeComponent* helping = Attach(*go, helper);
    FakeComponent* spawning = Attach(*go, spawner);

    EngineString error;
    EXPECT_FALSE(CanRemoveComponent(*box, &error)) << "a box collider is the required collider";
    EXPECT_STREQ(error.c_str(), "Can't remove BoxCollider because Spawner depends on it");
    EXPECT_FALSE(CanRemoveComponent(*helping, &error));
    EXPECT_STREQ(error.c_str(), "Can't remove Helper (Script) because Spawner depends on it");
    EXPECT_TRUE(CanRemoveComponent(*spawning, &error)) << "nothing requires the spawner";

    FakeComponent* second = NewFakeComponent(kBoxCollider);
    go->AddComponentInternal(second);
    EXPECT_TRUE(CanRemoveComponent(*box, &error)) << "another collider meets the type";
    EXPECT_STREQ(error.c_str(), "");
    LogCapture log;
    DestroyObjectWithChecks(helping, false);
    EXPECT_EQ(log.Count("Can't remove Helper (Script) because Spawner depends on it"), 1);
    DestroyObjectWithChecks(spawning, false);
    EXPECT_TRUE(CanRemoveComponent(*helping, &error)) << "once the spawner is gone";
}

TEST_F(ScriptComponentFixture, TagNamesResolveOrRaise)
{
    Object* previous = GetGlobalManagerSlot(kTagManager);
    TagManager* tags = static_cast<TagManager*>(Object::Produce(78, 0, kMemBaseObject, kCreateObjectDefault));
    tags->Reset();
    SetGlobalManagerSlot(kTagManager, tags);

    EXPECT_EQ(TagNameToValue("Player"), int(kPlayerTag));
    EXPECT_EQ(TagNameToValue("MainCamera"), int(kMainCameraTag));
    try
    {
        TagNameToValue(nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (const FakeManagedException& exception)
    {
        EXPECT_EQ(exception.type, "System.NullReferenceException");
        EXPECT_STREQ(exception.what(), "Tag: tag name is null.");
    }
    try
    {
        TagNameToValue("Boss");
        ADD_FAILURE() << "no exception";
    }
    catch (const FakeManagedException& exception)
    {
        EXPECT_EQ(exception.type, "TovraEngine.TovraException");
        EXPECT_STREQ(exception.what(), "Tag: Boss is not defined.");
    }

    SetGlobalManagerSlot(kTagManager, previous);
    Object::DeleteObjectNow(tags);
}
} // namespace
