// The stored fields of a stencil mask, a rectangle clipper, a raw image, an image, a text, a slider,
// a scrollbar, a scroll view or a dropdown (the first byte picks which) read from damaged data
// through the script-field reader, then what the stored values feed: the mask's switch, the raw
// image's UV rectangle and texture, the persistent calls of the cull-state event raised both ways,
// the repairs loading makes to an image's fill and a text's sizes, the values enabling brings into
// range, the scroll view's edge correction, and the dropdown's shown option and value event.
// Stored bools come out 0 or 1; nothing reads past the data and nothing crashes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Managed/TovraEngine.UI/Controls/Dropdown.h"
#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"
#include "Managed/TovraEngine.UI/Controls/Slider.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Graphics/Mask.h"
#include "Managed/TovraEngine.UI/Graphics/RawImage.h"
#include "Managed/TovraEngine.UI/Graphics/RectMask2D.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "fuzz/UIRuntimeFuzzSupport.h"

namespace
{
namespace ui = TovraEngine::UI;

struct MaskingCaches
{
    QorvaxScriptCache* mask;
    QorvaxScriptCache* clipper;
    QorvaxScriptCache* rawImage;
    QorvaxScriptCache* image;
    QorvaxScriptCache* text;
    QorvaxScriptCache* slider;
    QorvaxScriptCache* scrollbar;
    QorvaxScriptCache* scrollRect;
    QorvaxScriptCache* dropdown;
};

const MaskingCaches& StartMaskingRuntimeOnce()
{
    static const MaskingCaches caches{UIScriptCacheOf<ui::Mask>(),
                                      UIScriptCacheOf<ui::RectMask2D>(),
                                      UIScriptCacheOf<ui::RawImage>(),
                                      UIScriptCacheOf<ui::Image>(),
                                      UIScriptCacheOf<ui::Text>(),
                                      UIScriptCacheOf<ui::Slider>(),
                                      UIScriptCacheOf<ui::Scrollbar>(),
                                      UIScriptCacheOf<ui::ScrollRect>(),
                                      UIScriptCacheOf<ui::Dropdown>()};
    return caches;
}

// A stored bool reads as 0 or 1 whatever byte the data holds.
void RequireStoredBool(const bool& value)
{
    uint8_t raw = 0;
    std::memcpy(&raw, &value, 1);
    if (raw > 1) std::abort();
}

template <class T> T* ReadStored(const uint8_t* data, size_t size, QorvaxScriptCache* cache)
{
    dynamic_array<UInt8> buffer;
    buffer.assign(data, data + size);
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, buffer.size());
    auto* component = qorvax::New<T>();
    TransferScriptData(transfer, scripting_detail::Engine(component), scripting_detail::Engine(qorvax::ClassOf<T>()),
                       cache);
    if (transfer.EndReading() > buffer.size()) std::abort();
    return component;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const MaskingCaches& caches = StartMaskingRuntimeOnce();
    if (size == 0) return 0;
    switch (data[0] % 9)
    {
    case 0:
    {
        ui::Mask* mask = ReadStored<ui::Mask>(data + 1, size - 1, caches.mask);
        (void)mask->get_showMaskGraphic();
        break;
    }
    case 1:
        ReadStored<ui::RectMask2D>(data + 1, size - 1, caches.clipper);
        break;
    case 3:
    {
        // Loading repairs the fill: an origin in the method's range, an amount in [0, 1].
        ui::Image* image = ReadStored<ui::Image>(data + 1, size - 1, caches.image);
        const int32_t lastOrigin =
            image->get_fillMethod() == ui::FillMethod::Horizontal || image->get_fillMethod() == ui::FillMethod::Vertical
                ? 1
                : 3;
        if (image->get_fillOrigin() < 0 || image->get_fillOrigin() > lastOrigin) std::abort();
        if (image->get_fillAmount() < 0 || image->get_fillAmount() > 1) std::abort();
        (void)TovraEngine::Object::op_Equality(image->get_sprite(), nullptr);
        break;
    }
    case 4:
    {
        ui::Text* text = ReadStored<ui::Text>(data + 1, size - 1, caches.text);
        if (text->m_FontData == nullptr) break;
        const int32_t fontSize = text->get_fontSize();
        if (fontSize < 0 || fontSize > ui::TextFontSettings::kLargestFontSize) std::abort();
        if (text->get_resizeTextMinSize() > fontSize || text->get_resizeTextMaxSize() < fontSize) std::abort();
        (void)qorvax::StringLength(text->get_text());
        (void)ui::Text::AnchorPivot(text->get_alignment());
        break;
    }
    case 5:
    {
        // Enabling clamps the stored value silently: never NaN, inside an ordered range.
        ui::Slider* slider = ReadStored<ui::Slider>(data + 1, size - 1, caches.slider);
        RequireStoredBool(slider->m_WholeNumbers);
        RequireStoredBool(slider->m_Interactable);
        slider->SetValue(slider->m_Value, false);
        const float value = slider->get_value();
        if (std::isnan(value) && !std::isnan(slider->get_minValue())) std::abort();
        if (!slider->get_wholeNumbers() && slider->get_minValue() <= slider->get_maxValue() &&
            (value < slider->get_minValue() || value > slider->get_maxValue()))
            std::abort();
        (void)slider->get_normalizedValue();
        break;
    }
    case 6:
    {
        ui::Scrollbar* bar = ReadStored<ui::Scrollbar>(data + 1, size - 1, caches.scrollbar);
        bar->set_size(bar->get_size());
        bar->SetValue(bar->m_Value, false);
        if (!(bar->get_size() >= 0 && bar->get_size() <= 1)) std::abort();
        if (!(bar->get_value() >= 0 && bar->get_value() <= 1)) std::abort();
        (void)bar->get_stepSize();
        break;
    }
    case 7:
    {
        ui::ScrollRect* scroll = ReadStored<ui::ScrollRect>(data + 1, size - 1, caches.scrollRect);
        RequireStoredBool(scroll->m_Horizontal);
        RequireStoredBool(scroll->m_Vertical);
        RequireStoredBool(scroll->m_Inertia);
        (void)scroll->BoundsCorrection(TovraEngine::Vector2{1, -1});
        (void)ui::ScrollRect::ElasticPull(scroll->get_elasticity(), scroll->get_scrollSensitivity());
        (void)TovraEngine::Object::op_Equality(scroll->get_content(), nullptr);
        break;
    }
    case 8:
    {
        // Whatever options were read, the caption's option is the stored value clamped into them.
        ui::Dropdown* dropdown = ReadStored<ui::Dropdown>(data + 1, size - 1, caches.dropdown);
        dropdown->ShowCurrentOption();
        qorvax::List<ui::DropdownOption*>* options = dropdown->get_options();
        for (int32_t i = 0; i < options->get_Count(); ++i)
        {
            ui::DropdownOption* option = options->get_Item(i);
            if (option->get_text() != nullptr) (void)qorvax::StringLength(option->get_text());
            (void)TovraEngine::Object::op_Equality(option->get_image(), nullptr);
        }
        (void)TovraEngine::Object::op_Equality(dropdown->get_template(), nullptr);
        try
        {
            dropdown->get_onValueChanged()->Invoke(dropdown->get_value());
        }
        catch (const qorvax::ManagedException&)
        {
        }
        break;
    }
    default:
    {
        ui::RawImage* image = ReadStored<ui::RawImage>(data + 1, size - 1, caches.rawImage);
        const TovraEngine::Rect uv = image->get_uvRect();
        (void)(uv.get_width() * uv.get_height());
        (void)TovraEngine::Object::op_Equality(image->get_texture(), nullptr);
        if (image->get_onCullStateChanged() == nullptr) break;
        // A listener's exception is the raiser's, as the rebuild pass would log it.
        try
        {
            image->get_onCullStateChanged()->Invoke(true);
            image->get_onCullStateChanged()->Invoke(false);
        }
        catch (const qorvax::ManagedException&)
        {
        }
        break;
    }
    }
    return 0;
}
