#include "Runtime/Qorvax/QorvaxScript.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

IMPLEMENT_OBJECT_SERIALIZE(QorvaxScript)

namespace
{
// Run-time scripts bind at once; the other modes leave binding to the threaded step.
const int kAwakeSkipsBinding = 2;

template <class Match> QorvaxScript* FindScript(QorvaxScriptSet& scripts, Match match)
{
    for (auto it = scripts.begin(); it != scripts.end();)
    {
        QorvaxScript* script = PPtrToQorvaxScript(it->GetInstanceID());
        if (script == nullptr)
        {
            it = scripts.erase(it);
            continue;
        }
        if (match(*script)) return script;
        ++it;
    }
    return nullptr;
}
} // namespace

void QorvaxScript::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(QorvaxScript, TextAsset, &ProduceHelper<QorvaxScript>, false);
}

QorvaxScript::QorvaxScript(MemoryLabel label)
    : TextAsset(label), m_ExecutionOrder(0), m_ScriptCache(nullptr), m_IsEditorScript(false)
{
}

QorvaxScript::~QorvaxScript()
{
    QorvaxScriptCache::Release(m_ScriptCache);
}

void QorvaxScript::CleanupBeforeDestroy()
{
    QorvaxScriptCache::Release(m_ScriptCache);
    m_ScriptCache = nullptr;
    Super::CleanupBeforeDestroy();
}

void QorvaxScript::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kAwakeSkipsBinding) == 0) Rebind();
}

void QorvaxScript::AwakeAfterLoadThreaded()
{
    Super::AwakeAfterLoadThreaded();
    Rebind();
}

ScriptingClassPtr QorvaxScript::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int QorvaxScript::GetScriptKind() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->kind : kScriptKindNotInitialized;
}

std::string QorvaxScript::GetFullName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

void QorvaxScript::BindClass(ScriptingClassPtr klass)
{
    QorvaxScriptCache* previous = m_ScriptCache;
    m_ScriptCache = AcquireQorvaxScriptCache(klass, this);
    QorvaxScriptCache::Release(previous);
}

void QorvaxScript::Rebind()
{
    BindClass(ScriptingFindClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str()));
}

void QorvaxScript::Init(const std::string& text, const std::string& className, const std::string& nameSpace,
                        const std::string& assemblyName, bool isEditorScript)
{
    SetScriptText(text);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash = Hash128();
    if (ScriptingManager* manager = GetScriptingManager()) RegisterQorvaxScript(manager->m_Scripts, *this);
}

void ConvertScriptAssemblyIdentifier(const std::string& identifier, std::string& assemblyName,
                                     std::string& nameSpace)
{
    if (identifier == "Tovra Engine Special")
    {
        assemblyName = "TovraEngine.dll";
        nameSpace = "TovraEngine";
    }
    else if (identifier == "Tovra Editor Special")
    {
        assemblyName = "TovraEditor.dll";
        nameSpace = "TovraEditor";
    }
    else
    {
        assemblyName = "Assembly - " + identifier + ".dll";
    }
}

QorvaxScript* PPtrToQorvaxScript(int instanceID)
{
    return instanceID != 0 ? dynamic_cast<QorvaxScript*>(PPtrToObject(instanceID)) : nullptr;
}

QorvaxScript* FindQorvaxScriptByClass(QorvaxScriptSet& scripts, ScriptingClassPtr klass)
{
    return FindScript(scripts, [klass](QorvaxScript& script) { return script.GetClass() == klass; });
}

QorvaxScript* FindQorvaxScriptByClassName(QorvaxScriptSet& scripts, const std::string& className)
{
    return FindScript(scripts,
                      [&className](QorvaxScript& script) { return script.GetClassName() == className; });
}

void RegisterQorvaxScript(QorvaxScriptSet& scripts, QorvaxScript& script)
{
    scripts.insert(PPtr<QorvaxScript>(&script));
}

QorvaxScript* CreateQorvaxScriptForClass(ScriptingClassPtr klass)
{
    if (klass == nullptr) return nullptr;
    QorvaxScript* script = static_cast<QorvaxScript*>(Object::Produce(
        QorvaxScript::kClassID, AllocateRuntimeInstanceID(), kMemBaseObject, kCreateObjectDefault));
    if (script == nullptr) return nullptr;
    script->Reset();
    std::string assembly = ScriptingClassGetAssemblyName(klass) ? ScriptingClassGetAssemblyName(klass) : "";
    if (assembly.size() < 4 || assembly.compare(assembly.size() - 4, 4, ".dll") != 0) assembly += ".dll";
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    script->Init("", ScriptingClassGetName(klass), nameSpace ? nameSpace : "", assembly, false);
    script->AwakeAfterLoad(4);
    return script;
}
