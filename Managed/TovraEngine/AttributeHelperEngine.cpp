#include "Managed/TovraEngine/AttributeHelperEngine.h"

#include <vector>

#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
namespace
{
// The class and its bases, nearest first, stopping before QorvaxBehaviour.
std::vector<qorvax::Class*> ScriptChain(qorvax::SystemType* type)
{
    std::vector<qorvax::Class*> chain;
    const qorvax::Class* stop = qorvax::ClassOf<QorvaxBehaviour>();
    for (qorvax::Class* klass = qorvax::ClassFromSystemType(type); klass != nullptr && klass != stop;
         klass = klass->GetParent())
        chain.push_back(klass);
    return chain;
}

template <class A> std::vector<A*> DeclaredAttributes(const qorvax::Class& klass)
{
    std::vector<A*> found;
    for (const qorvax::CustomAttribute& attribute : klass.GetAttributes())
        if (attribute.klass != nullptr && attribute.klass->IsSubclassOf(qorvax::ClassOf<A>()))
            found.push_back(static_cast<A*>(qorvax::AttributeInstance(attribute)));
    return found;
}

template <class A> bool Declares(const qorvax::Class& klass)
{
    return !DeclaredAttributes<A>(klass).empty();
}
} // namespace

qorvax::SystemType* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(qorvax::SystemType* type)
{
    std::vector<qorvax::Class*> chain = ScriptChain(type);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (Declares<SingleComponentAttribute>(**it)) return qorvax::SystemTypeOf(*it);
    return nullptr;
}

qorvax::Array<qorvax::SystemType*>* AttributeHelperEngine::GetRequiredComponents(qorvax::SystemType* type)
{
    const qorvax::Class* behaviour = qorvax::ClassOf<QorvaxBehaviour>();
    std::vector<qorvax::SystemType*> types;
    bool listed = false;
    for (qorvax::Class* klass : ScriptChain(type))
    {
        std::vector<RequiredComponentsAttribute*> attributes = DeclaredAttributes<RequiredComponentsAttribute>(*klass);
        for (RequiredComponentsAttribute* attribute : attributes)
        {
            if (attribute == nullptr) continue;
            // A script right under QorvaxBehaviour with one such attribute answers its three slots as they are.
            if (!listed && attributes.size() == 1 && klass->GetParent() == behaviour)
            {
                auto* array = qorvax::NewArray<qorvax::SystemType*>(3);
                (*array)[0] = attribute->m_Type0;
                (*array)[1] = attribute->m_Type1;
                (*array)[2] = attribute->m_Type2;
                return array;
            }
            listed = true;
            for (qorvax::SystemType* required : {attribute->m_Type0, attribute->m_Type1, attribute->m_Type2})
                if (required != nullptr) types.push_back(required);
        }
    }
    if (!listed) return nullptr;
    auto* array = qorvax::NewArray<qorvax::SystemType*>(intptr_t(types.size()));
    for (size_t i = 0; i < types.size(); ++i)
        (*array)[intptr_t(i)] = types[i];
    return array;
}

bool AttributeHelperEngine::CheckIsEditorScript(qorvax::SystemType* type)
{
    for (qorvax::Class* klass : ScriptChain(type))
        if (Declares<RunInEditorAttribute>(*klass)) return true;
    return false;
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::RequiredComponentsAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::SingleComponentAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::RunInEditorAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::AssemblyIsEditorAssembly);
QORVAX_DESCRIBE_CLASS(TovraEngine::AttributeHelperEngine);
