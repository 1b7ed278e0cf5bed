#include "Managed/TovraEngine.UI/Controls/Dropdown.h"
#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"
#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine::UI
{
namespace
{
// The text or image is absent, or lies at or under the item toggle.
bool InsideItem(Component* part, Toggle* itemToggle)
{
    return Object::op_Equality(part, nullptr) || part->get_transform()->IsChildOf(itemToggle->get_transform());
}
} // namespace

void Dropdown::PrepareTemplate()
{
    m_ValidTemplate = false;
    if (Object::op_Equality(m_Template, nullptr))
    {
        Debug::LogError(qorvax::StringNew("The dropdown has no list template."), this);
        return;
    }
    GameObject* templateObject = m_Template->get_gameObject();
    templateObject->SetActive(true);
    Toggle* itemToggle = m_Template->GetComponentInChildren<Toggle>();

    const char* fault = nullptr;
    if (Object::op_Equality(itemToggle, nullptr) || Object::op_Equality(itemToggle->get_transform(), m_Template))
        fault = "The dropdown's list template has no item toggle below its root.";
    else if (LayoutComponents::AsRectTransform(itemToggle->get_transform()->get_parent()) == nullptr)
        fault = "The parent of the dropdown template's item toggle is not a rectangle.";
    else if (!InsideItem(m_ItemText, itemToggle))
        fault = "The dropdown's item text lies outside the template's item toggle.";
    else if (!InsideItem(m_ItemImage, itemToggle))
        fault = "The dropdown's item image lies outside the template's item toggle.";
    if (fault != nullptr)
    {
        Debug::LogError(qorvax::StringNew(fault), m_Template);
        templateObject->SetActive(false);
        return;
    }

    auto* item = itemToggle->get_gameObject()->AddComponent<DropdownItem>();
    item->set_text(m_ItemText);
    item->set_image(m_ItemImage);
    item->set_toggle(itemToggle);
    item->set_rectTransform(qorvax::DownCast<RectTransform>(itemToggle->get_transform()));

    Canvas* listCanvas = EnsureComponent<Canvas>(templateObject);
    listCanvas->set_overrideSorting(true);
    listCanvas->set_sortingOrder(kListSortingOrder);
    EnsureComponent<GraphicRaycaster>(templateObject);
    EnsureComponent<CanvasGroup>(templateObject);
    templateObject->SetActive(false);
    m_ValidTemplate = true;
}
} // namespace TovraEngine::UI
