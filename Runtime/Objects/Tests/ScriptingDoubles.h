#pragma once
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptComponentInterface.h"
#include "Runtime/Objects/ScriptingLivenessInterface.h"
#include "Runtime/Objects/Tests/ReferenceTestObjects.h"

// A managed class of the double: namespace, name, parent and the attributes the engine reads.
struct FakeScriptClass
{
    FakeScriptClass() = default;
    FakeScriptClass(const char* ns, const char* n) : nameSpace(ns), name(n) {}

    std::string nameSpace;
    std::string name;
    FakeScriptClass* parent = nullptr;
    std::vector<FakeScriptClass*> required; // null entries stand for null types
    bool disallowMultiple = false;
};

inline ScriptingClassPtr AsClass(FakeScriptClass* klass)
{
    return reinterpret_cast<ScriptingClassPtr>(klass);
}
inline FakeScriptClass* AsFake(ScriptingClassPtr klass)
{
    return reinterpret_cast<FakeScriptClass*>(klass);
}

// A managed object of the double: what it is bound to and what it keeps alive.
struct FakeManagedObject
{
    explicit FakeManagedObject(int id = 0) : instanceID(id) {}

    int instanceID;
    FakeScriptClass* klass = nullptr;
    std::vector<FakeManagedObject*> references;
};

inline ScriptingObjectPtr AsManaged(FakeManagedObject* object)
{
    return reinterpret_cast<ScriptingObjectPtr>(object);
}

// A managed exception raised through the double.
struct FakeManagedException : std::runtime_error
{
    FakeManagedException(const std::string& type, const std::string& message)
        : std::runtime_error(message), type(type)
    {
    }
    std::string type;
};

// The scripting bridge's script side and its managed-object side, scripted by the test. Installs
// itself in both slots while alive.
class ScriptComponentDouble : public ScriptComponentInterface, public ScriptingObjectInterface
{
public:
    ScriptComponentDouble();
    ~ScriptComponentDouble() override;

    FakeScriptClass* NewClass(const char* nameSpace, const char* name, FakeScriptClass* parent = nullptr);
    // A script asset (class 115) for the class, with its check result.
    TestAsset* NewScript(FakeScriptClass* klass, int checkResult = kScriptKindQorvaxBehaviour, bool editor = false);
    // Binds a script component to a class (and a managed object of that class) without going
    // through SetScript.
    void Bind(Tovra::Component& behaviour, FakeScriptClass* klass, Object* script = nullptr);
    FakeManagedObject* ManagedOf(Tovra::Component& behaviour);

    Object* FindScriptByClass(ScriptingClassPtr klass) override;
    Object* FindScriptByClassName(const char* className) override;
    ScriptingClassPtr GetScriptAssetClass(Object& script) override;
    int GetScriptKind(Object& script) override;
    bool IsEditorScript(Object& script) override;
    ScriptingClassPtr GetScriptClass(Tovra::Component& behaviour) override;
    EngineString GetScriptFullClassName(Tovra::Component& behaviour) override;
    EngineString GetScriptClassName(Tovra::Component& behaviour) override;
    void SetScript(Tovra::Component& behaviour, Object* script) override;
    void SetClass(Tovra::Component& behaviour, ScriptingClassPtr klass) override;
    void CopyScriptFrom(Tovra::Component& copy, Tovra::Component& source) override;
    bool PrepareForUnload(Tovra::Component& behaviour) override;
    bool IsDestructionUnderway(Tovra::Component& behaviour) override;
    int GetScriptInstanceID(Tovra::Component& behaviour) override;
    void CollectManagedRoots(Tovra::Component& behaviour, dynamic_array<ScriptingObjectPtr>& out) override;
    ScriptingClassPtr ObjectGetClass(ScriptingObjectPtr object) override;
    bool ClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) override;
    const char* ClassGetNamespace(ScriptingClassPtr klass) override;
    ScriptingClassPtr GetScriptingClassForClassID(int classID) override;
    void GetRequiredComponents(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& out) override;
    ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) override;
    [[noreturn]] void RaiseNullReferenceException(const char* message) override;

    int32_t GCHandleNew(ScriptingObjectPtr) override { return 1; }
    void GCHandleFree(int32_t) override {}
    void SetCachedPtr(ScriptingObjectPtr, Object*) override {}
    void SetInstanceID(ScriptingObjectPtr object, int instanceID) override;
    ScriptingObjectPtr GetOrCreateWrapper(Object*) override { return nullptr; }
    ScriptingClassPtr ClassFromSystemType(ScriptingObjectPtr systemType) override;
    const char* ClassGetName(ScriptingClassPtr klass) override;
    bool IsScriptBehaviourClass(ScriptingClassPtr klass) override;
    void EnsureScriptForClass(ScriptingClassPtr) override {}
    [[noreturn]] void RaiseTovraException(const char* message) override;

    struct Binding
    {
        FakeScriptClass* klass = nullptr;
        int script = 0;
        std::unique_ptr<FakeManagedObject> managed;
        std::vector<FakeManagedObject*> coroutines;
        bool destroying = false;
    };
    Binding* FindBinding(const Tovra::Component& behaviour);
    std::map<const Tovra::Component*, Binding> bindings;
    std::vector<std::unique_ptr<FakeScriptClass>> classes;
    // Engine classes by class identifier (their managed twins).
    std::map<int, FakeScriptClass*> engineClasses;
    std::map<int, std::pair<FakeScriptClass*, int>> scripts; // script asset id -> (class, check)
    std::map<int, bool> editorScripts;
    // Calls in order: "SetScript <name>", "SetClass <name>", "Unload <id>", "Copy <id>".
    std::vector<std::string> calls;
    // Runs after SetScript or SetClass (may destroy the component).
    std::function<void(Tovra::Component&)> onSetUp;
};

// The managed runtime's liveness pass over the double's managed objects.
class LivenessDouble : public ScriptingLivenessInterface
{
public:
    LivenessDouble();
    ~LivenessDouble() override;

    ScriptingClassPtr GetEngineObjectClass() override { return AsClass(&engineObjectClass); }
    ScriptingLivenessState* LivenessBegin(ScriptingClassPtr filter, int capacityHint,
                                          ScriptingLivenessReportFunction report, void* userData,
                                          ScriptingLivenessEndHook endHook,
                                          ScriptingLivenessBeginHook beginHook) override;
    void LivenessFromStatics(ScriptingLivenessState* state) override;
    void LivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state) override;
    void LivenessEnd(ScriptingLivenessState* state) override;
    int ObjectGetInstanceID(ScriptingObjectPtr object) override;

    FakeScriptClass engineObjectClass{"TovraEngine", "Object"};
    std::vector<FakeManagedObject*> statics;
    std::vector<std::string> calls;
    int capacityHint = -1;
    // A runtime that batches its reports hands the last ones over only when the pass ends.
    bool reportsAtEnd = false;

private:
    void Trace(FakeManagedObject* object);
    ScriptingLivenessReportFunction m_Report = nullptr;
    void* m_UserData = nullptr;
    ScriptingLivenessEndHook m_End = nullptr;
    std::vector<FakeManagedObject*> m_Seen;
    std::vector<ScriptingObjectPtr> m_Held;
};
