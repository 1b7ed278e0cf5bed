#include "Managed/TovraEngine/GUITargetAttribute.h"

namespace TovraEngine
{
int32_t GUITargetAttribute::GetGUITargetAttrValue(qorvax::SystemType* type, qorvax::String* methodName)
{
    const std::string name = qorvax::StringToUTF8(methodName);
    // Instance methods, public or not; the nearest declaration wins.
    const qorvax::Method* method = nullptr;
    for (const qorvax::Class* klass = qorvax::ClassFromSystemType(type); klass != nullptr && method == nullptr;
         klass = klass->GetParent())
        for (const qorvax::Method* candidate : klass->GetMethods())
            if (candidate->IsInstance() && candidate->GetName() == name)
            {
                method = candidate;
                break;
            }
    if (method == nullptr) return -1;
    const qorvax::Class* exact = qorvax::ClassOf<GUITargetAttribute>();
    for (const qorvax::CustomAttribute& attribute : method->GetAttributes())
    {
        if (attribute.klass != exact) continue;
        auto* instance = static_cast<GUITargetAttribute*>(qorvax::AttributeInstance(attribute));
        return instance != nullptr ? instance->displayMask : -1;
    }
    return -1;
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::GUITargetAttribute);
