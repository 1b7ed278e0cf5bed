#include "tools/sample_bundle_writer/ScriptAssetSet.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "tools/sample_bundle_writer/SampleBundle.h"

ScriptAssetSet::~ScriptAssetSet()
{
    for (QorvaxScript* script : m_Scripts) Object::DeleteObjectNow(script);
    if (m_Manager != nullptr) Object::DeleteObjectNow(m_Manager);
}

bool ScriptAssetSet::Create(const std::vector<std::string>& assemblyNames, const std::vector<std::string>& classes,
                            const std::vector<int>& executionOrders, std::string& error)
{
    if (classes.empty()) return true;
    m_Manager = static_cast<QorvaxManager*>(
        Object::Produce(QorvaxManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Manager->Reset();
    m_Manager->m_AssemblyNames = assemblyNames;
    m_Manager->AwakeAfterLoad(0);
    for (const std::string& fullName : classes)
    {
        const size_t dot = fullName.rfind('.');
        const std::string nameSpace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
        const std::string name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
        ScriptingClassPtr klass = m_Manager->FindClass("", nameSpace.c_str(), name.c_str());
        QorvaxScript* script = klass != nullptr ? CreateQorvaxScriptForClass(klass) : nullptr;
        if (script == nullptr)
        {
            error = "no script class " + fullName + " in the assemblies";
            return false;
        }
        script->SetName(name.c_str());
        if (m_Scripts.size() < executionOrders.size()) script->SetExecutionOrder(executionOrders[m_Scripts.size()]);
        m_Scripts.push_back(script);
    }
    return true;
}

QorvaxScript* ScriptAssetSet::Find(const std::string& fullName) const
{
    for (QorvaxScript* script : m_Scripts)
        if (script->GetFullName() == fullName) return script;
    return nullptr;
}

bool ScriptAssetSet::UseMouseEvents() const
{
    static const char* const kMouseMessages[] = {"OnMouseDown",  "OnMouseUp",   "OnMouseUpAsButton", "OnMouseDrag",
                                                 "OnMouseEnter", "OnMouseOver", "OnMouseExit"};
    for (QorvaxScript* script : m_Scripts)
        for (const char* message : kMouseMessages)
            if (ScriptingFindMethod(script->GetClass(), message, -1).IsValid()) return true;
    return false;
}

void ScriptAssetSet::AddExternals(ContentFileBuilder& file) const
{
    for (size_t i = 0; i < m_Scripts.size(); ++i)
        file.AddExternal(*m_Scripts[i], kGlobalManagerAssets, kFirstScriptIdentifier + SInt64(i));
}

void AddScriptComponent(Tovra::GameObject& go, QorvaxScript& script)
{
    auto* behaviour = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    go.AddComponentNoAwake(behaviour);
    behaviour->SetScript(PPtr<QorvaxScript>(&script));
}
