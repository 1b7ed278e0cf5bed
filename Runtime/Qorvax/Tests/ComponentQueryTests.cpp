#include <gtest/gtest.h>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Qorvax/ComponentQueries.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Qorvax/Tests/CoroutineTestSupport.h"
#include "Runtime/Transform/Transform.h"

using namespace script_tests;
using bridge_tests::ClassPtr;

namespace
{
// Root (active): MessageReceiver, CoroutineHost
//   A (active): DerivedReceiver
//     A1 (inactive): MessageReceiver
//       A1a (active itself, inactive in the hierarchy): MessageReceiver
//   B (inactive): MessageReceiver
//     B1 (active itself): CoroutineHost
class ComponentQueries : public CoroutineWorld
{
protected:
    void SetUp() override
    {
        CoroutineWorld::SetUp();
        root = &NewGameObject("Root");
        a = &NewGameObject("A");
        a1 = &NewGameObject("A1");
        a1a = &NewGameObject("A1a");
        b = &NewGameObject("B");
        b1 = &NewGameObject("B1");
        Parent(*a, *root);
        Parent(*a1, *a);
        Parent(*a1a, *a1);
        Parent(*b, *root);
        Parent(*b1, *b);
        Add(*root, ClassPtr<MessageReceiver>());
        Add(*root, ClassPtr<CoroutineHost>());
        Add(*a, ClassPtr<DerivedReceiver>());
        Add(*a1, ClassPtr<MessageReceiver>());
        Add(*a1a, ClassPtr<MessageReceiver>());
        Add(*b, ClassPtr<MessageReceiver>());
        Add(*b1, ClassPtr<CoroutineHost>());
        a1->SetActive(false);
        b->SetActive(false);
    }

    void Parent(Tovra::GameObject& child, Tovra::GameObject& parent)
    {
        static_cast<Transform*>(child.QueryTransform())->SetParent(static_cast<Transform*>(parent.QueryTransform()));
    }
    void Add(Tovra::GameObject& gameObject, ScriptingClassPtr klass) { LoadBehaviour(gameObject, &ScriptFor(klass)); }

    // The game object names of the answered components, in order ("-" for a null element).
    static std::string Owners(ScriptingObjectPtr result, bool single)
    {
        if (single)
        {
            Object* native = ScriptingObjectGetCachedPtr(result);
            return native != nullptr ? static_cast<Tovra::Component*>(native)->GetGameObjectPtr()->GetName() : "-";
        }
        std::string names;
        for (size_t i = 0; i < ScriptingArrayLength(result); ++i)
        {
            Object* native = ScriptingObjectGetCachedPtr(ScriptingArrayGetRef(result, i));
            names += std::string(names.empty() ? "" : " ") +
                     (native != nullptr ? static_cast<Tovra::Component*>(native)->GetGameObjectPtr()->GetName() : "-");
        }
        return names;
    }

public:
    Tovra::GameObject* root = nullptr;
    Tovra::GameObject* a = nullptr;
    Tovra::GameObject* a1 = nullptr;
    Tovra::GameObject* a1a = nullptr;
    Tovra::GameObject* b = nullptr;
    Tovra::GameObject* b1 = nullptr;
};
} // namespace

TEST_F(ComponentQueries, TraversalAndSearchKinds)
{
    struct Case
    {
        const char* name;
        Tovra::GameObject* ComponentQueries::*start;
        ScriptingClassPtr type;
        bool single, recursive, includeInactive;
        int direction;
        std::string expected;
    };
    const ScriptingClassPtr receiver = ClassPtr<MessageReceiver>();
    const ScriptingClassPtr derived = ClassPtr<DerivedReceiver>();
    const ScriptingClassPtr host = ClassPtr<CoroutineHost>();
    const ScriptingClassPtr target = ClassPtr<RoutineTarget>();
    const ScriptingClassPtr component = ClassPtr<TovraEngine::Component>();
    const Case cases[] = {
        {"GetComponent on the object only", &ComponentQueries::root, receiver, true, false, true, 0, "Root"},
        {"GetComponent finds a derived class", &ComponentQueries::a, receiver, true, false, true, 0, "A"},
        {"GetComponent on an inactive object", &ComponentQueries::b, receiver, true, false, true, 0, "B"},
        {"InChildren on an inactive object finds its own", &ComponentQueries::b, receiver, true, true, false, 0, "B"},
        {"InChildren enters a child active by its own flag", &ComponentQueries::b, host, true, true, false, 0, "B1"},
        {"an inactive child is skipped with its subtree", &ComponentQueries::root, host, false, true, false, 0, "Root"},
        {"unless inactive ones are asked for", &ComponentQueries::root, host, false, true, true, 0, "Root B1"},
        {"InParent skips what is inactive in the hierarchy", &ComponentQueries::a1a, receiver, true, true, false, 1,
         "A"},
        {"InParent with inactive ones", &ComponentQueries::a1a, receiver, true, true, true, 1, "A1a"},
        {"all, children, active only", &ComponentQueries::root, receiver, false, true, false, 0, "Root A"},
        {"all, children, inactive too", &ComponentQueries::root, receiver, false, true, true, 0, "Root A A1 A1a B"},
        {"all, parents, active only", &ComponentQueries::a1a, receiver, false, true, false, 1, "A Root"},
        {"all toward parents of a derived class", &ComponentQueries::a1a, derived, false, true, true, 1, "A"},
        {"an interface of script components", &ComponentQueries::root, target, false, true, true, 0, "Root B1"},
        // Native search: the transform's wrapper is of the nearest managed class, Component.
        {"a native class", &ComponentQueries::a, component, false, false, true, 0, "A A"},
        {"a native class, first", &ComponentQueries::root, component, true, false, true, 0, "Root"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ComponentQuery query;
        query.gameObject = this->*c.start;
        query.systemType = ScriptingClassGetSystemType(c.type);
        query.singleResult = c.single;
        query.recursive = c.recursive;
        query.includeInactive = c.includeInactive;
        query.direction = c.direction;
        query.typedResultArray = 1;
        ScriptingObjectPtr result = GetComponentsForScripting(query);
        EXPECT_EQ(c.expected, Owners(result, c.single));
        if (!c.single)
        {
            EXPECT_EQ(ScriptingArrayClassGet(c.type, 1), ScriptingObjectGetClass(result));
        }
    }
}

TEST_F(ComponentQueries, FillingAList)
{
    Tovra::GameObject& few = NewGameObject("Few");
    Tovra::GameObject& many = NewGameObject("Many");
    for (int i = 0; i < 3; ++i) Add(few, ClassPtr<MessageReceiver>());
    for (int i = 0; i < 12; ++i) Add(many, ClassPtr<MessageReceiver>());
    auto* list = qorvax::New<qorvax::List<TovraEngine::Component*>>();
    list->ctorWithCapacity(8);
    ScriptingGCHandle keep = ScriptingGCHandleNew(Managed(list));
    for (int i = 0; i < 8; ++i) list->_items->Data()[i] = static_cast<TovraEngine::Component*>(Kit(root->GetComponentAtIndex(1).GetCachedManagedObject()));
    qorvax::Array<TovraEngine::Component*>* items = list->_items;
    const int version = list->_version;

    ComponentQuery query;
    query.systemType = ScriptingClassGetSystemType(ClassPtr<MessageReceiver>());
    query.resultList = Managed(list);
    query.includeInactive = 1;

    query.gameObject = &few;
    EXPECT_EQ(nullptr, GetComponentsForScripting(query));
    EXPECT_EQ(items, list->_items);
    EXPECT_EQ(3, list->_size);
    EXPECT_EQ(version + 1, list->_version);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(i < 3 ? Kit(few.GetComponentAtIndex(i + 1).GetCachedManagedObject()) : nullptr,
                  static_cast<qorvax::Object*>(list->_items->Data()[i]));

    query.gameObject = &many;
    EXPECT_EQ(nullptr, GetComponentsForScripting(query));
    EXPECT_NE(items, list->_items);
    EXPECT_EQ(12, list->_items->Length());
    EXPECT_EQ(12, list->_size);
    EXPECT_EQ(ScriptingArrayClassGet(ClassPtr<TovraEngine::Component>(), 1),
              ScriptingObjectGetClass(Managed(list->_items)));
    ScriptingGCHandleFree(keep);
}

TEST_F(ComponentQueries, FastPathAndByName)
{
    EXPECT_EQ(root->GetComponentAtIndex(1).GetCachedManagedObject(),
              GetComponentFastPathForScripting(*root, ScriptingClassGetSystemType(ClassPtr<MessageReceiver>())));
    EXPECT_EQ(nullptr, GetComponentFastPathForScripting(*a, ScriptingClassGetSystemType(ClassPtr<CoroutineHost>())));
    EXPECT_EQ(root->GetComponentAtIndex(2).GetCachedManagedObject(), GetComponentByNameForScripting(*root, "CoroutineHost"));
    // A script class by name finds derived scripts too.
    EXPECT_EQ(a->GetComponentAtIndex(1).GetCachedManagedObject(), GetComponentByNameForScripting(*a, "MessageReceiver"));
    EXPECT_EQ(nullptr, GetComponentByNameForScripting(*a, "Nothing"));
    EXPECT_EQ(nullptr, GetComponentByNameForScripting(*a, ""));
}

TEST_F(ComponentQueries, ManagedCallersReachTheQueries)
{
    auto* managedA1a = static_cast<TovraEngine::GameObject*>(Kit(GetOrCreateScriptingWrapper(a1a)));
    ASSERT_NE(nullptr, managedA1a);
    qorvax::SystemType* receiverType = qorvax::SystemTypeOf(qorvax::ClassOf<MessageReceiver>());
    EXPECT_EQ(Kit(a->GetComponentAtIndex(1).GetCachedManagedObject()), managedA1a->GetComponentInParent(receiverType));
    EXPECT_EQ(Kit(a1a->GetComponentAtIndex(1).GetCachedManagedObject()), managedA1a->GetComponent(receiverType));

    qorvax::Object* slots[2] = {Kit(root->GetCachedManagedObject()), Kit(root->GetCachedManagedObject())};
    managedA1a->GetComponentFastPath(receiverType, qorvax::IntPtr{reinterpret_cast<intptr_t>(&slots[1])});
    EXPECT_EQ(Kit(a1a->GetComponentAtIndex(1).GetCachedManagedObject()), slots[0]);
    managedA1a->GetComponentFastPath(qorvax::SystemTypeOf(qorvax::ClassOf<CoroutineHost>()),
                                     qorvax::IntPtr{reinterpret_cast<intptr_t>(&slots[1])});
    EXPECT_EQ(nullptr, slots[0]);

    // The arrays are of the searched class, so they are read as plain managed objects.
    qorvax::SystemType* hostType = qorvax::SystemTypeOf(qorvax::ClassOf<CoroutineHost>());
    auto* all = reinterpret_cast<qorvax::Object*>(TovraEngine::Resources::FindObjectsOfTypeAll(hostType));
    EXPECT_EQ(2u, ScriptingArrayLength(Managed(all)));
    auto* scene = reinterpret_cast<qorvax::Object*>(TovraEngine::Object::FindObjectsOfType(hostType));
    EXPECT_EQ(1u, ScriptingArrayLength(Managed(scene)));
}
