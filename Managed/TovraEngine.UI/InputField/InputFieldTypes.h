#pragma once
// The input field's setting kinds, its two events and the validation hook a script may install.
#include "Managed/TovraEngine/Events/PersistentEvent.h"

namespace TovraEngine::UI
{
class InputField;

// A content type stands for a preset of the four settings below; custom keeps whatever they are.
enum class InputContentType : int32_t
{
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
    Custom = 9,
};
QORVAX_ENUM(InputContentType, "TovraEngine.UI.dll", "TovraEngine.UI", "ContentType")
{
    c.Value("Standard", InputContentType::Standard);
    c.Value("Autocorrected", InputContentType::Autocorrected);
    c.Value("IntegerNumber", InputContentType::IntegerNumber);
    c.Value("DecimalNumber", InputContentType::DecimalNumber);
    c.Value("Alphanumeric", InputContentType::Alphanumeric);
    c.Value("Name", InputContentType::Name);
    c.Value("EmailAddress", InputContentType::EmailAddress);
    c.Value("Password", InputContentType::Password);
    c.Value("Pin", InputContentType::Pin);
    c.Value("Custom", InputContentType::Custom);
}

enum class InputType : int32_t
{
    Standard = 0,
    AutoCorrect = 1,
    Password = 2,
};
QORVAX_ENUM(InputType, "TovraEngine.UI.dll", "TovraEngine.UI", "InputType")
{
    c.Value("Standard", InputType::Standard);
    c.Value("AutoCorrect", InputType::AutoCorrect);
    c.Value("Password", InputType::Password);
}

enum class LineType : int32_t
{
    SingleLine = 0,
    MultiLineSubmit = 1,
    MultiLineNewline = 2,
};
QORVAX_ENUM(LineType, "TovraEngine.UI.dll", "TovraEngine.UI", "LineType")
{
    c.Value("SingleLine", LineType::SingleLine);
    c.Value("MultiLineSubmit", LineType::MultiLineSubmit);
    c.Value("MultiLineNewline", LineType::MultiLineNewline);
}

enum class CharacterValidation : int32_t
{
    None = 0,
    Integer = 1,
    Decimal = 2,
    Alphanumeric = 3,
    Name = 4,
    EmailAddress = 5,
};
QORVAX_ENUM(CharacterValidation, "TovraEngine.UI.dll", "TovraEngine.UI", "CharacterValidation")
{
    c.Value("None", CharacterValidation::None);
    c.Value("Integer", CharacterValidation::Integer);
    c.Value("Decimal", CharacterValidation::Decimal);
    c.Value("Alphanumeric", CharacterValidation::Alphanumeric);
    c.Value("Name", CharacterValidation::Name);
    c.Value("EmailAddress", CharacterValidation::EmailAddress);
}

// What a key asks of the field: go on editing or finish.
enum class EditState : int32_t
{
    Continue = 0,
    Finish = 1,
};
QORVAX_ENUM(EditState, "TovraEngine.UI.dll", "TovraEngine.UI", "EditState")
{
    c.Value("Continue", EditState::Continue);
    c.Value("Finish", EditState::Finish);
}

class EndEditEvent : public Events::PersistentEvent<qorvax::String*>
{
    QORVAX_CLASS(EndEditEvent, Events::PersistentEvent<qorvax::String*>, "TovraEngine.UI.dll", "TovraEngine.UI",
                 "EndEditEvent")
    {
        c.DeclaringType(qorvax::type<InputField>);
        c.Serializable();
    }
};

class ValueChangedEvent : public Events::PersistentEvent<qorvax::String*>
{
    QORVAX_CLASS(ValueChangedEvent, Events::PersistentEvent<qorvax::String*>, "TovraEngine.UI.dll", "TovraEngine.UI",
                 "ValueChangedEvent")
    {
        c.DeclaringType(qorvax::type<InputField>);
        c.Serializable();
    }
};

// (text so far, index the character goes to, the character) -> the character to add, or 0 to
// refuse it.
class ValidateInputHandler : public qorvax::MulticastDelegate
{
public:
    char16_t Invoke(qorvax::String* text, int32_t charIndex, char16_t addedChar);

    QORVAX_CLASS(ValidateInputHandler, qorvax::MulticastDelegate, "TovraEngine.UI.dll", "TovraEngine.UI", "ValidateInputHandler")
    {
        c.DeclaringType(qorvax::type<InputField>);
    }
};
} // namespace TovraEngine::UI
