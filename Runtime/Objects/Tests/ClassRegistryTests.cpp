#include <gtest/gtest.h>

#include <set>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"

namespace
{
struct ExpectedClass
{
    int classID;
    const char* name;
    int baseClassID;
    bool isAbstract;
};

// The class table serialized data relies on.
const ExpectedClass kExpectedClasses[] = {
    {0, "Object", -1, true},
    {1, "GameObject", 18, false},
    {2, "Component", 18, false},
    {3, "LevelGameManager", 9, true},
    {4, "Transform", 2, false},
    {5, "TimeManager", 6, false},
    {6, "GlobalGameManager", 9, true},
    {8, "Behaviour", 2, true},
    {9, "GameManager", 0, true},
    {11, "AudioManager", 6, false},
    {12, "LegacyParticleAnimator", 2, false},
    {13, "InputManager", 6, false},
    {15, "EllipsoidParticleEmitter", 88, false},
    {18, "EditorExtension", 0, false},
    {19, "Physics2DSettings", 6, false},
    {20, "Camera", 8, false},
    {21, "Material", 130, false},
    {23, "MeshRenderer", 25, false},
    {25, "Renderer", 2, true},
    {27, "Texture", 130, true},
    {28, "Texture2D", 27, false},
    {29, "SceneSettings", 3, false},
    {30, "GraphicsSettings", 6, false},
    {33, "MeshFilter", 2, false},
    {43, "Mesh", 130, false},
    {47, "QualitySettings", 6, false},
    {48, "Shader", 49, false},
    {49, "TextAsset", 130, false},
    {53, "Collider2D", 8, true},
    {54, "Rigidbody", 2, false},
    {55, "PhysicsManager", 6, false},
    {56, "Collider", 2, true},
    {58, "CircleCollider2D", 53, false},
    {64, "MeshCollider", 56, false},
    {65, "BoxCollider", 56, false},
    {74, "AnimationClip", 207, false},
    {76, "LegacyParticleWorldCollider", 2, false},
    {78, "TagManager", 6, false},
    {81, "AudioListener", 180, false},
    {82, "AudioSource", 180, false},
    {83, "AudioClip", 271, false},
    {84, "RenderTexture", 27, false},
    {88, "ParticleEmitter", 2, true},
    {89, "Cubemap", 28, false},
    {92, "GUILayer", 8, false},
    {93, "RuntimeAnimatorController", 130, true},
    {94, "ScriptMapper", 6, false},
    {95, "Animator", 320, false},
    {98, "DelayedCallManager", 6, false},
    {102, "TextMesh", 2, false},
    {104, "RenderSettings", 3, false},
    {108, "Light", 8, false},
    {111, "Animation", 8, false},
    {114, "QorvaxBehaviour", 8, false},
    {115, "QorvaxScript", 49, false},
    {116, "QorvaxManager", 6, false},
    {117, "Texture3D", 27, false},
    {124, "FlareLayer", 8, false},
    {128, "Font", 130, false},
    {129, "PlayerSettings", 6, false},
    {130, "NamedObject", 18, true},
    {131, "GUITexture", 133, false},
    {132, "GUIText", 133, false},
    {133, "GUIElement", 8, true},
    {134, "PhysicMaterial", 130, false},
    {136, "CapsuleCollider", 56, false},
    {137, "SkinnedMeshRenderer", 25, false},
    {141, "BuildSettings", 6, false},
    {142, "AssetBundle", 130, false},
    {143, "CharacterController", 56, false},
    {147, "ResourceManager", 6, false},
    {148, "NetworkView", 8, false},
    {149, "NetworkManager", 6, false},
    {150, "PreloadData", 130, false},
    {155, "MasterServerInterface", 6, false},
    {157, "LightmapSettings", 3, false},
    {180, "AudioBehaviour", 8, true},
    {182, "WindZone", 8, false},
    {183, "Cloth", 8, false},
    {184, "ProcKitArchive", 130, false},
    {185, "ProceduralMaterial", 21, false},
    {186, "ProceduralTexture", 27, false},
    {198, "ParticleSystem", 2, false},
    {199, "ParticleSystemRenderer", 25, false},
    {207, "Motion", 130, true},
    {212, "SpriteRenderer", 25, false},
    {213, "Sprite", 130, false},
    {222, "CanvasRenderer", 2, false},
    {223, "Canvas", 8, false},
    {224, "RectTransform", 4, false},
    {225, "CanvasGroup", 8, false},
    {258, "LightProbes", 130, false},
    {271, "SampleClip", 130, false},
    {300, "RuntimeInitializeOnLoadManager", 6, false},
    {320, "DirectorPlayer", 8, true},
};

const ExpectedClass* FindExpected(int classID)
{
    for (const ExpectedClass& expected : kExpectedClasses)
        if (expected.classID == classID)
            return &expected;
    return nullptr;
}

// Derivation computed from the expected table alone.
bool ExpectedDerives(int derived, int base)
{
    for (const ExpectedClass* c = FindExpected(derived); c != nullptr; c = FindExpected(c->baseClassID))
        if (c->classID == base)
            return true;
    return false;
}
} // namespace

TEST(ClassRegistry, EveryClassHasItsIdentifierNameBaseAndAbstractFlag)
{
    ASSERT_EQ(std::size(kExpectedClasses), 95u);
    for (const ExpectedClass& expected : kExpectedClasses)
    {
        SCOPED_TRACE(expected.name);
        const ClassRecord* record = Object::FindClassRecord(expected.classID);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->className, expected.name);
        EXPECT_EQ(record->classID, expected.classID);
        EXPECT_EQ(record->isAbstract, expected.isAbstract);
        EXPECT_EQ(record->base ? record->base->classID : -1, expected.baseClassID);
        EXPECT_EQ(Object::GetBaseClassID(expected.classID), expected.baseClassID == -1 ? 0 : expected.baseClassID);
        EXPECT_EQ(Object::FindClassIDByName(expected.name), expected.classID);
        EXPECT_STREQ(Object::GetClassNameForID(expected.classID), expected.name);
    }

    // Nothing else is registered.
    dynamic_array<int> all(kMemTempAlloc);
    Object::CollectDerivedClassIDs(0, all, 0);
    EXPECT_EQ(all.size(), 95u);
}

TEST(ClassRegistry, DerivationBitsMatchTheBaseChainsForEveryPair)
{
    for (const ExpectedClass& derived : kExpectedClasses)
        for (const ExpectedClass& base : kExpectedClasses)
            ASSERT_EQ(Object::IsDerivedFrom(derived.classID, base.classID),
                      ExpectedDerives(derived.classID, base.classID))
                << derived.name << " from " << base.name;

    EXPECT_TRUE(Object::IsDerivedFrom(4, 2));
    EXPECT_TRUE(Object::IsDerivedFrom(224, 4));
    EXPECT_FALSE(Object::IsDerivedFrom(2, 4));
    // Unregistered identifiers derive from nothing, not even themselves.
    EXPECT_FALSE(Object::IsDerivedFrom(7, 7));
    EXPECT_FALSE(Object::IsDerivedFrom(4, 7));
}

TEST(ClassRegistry, CollectDerivedClassIDsListsAscendingWithAndWithoutAbstractClasses)
{
    std::vector<int> expectedAll, expectedConcrete;
    for (const ExpectedClass& c : kExpectedClasses)
        if (ExpectedDerives(c.classID, 2))
        {
            expectedAll.push_back(c.classID);
            if (!c.isAbstract)
                expectedConcrete.push_back(c.classID);
        }

    dynamic_array<int> all(kMemTempAlloc), concrete(kMemTempAlloc);
    Object::CollectDerivedClassIDs(2, all, 0);
    Object::CollectDerivedClassIDs(2, concrete, 1);
    EXPECT_EQ(std::vector<int>(all.begin(), all.end()), expectedAll);
    EXPECT_EQ(std::vector<int>(concrete.begin(), concrete.end()), expectedConcrete);

    for (int abstractComponent : {8, 25, 56, 53, 88, 133, 180, 320})
    {
        EXPECT_NE(std::find(all.begin(), all.end(), abstractComponent), all.end());
        EXPECT_EQ(std::find(concrete.begin(), concrete.end(), abstractComponent), concrete.end());
    }
    EXPECT_EQ(concrete[0], 2);
}

TEST(ClassRegistry, UnknownIdentifiersAndNames)
{
    EXPECT_EQ(Object::FindClassRecord(7), nullptr);
    EXPECT_STREQ(Object::GetClassNameForID(7), "");
    EXPECT_EQ(Object::FindClassIDByName("NoSuchClass"), -1);
    EXPECT_EQ(Object::FindClassIDByName(EngineString("Transform")), 4);
    EXPECT_EQ(Object::GetBaseClassID(7), 0);
}

TEST(ClassRegistry, SecondInsertionKeepsTheFirstRecord)
{
    Object::InsertClassRecord(4, 0, "NotTransform", 1, nullptr, true);
    EXPECT_STREQ(Object::GetClassNameForID(4), "Transform");
    EXPECT_EQ(Object::FindClassIDByName("NotTransform"), -1);
    EXPECT_FALSE(Object::FindClassRecord(4)->isAbstract);
}

namespace
{
int gCallbackOrder[4];
int gCallbackCount = 0;
void FirstInit()
{
    gCallbackOrder[gCallbackCount++] = 1;
}
void SecondInit()
{
    gCallbackOrder[gCallbackCount++] = 2;
}
} // namespace

TEST(ClassRegistry, DuplicateCallbackRegistrationIsLoggedAndReplaced)
{
    LogCapture log;
    // Class 114 has no callbacks of its own beyond its register function.
    RegisterClassIDCallbacks(114, nullptr, &FirstInit, nullptr, nullptr);
    RegisterClassIDCallbacks(114, nullptr, &SecondInit, nullptr, nullptr);
    EXPECT_EQ(log.Count("ClassID: 114 is already registered. ClassID's have to be unique"), 2);

    gCallbackCount = 0;
    InitializeAllClasses();
    EXPECT_EQ(gCallbackCount, 1);
    EXPECT_EQ(gCallbackOrder[0], 2);
}
