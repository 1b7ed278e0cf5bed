#include "Managed/TovraEngine/EngineAttributes.h"

namespace TovraEngine
{
bool ParameterDefaultAttribute::Equals(qorvax::Object* other)
{
    if (other == nullptr || !other->GetClass()->IsSubclassOf(qorvax::ClassOf<ParameterDefaultAttribute>()))
        return false;
    auto* attribute = static_cast<ParameterDefaultAttribute*>(other);
    if (m_Value == nullptr || attribute->m_Value == nullptr) return m_Value == attribute->m_Value;
    return m_Value->Equals(attribute->m_Value);
}

int32_t ParameterDefaultAttribute::GetHashCode()
{
    return m_Value != nullptr ? m_Value->GetHashCode() : qorvax::Attribute::GetHashCode();
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::HideInInspector);
QORVAX_DESCRIBE_CLASS(TovraEngine::ParameterDefaultAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::DefaultOverloadAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::InternalCallMarkerAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::ResultTypeRuleAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::InspectorCommandAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::SelectionRootAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::ScriptingUseMarkerAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::ScriptingKeepMarkerAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::ApiMarkerAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::EngineAssemblyMarkerAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::ComponentMenuAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::ValueRangeAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::FieldAttributeBase);
QORVAX_DESCRIBE_CLASS(TovraEngine::SpacingAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::MultilineTextAttribute);
QORVAX_DESCRIBE_CLASS(TovraEngine::HoverTextAttribute);
