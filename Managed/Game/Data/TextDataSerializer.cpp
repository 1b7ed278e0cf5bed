#include "Managed/Game/Data/TextDataSerializer.h"

#include <string>

#include "Kits/Qorvax/Dictionary.h"

namespace Game
{
namespace
{
class Writer
{
public:
    explicit Writer(bool escapeAll) : m_EscapeAll(escapeAll) {}

    void Value(qorvax::Object* value)
    {
        if (value == nullptr)
        {
            m_Text += u"null";
            return;
        }
        qorvax::Class* klass = value->GetClass();
        if (klass == qorvax::ClassOf<qorvax::String>())
            Text(static_cast<qorvax::String*>(value)->View());
        else if (klass == qorvax::ClassOf<bool>())
            m_Text += qorvax::UnboxValue<bool>(value) ? u"true" : u"false";
        else if (auto* list = dynamic_cast<qorvax::IList*>(value))
            List(list);
        else if (auto* map = dynamic_cast<qorvax::IDictionary*>(value))
            Map(map);
        else if (klass == qorvax::ClassOf<char16_t>())
        {
            const char16_t c = qorvax::UnboxValue<char16_t>(value);
            Text(std::u16string_view(&c, 1));
        }
        else if (IsNumber(klass))
            m_Text += value->ToString()->View();
        else
            Text(value->ToString()->View());
    }

    qorvax::String* Result() const { return qorvax::StringNew(m_Text); }

private:
    // Integers of 8 to 64 bits, signed and unsigned, and both floats; an enumeration is none of
    // them (it is written by its name).
    static bool IsNumber(qorvax::Class* klass)
    {
        if (klass->IsEnum())
            return false;
        using qorvax::ElementType;
        switch (klass->GetType()->code)
        {
        case ElementType::I1:
        case ElementType::U1:
        case ElementType::I2:
        case ElementType::U2:
        case ElementType::I4:
        case ElementType::U4:
        case ElementType::I8:
        case ElementType::U8:
        case ElementType::R4:
        case ElementType::R8:
            return true;
        default:
            return false;
        }
    }

    void List(qorvax::IList* list)
    {
        m_Text += u'[';
        const int32_t count = list->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                m_Text += u',';
            Value(list->GetItemObject(i));
        }
        m_Text += u']';
    }

    void Map(qorvax::IDictionary* map)
    {
        m_Text += u'{';
        bool first = true;
        qorvax::IDictionaryEnumerator* entries = map->GetDictionaryEnumerator();
        while (entries->MoveNext())
        {
            if (!first)
                m_Text += u',';
            first = false;
            qorvax::Object* key = entries->get_Key();
            Text(key->ToString()->View());
            m_Text += u':';
            Value(entries->get_Value());
        }
        m_Text += u'}';
    }

    void Text(std::u16string_view text)
    {
        m_Text += u'"';
        for (const char16_t c : text)
        {
            switch (c)
            {
            case u'"':
                m_Text += u"\\\"";
                continue;
            case u'\\':
                m_Text += u"\\\\";
                continue;
            default:
                break;
            }
            if (!m_EscapeAll)
            {
                m_Text += c;
                continue;
            }
            switch (c)
            {
            case u'\b':
                m_Text += u"\\b";
                break;
            case u'\t':
                m_Text += u"\\t";
                break;
            case u'\n':
                m_Text += u"\\n";
                break;
            case u'\f':
                m_Text += u"\\f";
                break;
            case u'\r':
                m_Text += u"\\r";
                break;
            default:
                if (c >= 32 && c <= 126)
                {
                    m_Text += c;
                    break;
                }
                static constexpr char16_t kHex[] = u"0123456789abcdef";
                m_Text += u"\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                    m_Text += kHex[(c >> shift) & 0xF];
            }
        }
        m_Text += u'"';
    }

    bool m_EscapeAll;
    std::u16string m_Text;
};

qorvax::String* SerializeWith(bool escapeAll, qorvax::Object* value)
{
    Writer writer(escapeAll);
    writer.Value(value);
    return writer.Result();
}
} // namespace

qorvax::String* TextDataSerializer::Serialize(qorvax::Object* value)
{
    return SerializeWith(false, value);
}

qorvax::String* TextDataSerializerCopy::Serialize(qorvax::Object* value)
{
    return SerializeWith(true, value);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::TextDataSerializer);
QORVAX_DESCRIBE_CLASS(Game::TextDataSerializerCopy);
