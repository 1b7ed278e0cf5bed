// The object model as scripts see it: the managed Object, GameObject, Component and Behaviour
// classes through their internal calls, in a world of script components with a running frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

#include "Managed/TovraEngine/TextRendering.h"
#include "Managed/TovraEngine/TovraException.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/BuiltinPrimitiveServices.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/CoroutineTestSupport.h"
#include "Runtime/Qorvax/TextAsset.h"
#include "Runtime/Rendering/Renderers/MeshFilter.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Transform/Transform.h"

using namespace script_tests;
using bridge_tests::ClassPtr;
using bridge_tests::LogRecorder;

namespace
{
using ManagedObject = TovraEngine::Object;
using ManagedGameObject = TovraEngine::GameObject;
using ManagedComponent = TovraEngine::Component;

// A script class outside any namespace: its full name is its name.
class Enemy : public TovraEngine::QorvaxBehaviour
{
    QORVAX_CLASS(Enemy, TovraEngine::QorvaxBehaviour, "ScriptTests.dll", "", "Enemy") {}
};

struct RaisedError
{
    std::string type;
    std::string message;
    bool operator==(const RaisedError&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RaisedError& error)
{
    return out << error.type << " \"" << error.message << "\"";
}

RaisedError ErrorRaisedBy(const std::function<void()>& call)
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

qorvax::String* ManagedText(const char* text)
{
    return qorvax::StringNew(std::string(text));
}

std::string TextOf(qorvax::String* text)
{
    return text != nullptr ? qorvax::StringToUTF8(text) : "(null)";
}

bool WasLogged(const LogRecorder& log, const std::string& text)
{
    for (const LogRecorder::Entry& entry : log.entries)
        if (entry.message.find(text) != std::string::npos) return true;
    return false;
}

class ObjectModelApi : public CoroutineWorld
{
protected:
    void SetUp() override
    {
        CoroutineWorld::SetUp();
        m_PreviousTags = GetGlobalManagerSlot(kTagManager);
        m_Tags = static_cast<TagManager*>(
            Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Tags->Reset();
        SetGlobalManagerSlot(kTagManager, m_Tags);
    }
    void TearDown() override
    {
        SetGlobalManagerSlot(kTagManager, m_PreviousTags);
        Object::DeleteObjectNow(m_Tags);
        CoroutineWorld::TearDown();
    }

public:
    // A game object a script made, destroyed with the world.
    ManagedGameObject* NewManaged(const char* name)
    {
        return Keep(qorvax::New<ManagedGameObject>(ManagedText(name)));
    }
    template <class T> T* Keep(T* object)
    {
        if (object != nullptr) m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    static Tovra::GameObject& Native(ManagedGameObject* gameObject)
    {
        return *static_cast<Tovra::GameObject*>(ScriptingObjectGetCachedPtr(Managed(gameObject)));
    }
    template <class T = ManagedComponent> static T* ManagedOf(QorvaxBehaviour& behaviour)
    {
        return static_cast<T*>(Kit(behaviour.GetInstance()));
    }
    QorvaxBehaviour& AddScript(ManagedGameObject* gameObject, ScriptingClassPtr klass)
    {
        return LoadBehaviour(Native(gameObject), &ScriptFor(klass));
    }
    static void Parent(ManagedGameObject* child, ManagedGameObject* parent)
    {
        static_cast<Transform*>(Native(child).QueryTransform())
            ->SetParent(static_cast<Transform*>(Native(parent).QueryTransform()));
    }
    // The name of the game object a managed component is on ("-" for none).
    static std::string OwnerName(ManagedComponent* component)
    {
        Object* native = ScriptingObjectGetCachedPtr(Managed(component));
        return native != nullptr ? static_cast<Tovra::Component*>(native)->GetGameObject().GetName() : "-";
    }
    template <class Array> static std::string OwnerNames(Array* components)
    {
        std::string names;
        for (int32_t i = 0; components != nullptr && i < components->Length(); ++i)
            names += (names.empty() ? "" : " ") + OwnerName((*components)[i]);
        return names;
    }

    TagManager* m_Tags = nullptr;
    Object* m_PreviousTags = nullptr;
};
} // namespace

TEST_F(ObjectModelApi, EqualityNullAndLivenessReadTheManagedFields)
{
    ManagedGameObject* live = NewManaged("Live");
    ManagedGameObject* destroyed = NewManaged("Gone");
    const int goneID = destroyed->GetInstanceID();
    ASSERT_NE(goneID, 0);
    ManagedObject::DestroyImmediate(destroyed);
    // Two managed references carrying one instance identifier, as a script may come to hold.
    auto* twin = static_cast<ManagedGameObject*>(qorvax::ObjectNew(qorvax::ClassOf<ManagedGameObject>()));
    twin->instanceID = live->instanceID;
    twin->cachedPtr = live->cachedPtr;

    struct Case
    {
        const char* name;
        ManagedObject* x;
        ManagedObject* y;
        bool equal;
    };
    const Case cases[] = {
        {"null and null", nullptr, nullptr, true},
        {"live and null", live, nullptr, false},
        {"null and live", nullptr, live, false},
        {"destroyed and null", destroyed, nullptr, true},
        {"null and destroyed", nullptr, destroyed, true},
        {"destroyed and itself", destroyed, destroyed, true},
        {"live and destroyed", live, destroyed, false},
        {"two references of one identifier", live, twin, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ManagedObject::op_Equality(c.x, c.y), c.equal);
        EXPECT_EQ(ManagedObject::op_Inequality(c.x, c.y), !c.equal);
        if (c.x != nullptr)
        {
            EXPECT_EQ(c.x->Equals(c.y), c.equal);
        }
    }
    // Anything that is not an engine object compares as null.
    EXPECT_FALSE(live->Equals(ManagedText("Live")));
    EXPECT_TRUE(destroyed->Equals(ManagedText("Gone")));

    EXPECT_FALSE(ManagedObject::op_Implicit(nullptr));
    EXPECT_TRUE(ManagedObject::op_Implicit(live));
    EXPECT_TRUE(ManagedObject::op_Implicit(twin));
    EXPECT_FALSE(ManagedObject::op_Implicit(destroyed));
    EXPECT_EQ(destroyed->GetInstanceID(), goneID);
    EXPECT_EQ(destroyed->GetHashCode(), goneID);
    EXPECT_EQ(ErrorRaisedBy([] { ManagedObject::IsNativeObjectAlive(nullptr); }).type,
              "System.NullReferenceException");
}

TEST_F(ObjectModelApi, TextFormNamesTheObjectAndItsClass)
{
    ManagedGameObject* player = NewManaged("Player");
    EXPECT_EQ(TextOf(player->ToString()), "Player (TovraEngine.GameObject)");
    EXPECT_EQ(TextOf(ManagedOf(AddScript(player, ClassPtr<Enemy>()))->ToString()), "Player (Enemy)");
    EXPECT_EQ(TextOf(ManagedOf(AddScript(player, ClassPtr<MessageReceiver>()))->ToString()),
              "Player (ScriptTests.MessageReceiver)");
    ManagedObject* transform = player->get_transform();
    EXPECT_EQ(TextOf(transform->ToString()), "Player (TovraEngine.Transform)");
    ManagedObject::DestroyImmediate(player);
    EXPECT_EQ(TextOf(player->ToString()), "null");
}

TEST_F(ObjectModelApi, NamesAndHideFlags)
{
    EXPECT_EQ(TextOf(Keep(qorvax::New<ManagedGameObject>())->get_name()), "New Game Object");
    EXPECT_EQ(TextOf(Keep(qorvax::New<ManagedGameObject>(static_cast<qorvax::String*>(nullptr)))->get_name()),
              "New Game Object");
    ManagedGameObject* empty = NewManaged("");
    EXPECT_EQ(TextOf(empty->get_name()), "");
    EXPECT_TRUE(empty->get_activeSelf());
    EXPECT_EQ(empty->get_gameObject(), empty);

    empty->set_name(ManagedText("Renamed"));
    EXPECT_STREQ(Native(empty).GetName(), "Renamed");
    empty->set_name(nullptr);
    EXPECT_STREQ(Native(empty).GetName(), "");

    empty->set_hideFlags(TovraEngine::HideFlags::HideAndDontSave);
    EXPECT_EQ(Native(empty).GetHideFlags(), 61);
    EXPECT_EQ(empty->get_hideFlags(), TovraEngine::HideFlags::HideAndDontSave);
    empty->set_hideFlags(TovraEngine::HideFlags::None);
    EXPECT_EQ(empty->get_hideFlags(), TovraEngine::HideFlags::None);
}

TEST_F(ObjectModelApi, DestroyDisablesBehavioursAtOnceAndDestroysAtTheDelayedCall)
{
    ManagedGameObject* parent = NewManaged("Parent");
    ManagedGameObject* child = NewManaged("Child");
    ManagedGameObject* grandchild = NewManaged("Grandchild");
    Parent(child, parent);
    Parent(grandchild, child);
    QorvaxBehaviour& p = AddScript(parent, ClassPtr<MessageReceiver>());
    QorvaxBehaviour& c = AddScript(child, ClassPtr<MessageReceiver>());
    QorvaxBehaviour& g = AddScript(grandchild, ClassPtr<MessageReceiver>());

    ManagedObject::Destroy(parent);
    EXPECT_FALSE(p.GetEnabled());
    EXPECT_FALSE(c.GetEnabled());
    EXPECT_TRUE(g.GetEnabled());
    EXPECT_TRUE(ManagedObject::op_Implicit(parent));
    Frame(false);
    EXPECT_TRUE(ManagedObject::op_Equality(parent, nullptr));
    EXPECT_TRUE(ManagedObject::op_Equality(grandchild, nullptr));

    ManagedGameObject* holder = NewManaged("Holder");
    auto* behaviour = ManagedOf<TovraEngine::Behaviour>(AddScript(holder, ClassPtr<MessageReceiver>()));
    ManagedObject::DestroyObject(behaviour);
    EXPECT_FALSE(behaviour->get_enabled());
    EXPECT_FALSE(behaviour->get_isActiveAndEnabled());
    EXPECT_TRUE(ManagedObject::op_Implicit(behaviour));
    Frame(false);
    EXPECT_FALSE(ManagedObject::op_Implicit(behaviour));
    EXPECT_TRUE(ManagedObject::op_Implicit(holder));

    // Destroying a missing object does nothing, whether null or destroyed before.
    ManagedObject::Destroy(nullptr);
    ManagedObject::Destroy(behaviour, 0.0f);
    ManagedObject::DestroyImmediate(nullptr);
    ManagedObject::DestroyImmediate(behaviour);
}

TEST_F(ObjectModelApi, DestroyImmediateWithAssetsAllowedActsAsWithout)
{
    ManagedGameObject* holder = NewManaged("Holder");
    ManagedObject* transform = holder->get_transform();
    for (bool allowDestroyingAssets : {false, true})
    {
        LogRecorder log;
        ManagedObject::DestroyImmediate(transform, allowDestroyingAssets);
        EXPECT_TRUE(WasLogged(log, "Can't destroy Transform component of 'Holder'")) << allowDestroyingAssets;
        EXPECT_TRUE(ManagedObject::op_Implicit(transform));
    }
    auto* lone = ManagedOf(AddScript(holder, ClassPtr<MessageReceiver>()));
    ManagedObject::DestroyImmediate(lone, true);
    EXPECT_FALSE(ManagedObject::op_Implicit(lone));
}

TEST_F(ObjectModelApi, ComponentQueriesOnAHierarchyWithInactiveParts)
{
    // Root (active): MessageReceiver
    //   Child (inactive): CoroutineHost (an IRoutineTarget), MessageReceiver
    //     Grandchild (active itself, inactive in the hierarchy): CoroutineHost, DerivedReceiver
    ManagedGameObject* root = NewManaged("Root");
    ManagedGameObject* child = NewManaged("Child");
    ManagedGameObject* grandchild = NewManaged("Grandchild");
    Parent(child, root);
    Parent(grandchild, child);
    auto* rootReceiver = ManagedOf<MessageReceiver>(AddScript(root, ClassPtr<MessageReceiver>()));
    AddScript(child, ClassPtr<CoroutineHost>());
    AddScript(child, ClassPtr<MessageReceiver>());
    AddScript(grandchild, ClassPtr<CoroutineHost>());
    auto* deepest = ManagedOf(AddScript(grandchild, ClassPtr<DerivedReceiver>()));
    child->SetActive(false);

    EXPECT_EQ(OwnerName(root->GetComponent<MessageReceiver>()), "Root");
    EXPECT_EQ(root->GetComponent<CoroutineHost>(), nullptr);
    EXPECT_EQ(OwnerName(child->GetComponent<MessageReceiver>()), "Child");
    EXPECT_EQ(OwnerName(rootReceiver->GetComponent<MessageReceiver>()), "Root");
    EXPECT_EQ(OwnerName(root->GetComponent(TovraEngine::TypeOfResult<MessageReceiver>())), "Root");
    EXPECT_EQ(root->GetComponentInChildren<CoroutineHost>(), nullptr);
    EXPECT_EQ(OwnerName(root->GetComponentInChildren<CoroutineHost>(true)), "Child");
    EXPECT_EQ(OwnerName(child->GetComponentInChildren<CoroutineHost>()), "Child");
    EXPECT_EQ(OwnerName(rootReceiver->GetComponentInChildren<CoroutineHost>(true)), "Child");
    EXPECT_EQ(OwnerName(deepest->GetComponentInParent<MessageReceiver>()), "Root");
    EXPECT_EQ(OwnerNames(root->GetComponentsInChildren<MessageReceiver>()), "Root");
    EXPECT_EQ(OwnerNames(root->GetComponentsInChildren<MessageReceiver>(true)), "Root Child Grandchild");
    EXPECT_EQ(OwnerNames(deepest->GetComponentsInParent<MessageReceiver>(true)), "Grandchild Child Root");
    EXPECT_EQ(
        OwnerNames(rootReceiver->GetComponentsInChildren(TovraEngine::TypeOfResult<CoroutineHost>(), true)),
        "Child Grandchild");
    EXPECT_EQ(OwnerNames(grandchild->GetComponents<ManagedComponent>()), "Grandchild Grandchild Grandchild");
    // An interface the script class implements.
    RoutineTarget* target = root->GetComponentInChildren<RoutineTarget>(true);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(OwnerName(dynamic_cast<CoroutineHost*>(target)), "Child");
    EXPECT_EQ(root->GetComponentInChildren<RoutineTarget>(), nullptr);

    // A list longer than the answer: its count becomes the answer's, the rest is cleared and it
    // counts one change.
    auto* list = qorvax::New<qorvax::List<MessageReceiver*>>();
    for (int i = 0; i < 5; ++i)
        list->Add(rootReceiver);
    const int32_t version = list->_version;
    root->GetComponentsInChildren<MessageReceiver>(true, list);
    EXPECT_EQ(list->get_Count(), 3);
    EXPECT_EQ(list->_version, version + 1);
    ASSERT_GE(list->get_Capacity(), 5);
    EXPECT_EQ(list->_items->Data()[3], nullptr);
    EXPECT_EQ(list->_items->Data()[4], nullptr);
    rootReceiver->GetComponents<MessageReceiver>(list);
    EXPECT_EQ(list->get_Count(), 1);
    EXPECT_EQ(list->get_Item(0), rootReceiver);
}

TEST_F(ObjectModelApi, PrimitivesAreBuiltFromTheBuiltinMeshes)
{
    static Mesh* s_Cube;
    static Material* s_Default;
    s_Cube = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    s_Default =
        static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(s_Cube->GetInstanceID());
    m_Objects.push_back(s_Default->GetInstanceID());
    BuiltinPrimitiveServices& services = GetBuiltinPrimitiveServices();
    const BuiltinPrimitiveServices saved = services;
    services.getBuiltinResource = [](int classID, const char* name) -> Object*
    { return classID == Mesh::kClassID && std::strcmp(name, "Cube.fbx") == 0 ? s_Cube : nullptr; };
    services.getDefaultMaterial = []() -> Object* { return s_Default; };

    ManagedGameObject* cube = Keep(ManagedGameObject::CreatePrimitive(TovraEngine::PrimitiveType::Cube));
    services = saved;
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(TextOf(cube->get_name()), "Cube");
    auto* filter = dynamic_cast<MeshFilter*>(Native(cube).QueryComponentExactClassID(MeshFilter::kClassID));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetSharedMeshID(), s_Cube->GetInstanceID());
    auto* renderer =
        dynamic_cast<MeshRenderer*>(Native(cube).QueryComponentExactClassID(MeshRenderer::kClassID));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMaterial(0), s_Default->GetInstanceID());
    EXPECT_EQ(ManagedGameObject::CreatePrimitive(TovraEngine::PrimitiveType(6)), nullptr);
}

TEST_F(ObjectModelApi, TagsAndLayers)
{
    ManagedGameObject* player = NewManaged("Player");
    ManagedGameObject* plain = NewManaged("Plain");
    ManagedGameObject* hidden = NewManaged("Hidden");
    auto* receiver = ManagedOf(AddScript(player, ClassPtr<MessageReceiver>()));
    EXPECT_EQ(TextOf(player->get_tag()), "Untagged");
    player->set_tag(ManagedText("Player"));
    hidden->set_tag(ManagedText("Player"));
    hidden->SetActive(false);
    EXPECT_EQ(TextOf(receiver->get_tag()), "Player");
    EXPECT_TRUE(receiver->CompareTag(ManagedText("Player")));
    EXPECT_FALSE(receiver->CompareTag(ManagedText("Finish")));
    EXPECT_EQ(ManagedGameObject::FindGameObjectWithTag(ManagedText("Player")), player);
    EXPECT_EQ(ManagedGameObject::FindWithTag(ManagedText("Player")), player);
    // Untagged objects are on no list a search walks.
    EXPECT_EQ(ManagedGameObject::FindWithTag(ManagedText("Untagged")), nullptr);
    EXPECT_TRUE(plain->get_activeInHierarchy());

    const RaisedError nullTag{"System.NullReferenceException", "Tag: tag name is null."};
    const RaisedError undefined{"TovraEngine.TovraException", "Tag: Boss is not defined."};
    EXPECT_EQ(ErrorRaisedBy([&] { player->set_tag(nullptr); }), nullTag);
    EXPECT_EQ(ErrorRaisedBy([&] { player->set_tag(ManagedText("Boss")); }), undefined);
    EXPECT_EQ(ErrorRaisedBy([&] { receiver->CompareTag(nullptr); }), nullTag);
    EXPECT_EQ(ErrorRaisedBy([&] { receiver->CompareTag(ManagedText("Boss")); }), undefined);
    EXPECT_EQ(ErrorRaisedBy([&] { ManagedGameObject::FindWithTag(ManagedText("Boss")); }), undefined);
    EXPECT_EQ(TextOf(player->get_tag()), "Player");
    Native(plain).SetTag(40);
    EXPECT_EQ(ErrorRaisedBy([&] { plain->get_tag(); }),
              (RaisedError{"TovraEngine.TovraException", "GameObject has undefined tag!"}));

    player->set_layer(8);
    for (int32_t outOfRange : {32, -1})
    {
        LogRecorder log;
        player->set_layer(outOfRange);
        EXPECT_TRUE(WasLogged(
            log, "A game object can only be in one layer. The layer needs to be in the range [0...31]"));
        EXPECT_EQ(player->get_layer(), 8);
    }
    player->set_layer(31);
    EXPECT_EQ(player->get_layer(), 31);
}

// With several active objects under one tag the search finds the one that entered the tagged list
// first: neither the newest nor the first made. Leaving and re-entering puts an object last;
// inactive ones are passed over.
TEST_F(ObjectModelApi, ATagSearchFindsTheFirstToEnterTheTaggedList)
{
    ManagedGameObject* a = NewManaged("A");
    ManagedGameObject* b = NewManaged("B");
    ManagedGameObject* c = NewManaged("C");
    for (ManagedGameObject* tagged : {b, a, c})
        tagged->set_tag(ManagedText("Player"));
    auto found = [] { return ManagedGameObject::FindGameObjectWithTag(ManagedText("Player")); };
    EXPECT_EQ(found(), b);
    b->SetActive(false);
    b->SetActive(true);
    EXPECT_EQ(found(), a);
    a->SetActive(false);
    EXPECT_EQ(found(), c);
    c->SetActive(false);
    EXPECT_EQ(ManagedGameObject::FindWithTag(ManagedText("Player")), b);
}

TEST_F(ObjectModelApi, AddComponentOfScriptsEngineClassesAndRefusedTypes)
{
    ManagedGameObject* holder = NewManaged("Holder");
    ScriptingManager* manager = GetScriptingManager();
    ASSERT_EQ(FindQorvaxScriptByClass(manager->m_Scripts, ClassPtr<Enemy>()), nullptr);
    Enemy* enemy = holder->AddComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    QorvaxScript* runtimeScript = FindQorvaxScriptByClass(manager->m_Scripts, ClassPtr<Enemy>());
    ASSERT_NE(runtimeScript, nullptr);
    m_Objects.push_back(runtimeScript->GetInstanceID());
    EXPECT_EQ(TextOf(enemy->ToString()), "Holder (Enemy)");
    EXPECT_EQ(enemy->get_gameObject(), holder);
    EXPECT_TRUE(enemy->get_isActiveAndEnabled());

    LogRecorder log;
    // An engine class the engine's rules refuse: their reason is logged.
    EXPECT_EQ(holder->AddComponent(TovraEngine::TypeOfResult<TovraEngine::Behaviour>()), nullptr);
    EXPECT_EQ(OwnerNames(holder->GetComponents(TovraEngine::TypeOfResult<ManagedComponent>())),
              "Holder Holder");
    EXPECT_EQ(holder->AddComponent(nullptr), nullptr);
    EXPECT_TRUE(WasLogged(log, "AddComponent asking for invalid type"));
    EXPECT_EQ(holder->AddComponent(qorvax::SystemTypeOf(qorvax::ClassOf<qorvax::String>())), nullptr);
    EXPECT_TRUE(WasLogged(log, "AddComponent asking for \"String\" which is not a Tovra engine type."));
    EXPECT_EQ(holder->GetComponents<ManagedComponent>()->Length(), 2);
}

TEST_F(ObjectModelApi, InstanceIdentifiersExistWhileLiveOrLoadable)
{
    ManagedGameObject* live = NewManaged("Live");
    EXPECT_FALSE(ManagedObject::DoesObjectWithInstanceIDExist(0));
    EXPECT_TRUE(ManagedObject::DoesObjectWithInstanceIDExist(live->GetInstanceID()));
    const int liveID = live->GetInstanceID();
    ManagedObject::DestroyImmediate(live);
    EXPECT_FALSE(ManagedObject::DoesObjectWithInstanceIDExist(liveID));

    // A file the persistent manager knows, whose object nothing has loaded.
    if (GetFileSystemIfExists() == nullptr) CreateFileSystem();
    char folder[] = "/tmp/ObjectModelApiXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/level0";
    SerializedFileWriter writer;
    writer.SetWriteTypeTrees(false);
    const UInt8 data[4] = {0, 0, 0, 0};
    writer.AddObject(7, TextAsset::kClassID, data, sizeof(data), TextAsset::kClassID);
    const std::vector<UInt8> bytes = writer.Write();
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path.c_str()));
    InitPathNamePersistentManager();
    const int stored = GetPersistentManager().GetInstanceIDInFile(path, 7);
    const int absent = GetPersistentManager().GetInstanceIDInFile(path, 8);
    EXPECT_TRUE(ManagedObject::DoesObjectWithInstanceIDExist(stored));
    EXPECT_EQ(FindInstanceIDInMap(stored), nullptr) << "asking loads nothing";
    EXPECT_FALSE(ManagedObject::DoesObjectWithInstanceIDExist(absent));
    CleanupPersistentManager();
    DeleteFileOrDirectory(folder);
}

TEST_F(ObjectModelApi, InstantiateChecksItsTemplateAndCastsItsClone)
{
    ManagedGameObject* player = NewManaged("Player");
    player->set_tag(ManagedText("Player"));
    auto* enemy = ManagedOf<Enemy>(AddScript(player, ClassPtr<Enemy>()));

    const size_t loaded = GetLoadedObjectCount();
    const RaisedError nullTemplate{"System.ArgumentException", ManagedObject::kNullTemplateMessage};
    EXPECT_EQ(ErrorRaisedBy([] { ManagedObject::Instantiate(static_cast<ManagedObject*>(nullptr)); }),
              nullTemplate);
    EXPECT_EQ(ErrorRaisedBy([] { ManagedObject::Instantiate<ManagedGameObject>(nullptr); }), nullTemplate);
    EXPECT_EQ(ErrorRaisedBy(
                  [] {
                      ManagedObject::Instantiate(nullptr, TovraEngine::Vector3{1, 2, 3},
                                                 TovraEngine::Quaternion{0, 0, 0, 1});
                  }),
              nullTemplate);
    EXPECT_EQ(GetLoadedObjectCount(), loaded);

    ManagedGameObject* clone = Keep(ManagedObject::Instantiate(player));
    EXPECT_EQ(TextOf(clone->ToString()), "Player(Clone) (TovraEngine.GameObject)");
    EXPECT_EQ(TextOf(clone->get_tag()), "Player");
    EXPECT_NE(clone->GetComponent<Enemy>(), nullptr);
    Enemy* enemyClone = ManagedObject::Instantiate(enemy);
    ASSERT_NE(enemyClone, nullptr);
    Keep(enemyClone->get_gameObject());
    EXPECT_NE(enemyClone, enemy);
    EXPECT_EQ(TextOf(enemyClone->ToString()), "Player(Clone) (Enemy)");

    ManagedObject* placed = Keep(ManagedObject::Instantiate(player, TovraEngine::Vector3{1, 2, 3},
                                                            TovraEngine::Quaternion{0, 0, 0, 1}));
    const Vector3f position =
        static_cast<Transform*>(
            static_cast<Tovra::GameObject*>(ScriptingObjectGetCachedPtr(Managed(placed)))->QueryTransform())
            ->GetPosition();
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    EXPECT_FLOAT_EQ(position.y, 2.0f);
    EXPECT_FLOAT_EQ(position.z, 3.0f);

    // A clone that is not of the asked class: a component reference that stands for a game object.
    auto* misbound = static_cast<ManagedComponent*>(qorvax::ObjectNew(qorvax::ClassOf<ManagedComponent>()));
    misbound->instanceID = player->instanceID;
    misbound->cachedPtr = player->cachedPtr;
    dynamic_array<int> before(kMemTempAlloc);
    Object::CollectObjectIDsOfClass(Tovra::GameObject::kClassID, before, 0);
    EXPECT_EQ(
        ErrorRaisedBy([&] { ManagedObject::Instantiate<ManagedComponent>(misbound); }),
        (RaisedError{
            "System.InvalidCastException",
            "Unable to cast object of type 'TovraEngine.GameObject' to type 'TovraEngine.Component'."}));
    dynamic_array<int> after(kMemTempAlloc);
    Object::CollectObjectIDsOfClass(Tovra::GameObject::kClassID, after, 0);
    EXPECT_EQ(after.size(), before.size() + 1) << "the clone was made before the cast";
    for (int id : after)
        if (std::find(before.begin(), before.end(), id) == before.end()) m_Objects.push_back(id);
}

TEST_F(ObjectModelApi, FindObjectOfTypeTakesTheFirstOfTheEnginesArray)
{
    EXPECT_EQ(ManagedObject::FindObjectOfType<Enemy>(), nullptr);
    ManagedGameObject* first = NewManaged("First");
    ManagedGameObject* second = NewManaged("Second");
    AddScript(first, ClassPtr<Enemy>());
    AddScript(second, ClassPtr<Enemy>());
    qorvax::Array<Enemy*>* all = ManagedObject::FindObjectsOfType<Enemy>();
    ASSERT_EQ(all->Length(), 2);
    EXPECT_EQ(ManagedObject::FindObjectOfType<Enemy>(), (*all)[0]);
    EXPECT_EQ(ManagedObject::FindObjectOfType(TovraEngine::TypeOfResult<Enemy>()), (*all)[0]);
    // The engine's array follows its identifier map: either may come first, each comes once.
    const std::string owners = OwnerNames(all);
    EXPECT_TRUE(owners == "First Second" || owners == "Second First") << owners;
    EXPECT_EQ(ManagedObject::FindObjectOfType(nullptr), nullptr);
}

TEST_F(ObjectModelApi, ComponentsWithoutAGameObjectAnswerNothingButTheirTransform)
{
    auto* lone = ManagedOf(LoadAsset(ScriptFor(ClassPtr<MessageReceiver>())));
    TakeCalls();
    EXPECT_EQ(lone->get_gameObject(), nullptr);
    EXPECT_FALSE(lone->CompareTag(ManagedText("Untagged")));
    EXPECT_EQ(ErrorRaisedBy([&] { lone->CompareTag(ManagedText("Boss")); }).message,
              "Tag: Boss is not defined.");
    EXPECT_EQ(lone->GetComponent<MessageReceiver>(), nullptr);
    EXPECT_EQ(lone->GetComponent(ManagedText("MessageReceiver")), nullptr);
    lone->SendMessage(ManagedText("Ping"));
    lone->SendMessageUpwards(ManagedText("Ping"), TovraEngine::SendMessageOptions::DontRequireReceiver);
    lone->BroadcastMessage(ManagedText("Ping"), nullptr);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(
        ErrorRaisedBy([&] { lone->get_transform(); }),
        (RaisedError{"TovraEngine.TovraException", "The component is not attached to any game object!"}));
    // What forwards to the game object meets a missing one.
    EXPECT_EQ(ErrorRaisedBy([&] { lone->get_tag(); }).type, "System.NullReferenceException");
    EXPECT_EQ(ErrorRaisedBy([&] { lone->GetComponents<MessageReceiver>(); }).type,
              "System.NullReferenceException");
}

TEST_F(ObjectModelApi, MessagesByNameFromGameObjectsAndComponents)
{
    ManagedGameObject* parent = NewManaged("Parent");
    ManagedGameObject* child = NewManaged("Child");
    Parent(child, parent);
    AddScript(parent, ClassPtr<CoroutineHost>());
    auto* receiver = ManagedOf(AddScript(child, ClassPtr<CoroutineHost>()));
    TakeCalls();

    parent->SendMessage(ManagedText("Ping"));
    receiver->SendMessage(ManagedText("Relay"), ManagedText("on"));
    receiver->SendMessageUpwards(ManagedText("Ping"));
    parent->GetComponent<CoroutineHost>()->BroadcastMessage(ManagedText("TakeInt"),
                                                            qorvax::BoxValue<int32_t>(7));
    // Nobody receives this one, whatever the options ask.
    parent->SendMessage(ManagedText("Nobody"), TovraEngine::SendMessageOptions::RequireReceiver);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"Ping", "Relay on", "Ping", "Ping", "TakeInt 7", "TakeInt 7"}));
}

TEST_F(ObjectModelApi, NullAndDestroyedReceiversRaiseAndDontDestroyOnLoadKeepsRootsOnly)
{
    ManagedGameObject* gone = NewManaged("Gone");
    ManagedObject::DestroyImmediate(gone);
    const RaisedError nullReference{"System.NullReferenceException", ""};
    EXPECT_EQ(ErrorRaisedBy([&] { gone->get_name(); }), nullReference);
    EXPECT_EQ(ErrorRaisedBy([&] { gone->set_layer(3); }), nullReference);
    EXPECT_EQ(ErrorRaisedBy([&] { gone->GetComponent<MessageReceiver>(); }), nullReference);
    EXPECT_EQ(ErrorRaisedBy([&] { gone->AddComponent<Enemy>(); }), nullReference);

    // A call on a null reference, as managed code makes it.
    qorvax::Exception* exception = nullptr;
    qorvax::Invoke(qorvax::ClassOf<ManagedGameObject>()->GetMethod("SetActive"), nullptr,
                   std::vector<void*>{nullptr}.data(), &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetClass()->GetFullName(), "System.NullReferenceException");

    ManagedGameObject* root = NewManaged("Root");
    ManagedGameObject* child = NewManaged("Child");
    Parent(child, root);
    const size_t kept = GetRuntimeSceneManager().GetDontDestroyOnLoadObjects().size();
    {
        LogRecorder log;
        ManagedObject::DontDestroyOnLoad(child);
        EXPECT_TRUE(WasLogged(
            log, "DontDestroyOnLoad only work for root GameObjects or components on root GameObjects."));
        EXPECT_EQ(GetRuntimeSceneManager().GetDontDestroyOnLoadObjects().size(), kept);
    }
    ManagedObject::DontDestroyOnLoad(nullptr);
    ManagedObject::DontDestroyOnLoad(gone);
    EXPECT_EQ(GetRuntimeSceneManager().GetDontDestroyOnLoadObjects().size(), kept);
    ManagedObject::DontDestroyOnLoad(ManagedOf(AddScript(root, ClassPtr<MessageReceiver>())));
    EXPECT_EQ(GetRuntimeSceneManager().GetDontDestroyOnLoadObjects().size(), kept + 1);
    GetRuntimeSceneManager().ClearDontDestroyOnLoadObjects();
}

TEST_F(ObjectModelApi, TextMeshTextThroughItsProperty)
{
    ManagedGameObject* label = NewManaged("Label");
    auto* textMesh = label->AddComponent<TovraEngine::TextMesh>();
    ASSERT_NE(textMesh, nullptr);
    auto* native = static_cast<TextRenderingPrivate::TextMesh*>(ScriptingObjectGetCachedPtr(Managed(textMesh)));
    ASSERT_NE(native, nullptr);

    textMesh->set_text(ManagedText("H\xC3\xA9llo"));
    EXPECT_EQ(native->GetText(), "H\xC3\xA9llo");
    EXPECT_EQ(TextOf(textMesh->get_text()), "H\xC3\xA9llo");
    textMesh->set_text(nullptr);
    EXPECT_EQ(TextOf(textMesh->get_text()), "");

    ManagedObject::DestroyImmediate(textMesh);
    const RaisedError nullReference{"System.NullReferenceException", ""};
    EXPECT_EQ(ErrorRaisedBy([&] { textMesh->get_text(); }), nullReference);
    EXPECT_EQ(ErrorRaisedBy([&] { textMesh->set_text(ManagedText("late")); }), nullReference);
    // No text module in this world to drop the laid-out texts with the frame.
    TextRenderingPrivate::FlushTextMeshGenerators();
}

TEST_F(ObjectModelApi, GUITextMaterialIsTheElementsOwnCopyMadeOnce)
{
    ManagedGameObject* label = NewManaged("Score");
    auto* text = label->AddComponent<TovraEngine::GUIText>();
    ASSERT_NE(text, nullptr);
    auto* native = static_cast<TextRenderingPrivate::GUIText*>(ScriptingObjectGetCachedPtr(Managed(text)));
    Material* shared = Keep(Material::CreateMaterial(nullptr, 0));
    native->SetMaterial(PPtr<Material>(shared));
    auto* font = Keep(static_cast<TextRenderingPrivate::Font*>(
        Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    native->SetFont(PPtr<TextRenderingPrivate::Font>(font));

    TovraEngine::Material* first = text->get_material();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(text->get_material(), first);
    auto* copy = static_cast<Material*>(ScriptingObjectGetCachedPtr(Managed(first)));
    EXPECT_NE(copy, shared);
    EXPECT_EQ(native->GetMaterialReference().GetInstanceID(), copy->GetInstanceID());
    EXPECT_EQ(std::string(copy->GetName()), std::string(shared->GetName()) + " (Instance)");
    m_Objects.push_back(copy->GetInstanceID());

    ManagedObject::DestroyImmediate(text);
    EXPECT_EQ(ErrorRaisedBy([&] { text->get_material(); }), (RaisedError{"System.NullReferenceException", ""}));
}
