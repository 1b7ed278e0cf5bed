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
