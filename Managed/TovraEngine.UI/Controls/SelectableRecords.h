#pragma once
// What a selectable shows per state: the transition kind, the tints, the swapped sprites and the
// animator triggers, as scene data stores them inline.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/EngineAttributes.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Serialization.h"
#include "Managed/TovraEngine/Sprite.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine::UI
{
enum class SelectableTransition : int32_t
{
    None = 0,
    ColorTint = 1,
    SpriteSwap = 2,
    Animation = 3,
};
QORVAX_ENUM(SelectableTransition, "TovraEngine.UI.dll", "TovraEngine.UI", "SelectableTransition")
{
    c.Value("None", SelectableTransition::None);
    c.Value("ColorTint", SelectableTransition::ColorTint);
    c.Value("SpriteSwap", SelectableTransition::SpriteSwap);
    c.Value("Animation", SelectableTransition::Animation);
}

enum class SelectionState : int32_t
{
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Disabled = 3,
};
QORVAX_ENUM(SelectionState, "TovraEngine.UI.dll", "TovraEngine.UI", "SelectionState")
{
    c.Value("Normal", SelectionState::Normal);
    c.Value("Highlighted", SelectionState::Highlighted);
    c.Value("Pressed", SelectionState::Pressed);
    c.Value("Disabled", SelectionState::Disabled);
}

struct SelectableColors
{
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    float m_ColorMultiplier;
    float m_FadeDuration;

    // The defaults are 8-bit colours over 255.
    static SelectableColors Defaults()
    {
        return {{1, 1, 1, 1},
                {245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1},
                {200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1},
                {200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f},
                1.0f,
                0.1f};
    }
    Color get_normalColor() { return m_NormalColor; }
    void set_normalColor(Color value) { m_NormalColor = value; }
    Color get_highlightedColor() { return m_HighlightedColor; }
    void set_highlightedColor(Color value) { m_HighlightedColor = value; }
    Color get_pressedColor() { return m_PressedColor; }
    void set_pressedColor(Color value) { m_PressedColor = value; }
    Color get_disabledColor() { return m_DisabledColor; }
    void set_disabledColor(Color value) { m_DisabledColor = value; }
    float get_colorMultiplier() { return m_ColorMultiplier; }
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    float get_fadeDuration() { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }

    friend bool operator==(const SelectableColors& a, const SelectableColors& b)
    {
        return Color::op_Equality(a.m_NormalColor, b.m_NormalColor) &&
               Color::op_Equality(a.m_HighlightedColor, b.m_HighlightedColor) &&
               Color::op_Equality(a.m_PressedColor, b.m_PressedColor) &&
               Color::op_Equality(a.m_DisabledColor, b.m_DisabledColor) && a.m_ColorMultiplier == b.m_ColorMultiplier &&
               a.m_FadeDuration == b.m_FadeDuration;
    }

    QORVAX_STRUCT(SelectableColors, "TovraEngine.UI.dll", "TovraEngine.UI", "SelectableColors")
    {
        using Self = SelectableColors;
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Serializable();
        c.Field("m_NormalColor", &Self::m_NormalColor, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "normalColor");
        c.Field("m_HighlightedColor", &Self::m_HighlightedColor, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "highlightedColor")
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_SelectedColor");
        c.Field("m_PressedColor", &Self::m_PressedColor, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "pressedColor");
        c.Field("m_DisabledColor", &Self::m_DisabledColor, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "disabledColor");
        c.Field("m_ColorMultiplier", &Self::m_ColorMultiplier, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<ValueRangeAttribute>, 1.0f, 5.0f);
        c.Field("m_FadeDuration", &Self::m_FadeDuration, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "fadeDuration");
        c.Property("normalColor", &Self::get_normalColor, &Self::set_normalColor);
        c.Property("highlightedColor", &Self::get_highlightedColor, &Self::set_highlightedColor);
        c.Property("pressedColor", &Self::get_pressedColor, &Self::set_pressedColor);
        c.Property("disabledColor", &Self::get_disabledColor, &Self::set_disabledColor);
        c.Property("colorMultiplier", &Self::get_colorMultiplier, &Self::set_colorMultiplier);
        c.Property("fadeDuration", &Self::get_fadeDuration, &Self::set_fadeDuration);
    }
};

// There is no normal sprite: the normal look is the image's own sprite.
struct SelectableSprites
{
    Sprite* m_HighlightedSprite;
    Sprite* m_PressedSprite;
    Sprite* m_DisabledSprite;

    Sprite* get_highlightedSprite() { return m_HighlightedSprite; }
    void set_highlightedSprite(Sprite* value) { m_HighlightedSprite = value; }
    Sprite* get_pressedSprite() { return m_PressedSprite; }
    void set_pressedSprite(Sprite* value) { m_PressedSprite = value; }
    Sprite* get_disabledSprite() { return m_DisabledSprite; }
    void set_disabledSprite(Sprite* value) { m_DisabledSprite = value; }

    friend bool operator==(const SelectableSprites& a, const SelectableSprites& b)
    {
        return Object::op_Equality(a.m_HighlightedSprite, b.m_HighlightedSprite) &&
               Object::op_Equality(a.m_PressedSprite, b.m_PressedSprite) &&
               Object::op_Equality(a.m_DisabledSprite, b.m_DisabledSprite);
    }

    QORVAX_STRUCT(SelectableSprites, "TovraEngine.UI.dll", "TovraEngine.UI", "SelectableSprites")
    {
        using Self = SelectableSprites;
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Serializable();
        c.Field("m_HighlightedSprite", &Self::m_HighlightedSprite, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_SelectedSprite")
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "highlightedSprite");
        c.Field("m_PressedSprite", &Self::m_PressedSprite, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "pressedSprite");
        c.Field("m_DisabledSprite", &Self::m_DisabledSprite, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "disabledSprite");
        c.Property("highlightedSprite", &Self::get_highlightedSprite, &Self::set_highlightedSprite);
        c.Property("pressedSprite", &Self::get_pressedSprite, &Self::set_pressedSprite);
        c.Property("disabledSprite", &Self::get_disabledSprite, &Self::set_disabledSprite);
    }
};

// The default names are those the game's animator controllers use for their button states.
class AnimationTriggers : public qorvax::Object
{
public:
    qorvax::String* m_NormalTrigger;
    qorvax::String* m_HighlightedTrigger;
    qorvax::String* m_PressedTrigger;
    qorvax::String* m_DisabledTrigger;

    void ctor()
    {
        m_NormalTrigger = qorvax::StringNew("Normal");
        m_HighlightedTrigger = qorvax::StringNew("Highlighted");
        m_PressedTrigger = qorvax::StringNew("Pressed");
        m_DisabledTrigger = qorvax::StringNew("Disabled");
    }
    qorvax::String* get_normalTrigger() { return m_NormalTrigger; }
    void set_normalTrigger(qorvax::String* value) { m_NormalTrigger = value; }
    qorvax::String* get_highlightedTrigger() { return m_HighlightedTrigger; }
    void set_highlightedTrigger(qorvax::String* value) { m_HighlightedTrigger = value; }
    qorvax::String* get_pressedTrigger() { return m_PressedTrigger; }
    void set_pressedTrigger(qorvax::String* value) { m_PressedTrigger = value; }
    qorvax::String* get_disabledTrigger() { return m_DisabledTrigger; }
    void set_disabledTrigger(qorvax::String* value) { m_DisabledTrigger = value; }

    QORVAX_CLASS(AnimationTriggers, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "AnimationTriggers")
    {
        using Self = AnimationTriggers;
        using TovraEngine::Serialization::FormerlySerializedAsAttribute;
        c.Serializable();
        c.Field("m_NormalTrigger", &Self::m_NormalTrigger, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "normalTrigger");
        c.Field("m_HighlightedTrigger", &Self::m_HighlightedTrigger, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "highlightedTrigger")
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_SelectedTrigger");
        c.Field("m_PressedTrigger", &Self::m_PressedTrigger, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "pressedTrigger");
        c.Field("m_DisabledTrigger", &Self::m_DisabledTrigger, qorvax::kFieldPrivate)
            .Attribute(qorvax::type<SerializeField>)
            .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "disabledTrigger");
        c.Constructor(&Self::ctor);
        c.Property("normalTrigger", &Self::get_normalTrigger, &Self::set_normalTrigger);
        c.Property("highlightedTrigger", &Self::get_highlightedTrigger, &Self::set_highlightedTrigger);
        c.Property("pressedTrigger", &Self::get_pressedTrigger, &Self::set_pressedTrigger);
        c.Property("disabledTrigger", &Self::get_disabledTrigger, &Self::set_disabledTrigger);
    }
};
} // namespace TovraEngine::UI
