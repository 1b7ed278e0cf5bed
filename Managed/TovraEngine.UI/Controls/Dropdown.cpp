#include "Managed/TovraEngine.UI/Controls/Dropdown.h"

#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Mathf.h"

namespace TovraEngine::UI
{
DropdownOption* Dropdown::NoOption()
{
    if (s_NoOptionData == nullptr) s_NoOptionData = qorvax::New<DropdownOption>();
    return s_NoOptionData;
}

void Dropdown::set_template(RectTransform* value)
{
    m_Template = value;
    ShowCurrentOption();
}

void Dropdown::set_captionText(Text* value)
{
    m_CaptionText = value;
    ShowCurrentOption();
}

void Dropdown::set_captionImage(Image* value)
{
    m_CaptionImage = value;
    ShowCurrentOption();
}

void Dropdown::set_itemText(Text* value)
{
    m_ItemText = value;
    ShowCurrentOption();
}

void Dropdown::set_itemImage(Image* value)
{
    m_ItemImage = value;
    ShowCurrentOption();
}

void Dropdown::set_options(qorvax::List<DropdownOption*>* value)
{
    m_Options->set_options(value);
    ShowCurrentOption();
}

void Dropdown::set_value(int32_t value)
{
    const int32_t count = get_options()->get_Count();
    if (Application::get_isPlaying() && (value == m_Value || count == 0)) return;
    m_Value = Mathf::ClampInt(value, 0, count - 1);
    ShowCurrentOption();
    m_OnValueChanged->Invoke(m_Value);
}

void Dropdown::AppendOptions(qorvax::List<DropdownOption*>* options)
{
    // A count read once: appending a list to itself doubles it.
    const int32_t count = options->get_Count();
    for (int32_t i = 0; i < count; ++i) get_options()->Add(options->get_Item(i));
    ShowCurrentOption();
}

void Dropdown::AppendOptions(qorvax::List<qorvax::String*>* options)
{
    for (int32_t i = 0; i < options->get_Count(); ++i)
        get_options()->Add(qorvax::New<DropdownOption>(options->get_Item(i)));
    ShowCurrentOption();
}

void Dropdown::AppendOptions(qorvax::List<Sprite*>* options)
{
    for (int32_t i = 0; i < options->get_Count(); ++i)
        get_options()->Add(qorvax::New<DropdownOption>(options->get_Item(i)));
    ShowCurrentOption();
}

void Dropdown::RemoveAllOptions()
{
    get_options()->Clear();
    ShowCurrentOption();
}

void Dropdown::ShowCurrentOption()
{
    qorvax::List<DropdownOption*>* options = get_options();
    DropdownOption* shown = NoOption();
    if (options->get_Count() > 0) shown = options->get_Item(Mathf::ClampInt(m_Value, 0, options->get_Count() - 1));
    if (shown == nullptr) shown = NoOption();
    if (!Object::op_Equality(m_CaptionText, nullptr))
        m_CaptionText->set_text(shown->get_text() != nullptr ? shown->get_text() : qorvax::StringNew(""));
    if (!Object::op_Equality(m_CaptionImage, nullptr))
    {
        m_CaptionImage->set_sprite(shown->get_image());
        m_CaptionImage->set_enabled(!Object::op_Equality(m_CaptionImage->get_sprite(), nullptr));
    }
}

void Dropdown::Awake()
{
    Selectable::Awake();
    m_AlphaTweenRunner = qorvax::New<TweenCoroutineRunner<FloatTweenInfo>>();
    m_AlphaTweenRunner->Init(this);
    if (!Object::op_Equality(m_CaptionImage, nullptr))
        m_CaptionImage->set_enabled(!Object::op_Equality(m_CaptionImage->get_sprite(), nullptr));
    if (!Object::op_Equality(m_Template, nullptr)) m_Template->get_gameObject()->SetActive(false);
}
} // namespace TovraEngine::UI

QORVAX_DESCRIBE_CLASS(TovraEngine::UI::Dropdown);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::DropdownDelayedDestruction);
QORVAX_DESCRIBE_CLASS(TovraEngine::UI::DropdownItemChoice);
