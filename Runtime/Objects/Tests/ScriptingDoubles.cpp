#include "Runtime/Objects/Tests/ScriptingDoubles.h"

#include <algorithm>


ScriptComponentDouble::ScriptComponentDouble()
{
    SetScriptComponentInterface(this);
    SetScriptingObjectInterface(this);
}

ScriptComponentDouble::~ScriptComponentDouble()
{
    // Components that outlive the double must not keep pointing at its managed objects.
    for (auto& entry : bindings)
        if (Object* behaviour = FindInstanceIDInMap(entry.second.managed->instanceID))
            if (behaviour->GetCachedManagedObject() == AsManaged(entry.second.managed.get()))
                behaviour->SetCachedManagedObject(nullptr);
    SetScriptComponentInterface(nullptr);
    SetScriptingObjectInterface(nullptr);
}

void ScriptComponentDouble::SetInstanceID(ScriptingObjectPtr object, int instanceID)
{
    if (object != nullptr)
        reinterpret_cast<FakeManagedObject*>(object)->instanceID = instanceID;
}

ScriptingClassPtr ScriptComponentDouble::ClassFromSystemType(ScriptingObjectPtr systemType)
{
    return reinterpret_cast<ScriptingClassPtr>(systemType);
}

const char* ScriptComponentDouble::ClassGetName(ScriptingClassPtr klass)
{
    return klass != nullptr ? AsFake(klass)->name.c_str() : "";
}

bool ScriptComponentDouble::IsScriptBehaviourClass(ScriptingClassPtr klass)
{
    return klass != nullptr && AsFake(klass)->nameSpace != "TovraEngine";
}

FakeScriptClass* ScriptComponentDouble::NewClass(const char* nameSpace, const char* name, FakeScriptClass* parent)
{
    classes.push_back(std::make_unique<FakeScriptClass>());
    FakeScriptClass* klass = classes.back().get();
    klass->nameSpace = nameSpace;
    klass->name = name;
    klass->parent = parent;
    return klass;
}

TestAsset* ScriptComponentDouble::NewScript(FakeScriptClass* klass, int checkResult, bool editor)
{
    TestAsset* script = NewTestAsset(115, klass->name.c_str());
    scripts[script->GetInstanceID()] = std::make_pair(klass, checkResult);
    editorScripts[script->GetInstanceID()] = editor;
    return script;
}

ScriptComponentDouble::Binding* ScriptComponentDouble::FindBinding(const Tovra::Component& behaviour)
{
    // A binding of a freed component whose address came back is not this component's.
    auto found = bindings.find(&behaviour);
    if (found == bindings.end() || found->second.managed->instanceID != behaviour.GetInstanceID())
        return nullptr;
    return &found->second;
}

void ScriptComponentDouble::Bind(Tovra::Component& behaviour, FakeScriptClass* klass, Object* script)
{
    if (FindBinding(behaviour) == nullptr)
        bindings.erase(&behaviour);
    Binding& binding = bindings[&behaviour];
    binding.klass = klass;
    binding.script = script != nullptr ? script->GetInstanceID() : 0;
    if (!binding.managed)
        binding.managed = std::make_unique<FakeManagedObject>();
    binding.managed->instanceID = behaviour.GetInstanceID();
    binding.managed->klass = klass;
    if (behaviour.GetCachedManagedObject() == nullptr)
        behaviour.SetCachedManagedObject(AsManaged(binding.managed.get()));
}

FakeManagedObject* ScriptComponentDouble::ManagedOf(Tovra::Component& behaviour)
{
    Binding* binding = FindBinding(behaviour);
    return binding != nullptr ? binding->managed.get() : nullptr;
}

Object* ScriptComponentDouble::FindScriptByClass(ScriptingClassPtr klass)
{
    for (const auto& entry : scripts)
        if (AsClass(entry.second.first) == klass)
            return FindInstanceIDInMap(entry.first);
    return nullptr;
}

Object* ScriptComponentDouble::FindScriptByClassName(const char* className)
{
    for (const auto& entry : scripts)
        if (entry.second.first->name == className)
            return FindInstanceIDInMap(entry.first);
    return nullptr;
}

ScriptingClassPtr ScriptComponentDouble::GetScriptAssetClass(Object& script)
{
    auto found = scripts.find(script.GetInstanceID());
    return found != scripts.end() ? AsClass(found->second.first) : nullptr;
}

int ScriptComponentDouble::GetScriptKind(Object& script)
{
    auto found = scripts.find(script.GetInstanceID());
    return found != scripts.end() ? found->second.second : kScriptKindNotInitialized;
}

bool ScriptComponentDouble::IsEditorScript(Object& script)
{
    return editorScripts[script.GetInstanceID()];
}

ScriptingClassPtr ScriptComponentDouble::GetScriptClass(Tovra::Component& behaviour)
{
    Binding* binding = FindBinding(behaviour);
    return binding != nullptr ? AsClass(binding->klass) : nullptr;
}

EngineString ScriptComponentDouble::GetScriptFullClassName(Tovra::Component& behaviour)
{
    FakeScriptClass* klass = AsFake(GetScriptClass(behaviour));
    if (klass == nullptr)
        return EngineString();
    std::string name = klass->nameSpace.empty() ? klass->name : klass->nameSpace + "." + klass->name;
    return EngineString(name.c_str());
}

EngineString ScriptComponentDouble::GetScriptClassName(Tovra::Component& behaviour)
{
    FakeScriptClass* klass = AsFake(GetScriptClass(behaviour));
    return klass != nullptr ? EngineString(klass->name.c_str()) : EngineString();
}

void ScriptComponentDouble::SetScript(Tovra::Component& behaviour, Object* script)
{
    FakeScriptClass* klass = script != nullptr ? AsFake(GetScriptAssetClass(*script)) : nullptr;
    calls.push_back("SetScript " + (klass ? klass->name : std::string("null")));
    Bind(behaviour, klass, script);
    if (onSetUp)
        onSetUp(behaviour);
}

void ScriptComponentDouble::SetClass(Tovra::Component& behaviour, ScriptingClassPtr klass)
{
    calls.push_back("SetClass " + (klass ? AsFake(klass)->name : std::string("null")));
    Bind(behaviour, AsFake(klass));
    if (onSetUp)
        onSetUp(behaviour);
}

void ScriptComponentDouble::CopyScriptFrom(Tovra::Component& copy, Tovra::Component& source)
{
    calls.push_back("Copy " + std::to_string(source.GetInstanceID()));
    Binding* binding = FindBinding(source);
    if (binding == nullptr)
        return;
    Object* script = FindInstanceIDInMap(binding->script);
    Bind(copy, binding->klass, script);
}

bool ScriptComponentDouble::PrepareForUnload(Tovra::Component& behaviour)
{
    calls.push_back("Unload " + std::to_string(behaviour.GetInstanceID()));
    return true;
}

bool ScriptComponentDouble::IsDestructionUnderway(Tovra::Component& behaviour)
{
    Binding* binding = FindBinding(behaviour);
    return binding != nullptr && binding->destroying;
}

int ScriptComponentDouble::GetScriptInstanceID(Tovra::Component& behaviour)
{
    Binding* binding = FindBinding(behaviour);
    return binding != nullptr ? binding->script : 0;
}

void ScriptComponentDouble::CollectManagedRoots(Tovra::Component& behaviour, dynamic_array<ScriptingObjectPtr>& out)
{
    Binding* binding = FindBinding(behaviour);
    if (binding == nullptr)
        return;
    out.push_back(AsManaged(binding->managed.get()));
    for (FakeManagedObject* coroutine : binding->coroutines)
        out.push_back(AsManaged(coroutine));
}

ScriptingClassPtr ScriptComponentDouble::ObjectGetClass(ScriptingObjectPtr object)
{
    return object != nullptr ? AsClass(reinterpret_cast<FakeManagedObject*>(object)->klass) : nullptr;
}

bool ScriptComponentDouble::ClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    for (FakeScriptClass* walk = AsFake(klass); walk != nullptr; walk = walk->parent)
        if (AsClass(walk) == base)
            return true;
    return false;
}

const char* ScriptComponentDouble::ClassGetNamespace(ScriptingClassPtr klass)
{
    return klass != nullptr ? AsFake(klass)->nameSpace.c_str() : "";
}

ScriptingClassPtr ScriptComponentDouble::GetScriptingClassForClassID(int classID)
{
    auto found = engineClasses.find(classID);
    return found != engineClasses.end() ? AsClass(found->second) : nullptr;
}

void ScriptComponentDouble::GetRequiredComponents(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& out)
{
    if (klass != nullptr)
        for (FakeScriptClass* required : AsFake(klass)->required)
            out.push_back(AsClass(required));
}

ScriptingClassPtr ScriptComponentDouble::GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass)
{
    for (FakeScriptClass* walk = AsFake(klass); walk != nullptr; walk = walk->parent)
        if (walk->disallowMultiple)
            return AsClass(walk);
    return nullptr;
}

void ScriptComponentDouble::RaiseNullReferenceException(const char* message)
{
    throw FakeManagedException("System.NullReferenceException", message);
}

void ScriptComponentDouble::RaiseTovraException(const char* message)
{
    throw FakeManagedException("TovraEngine.TovraException", message);
}

// ---- Liveness ----

struct ScriptingLivenessState
{
    int unused;
};

namespace
{
ScriptingLivenessState gLivenessState;
}

LivenessDouble::LivenessDouble()
{
    SetScriptingLivenessInterface(this);
}

LivenessDouble::~LivenessDouble()
{
    SetScriptingLivenessInterface(nullptr);
}

ScriptingLivenessState* LivenessDouble::LivenessBegin(ScriptingClassPtr filter, int hint,
                                                      ScriptingLivenessReportFunction report, void* userData,
                                                      ScriptingLivenessEndHook endHook,
                                                      ScriptingLivenessBeginHook beginHook)
{
    calls.push_back(filter == GetEngineObjectClass() ? "Begin" : "Begin with a foreign filter");
    capacityHint = hint;
    m_Report = report;
    m_UserData = userData;
    m_End = endHook;
    m_Seen.clear();
    m_Held.clear();
    beginHook();
    return &gLivenessState;
}

void LivenessDouble::Trace(FakeManagedObject* object)
{
    if (object == nullptr || std::find(m_Seen.begin(), m_Seen.end(), object) != m_Seen.end())
        return;
    m_Seen.push_back(object);
    if (object->instanceID != 0 && reportsAtEnd)
    {
        m_Held.push_back(AsManaged(object));
    }
    else if (object->instanceID != 0)
    {
        ScriptingObjectPtr batch[2] = {AsManaged(object), nullptr};
        m_Report(batch, 2, m_UserData);
    }
    for (FakeManagedObject* reference : object->references)
        Trace(reference);
}

void LivenessDouble::LivenessFromStatics(ScriptingLivenessState*)
{
    calls.push_back("Statics");
    for (FakeManagedObject* object : statics)
        Trace(object);
}

void LivenessDouble::LivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState*)
{
    calls.push_back("Root");
    Trace(reinterpret_cast<FakeManagedObject*>(root));
}

void LivenessDouble::LivenessEnd(ScriptingLivenessState*)
{
    calls.push_back("End");
    if (!m_Held.empty())
        m_Report(m_Held.data(), int(m_Held.size()), m_UserData);
    m_Held.clear();
    m_End(0);
}

int LivenessDouble::ObjectGetInstanceID(ScriptingObjectPtr object)
{
    return object != nullptr ? reinterpret_cast<FakeManagedObject*>(object)->instanceID : 0;
}
