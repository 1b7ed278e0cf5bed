#include "Managed/TovraEngine.UI/Layout/LayoutElement.h"

#include "Managed/TovraEngine.UI/Core/PropertySetHelper.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"
#include "Managed/TovraEngine.UI/Layout/LayoutRebuildEntry.h"

namespace TovraEngine::UI
{
void LayoutElement::ctor()
{
    m_MinWidth = -1;
    m_MinHeight = -1;
    m_PreferredWidth = -1;
    m_PreferredHeight = -1;
    m_FlexibleWidth = -1;
    m_FlexibleHeight = -1;
}

void LayoutElement::set_ignoreLayout(bool value)
{
    if (PropertySetHelper::SetStruct(m_IgnoreLayout, value)) MarkLayoutDirty();
}

void LayoutElement::SetSize(float& field, float value)
{
    if (PropertySetHelper::SetStruct(field, value)) MarkLayoutDirty();
}

void LayoutElement::MarkLayoutDirty()
{
    if (!IsActive()) return;
    LayoutRebuildEntry::QueueLayoutRebuild(LayoutComponents::AsRectTransform(get_transform()));
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::LayoutElement);
