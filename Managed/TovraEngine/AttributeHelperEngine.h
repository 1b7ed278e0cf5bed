#pragma once
// Rules a script class states about its game object's components, and the queries the engine
// runs over them when it adds a script component. Each query walks the script class and its bases
// up to, not including, QorvaxBehaviour, reading only the attributes a class declares itself.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
// The components a script needs on its game object (the second and third may be null).
class RequiredComponentsAttribute : public qorvax::Attribute
{
public:
    qorvax::SystemType* m_Type0;
    qorvax::SystemType* m_Type1;
    qorvax::SystemType* m_Type2;

    void ctor(qorvax::SystemType* requiredComponent) { m_Type0 = requiredComponent; }

    QORVAX_CLASS(RequiredComponentsAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "RequiredComponentsAttribute")
    {
        c.Field("m_Type0", &RequiredComponentsAttribute::m_Type0);
        c.Field("m_Type1", &RequiredComponentsAttribute::m_Type1);
        c.Field("m_Type2", &RequiredComponentsAttribute::m_Type2);
        c.Constructor(&RequiredComponentsAttribute::ctor);
    }
};

// At most one component of the declaring class (or a class derived from it) per game object.
class SingleComponentAttribute : public qorvax::Attribute
{
    QORVAX_CLASS(SingleComponentAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "SingleComponentAttribute")
    {
    }
};

class RunInEditorAttribute : public qorvax::Attribute
{
    QORVAX_CLASS(RunInEditorAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine", "RunInEditorAttribute") {}
};

// Marks an assembly as the editor's: its scripts never run in the player.
class AssemblyIsEditorAssembly : public qorvax::Attribute
{
    QORVAX_CLASS(AssemblyIsEditorAssembly, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "AssemblyIsEditorAssembly")
    {
    }
};

class AttributeHelperEngine : public qorvax::Object
{
public:
    // The class nearest QorvaxBehaviour that declares SingleComponentAttribute, or null.
    static qorvax::SystemType* GetParentTypeDisallowingMultipleInclusion(qorvax::SystemType* type);
    // The required types, the script's own first; null when there are none.
    static qorvax::Array<qorvax::SystemType*>* GetRequiredComponents(qorvax::SystemType* type);
    static bool CheckIsEditorScript(qorvax::SystemType* type);

    QORVAX_CLASS(AttributeHelperEngine, qorvax::Object, "TovraEngine.dll", "TovraEngine", "AttributeHelperEngine")
    {
        c.Method("GetParentTypeDisallowingMultipleInclusion",
                 &AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion);
        c.Method("GetRequiredComponents", &AttributeHelperEngine::GetRequiredComponents);
        c.Method("CheckIsEditorScript", &AttributeHelperEngine::CheckIsEditorScript);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::RequiredComponentsAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::SingleComponentAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::RunInEditorAttribute);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AssemblyIsEditorAssembly);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::AttributeHelperEngine);
