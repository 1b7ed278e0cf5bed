#pragma once
// One row of a shown dropdown list: what the row shows, and the hover and cancel that make the
// keyboard selection follow the pointer and let the list be closed from any row.
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Managed/TovraEngine.UI/EventSystem/EventHandlers.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace TovraEngine::UI
{
class DropdownItem : public QorvaxBehaviour, public PointerEnterHandler, public CancelHandler
{
public:
    Text* m_Text;
    Image* m_Image;
    RectTransform* m_RectTransform;
    Toggle* m_Toggle;

    Text* get_text() { return m_Text; }
    void set_text(Text* value) { m_Text = value; }
    Image* get_image() { return m_Image; }
    void set_image(Image* value) { m_Image = value; }
    RectTransform* get_rectTransform() { return m_RectTransform; }
    void set_rectTransform(RectTransform* value) { m_RectTransform = value; }
    Toggle* get_toggle() { return m_Toggle; }
    void set_toggle(Toggle* value) { m_Toggle = value; }

    void OnPointerEnter(PointerEventData* eventData) override;
    void OnCancel(EventDataBase* eventData) override;

    QORVAX_CLASS(DropdownItem, QorvaxBehaviour, "TovraEngine.UI.dll", "TovraEngine.UI", "DropdownItem")
    {
        using Self = DropdownItem;
        c.Implements(qorvax::type<PointerEnterHandler>);
        c.Implements(qorvax::type<CancelHandler>);
        c.Field("m_Text", &Self::m_Text, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_Image", &Self::m_Image, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_RectTransform", &Self::m_RectTransform, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Field("m_Toggle", &Self::m_Toggle, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
        c.Property("text", &Self::get_text, &Self::set_text);
        c.Property("image", &Self::get_image, &Self::set_image);
        c.Property("rectTransform", &Self::get_rectTransform, &Self::set_rectTransform);
        c.Property("toggle", &Self::get_toggle, &Self::set_toggle);
        c.VirtualMethod("OnPointerEnter", &Self::OnPointerEnter);
        c.VirtualMethod("OnCancel", &Self::OnCancel);
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::DropdownItem);
