#include "Managed/Game/Data/TextDataParser.h"

#include <string>
#include <string_view>

#include "Kits/Qorvax/Format.h"
#include "Managed/Game/Data/ValueReader.h"

namespace Game
{
namespace
{
// The parser's tokens, numbered as the grammar numbers them.
enum Token : int32_t
{
    kNone = 0,
    kObjectOpen = 1,
    kObjectClose = 2,
    kListOpen = 3,
    kListClose = 4,
    kColon = 5,
    kComma = 6,
    kString = 7,
    kNumber = 8,
    kTrue = 9,
    kFalse = 10,
    kNull = 11,
};

bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// White space ends a word too, so a keyword followed by a blank still reads as the keyword.
bool IsWordBreak(char16_t c)
{
    return IsWhiteSpace(c) || c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u',' || c == u':' ||
           c == u'"';
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

class Parser
{
public:
    explicit Parser(std::u16string_view text) : m_Text(text) {}

    qorvax::Object* ParseByToken(Token token)
    {
        switch (token)
        {
        case kObjectOpen:
            return ParseObject();
        case kListOpen:
            return ParseList();
        case kString:
            return ParseString();
        case kNumber:
            return ParseNumber();
        case kTrue:
            return qorvax::BoxValue(true);
        case kFalse:
            return qorvax::BoxValue(false);
        default:
            return nullptr;
        }
    }

    Token NextToken()
    {
        EatWhiteSpace();
        if (Ended())
            return kNone;
        switch (Peek())
        {
        case u'"':
            return kString;
        case u',':
            Skip();
            return kComma;
        case u'-':
        case u'0':
        case u'1':
        case u'2':
        case u'3':
        case u'4':
        case u'5':
        case u'6':
        case u'7':
        case u'8':
        case u'9':
            return kNumber;
        case u':':
            return kColon;
        case u'[':
            return kListOpen;
        case u']':
            Skip();
            return kListClose;
        case u'{':
            return kObjectOpen;
        case u'}':
            Skip();
            return kObjectClose;
        default:
            break;
        }
        const std::u16string word = NextWord();
        if (word == u"false")
            return kFalse;
        if (word == u"true")
            return kTrue;
        if (word == u"null")
            return kNull;
        return kNone;
    }

private:
    bool Ended() const { return m_Position >= m_Text.size(); }
    // Looking past the end is where the grammar needed more text than there is.
    char16_t Peek() const
    {
        if (Ended())
            qorvax::RaiseFormat("The text data ends before its value does.");
        return m_Text[m_Position];
    }
    char16_t Take()
    {
        const char16_t c = Peek();
        ++m_Position;
        return c;
    }
    // Consumes one character, if there is one.
    void Skip()
    {
        if (!Ended())
            ++m_Position;
    }

    void EatWhiteSpace()
    {
        while (IsWhiteSpace(Peek()))
        {
            Skip();
            if (Ended())
                break;
        }
    }

    std::u16string NextWord()
    {
        std::u16string word;
        while (!IsWordBreak(Peek()))
        {
            word += Take();
            if (Ended())
                break;
        }
        return word;
    }

    // Nesting is bounded so that hostile text cannot exhaust the stack.
    struct Nested
    {
        explicit Nested(int32_t& depth) : m_Depth(depth)
        {
            if (++m_Depth > TextDataParser::kMaxDepth)
                qorvax::RaiseFormat("The text data nests objects and lists deeper than " +
                                    std::to_string(TextDataParser::kMaxDepth) + " levels.");
        }
        ~Nested() { --m_Depth; }
        int32_t& m_Depth;
    };

    qorvax::Object* ParseObject()
    {
        Nested nested(m_Depth);
        auto* map = qorvax::New<StoredValueMap>();
        Skip(); // the opening brace
        for (;;)
        {
            switch (NextToken())
            {
            case kNone:
                return nullptr;
            case kObjectClose:
                return map;
            case kComma:
                continue;
            default:
                break;
            }
            qorvax::String* key = ParseString();
            if (NextToken() != kColon)
                return nullptr;
            Skip(); // the colon
            map->set_Item(key, ParseByToken(NextToken()));
        }
    }

    qorvax::Object* ParseList()
    {
        Nested nested(m_Depth);
        auto* list = qorvax::New<qorvax::List<qorvax::Object*>>();
        Skip(); // the opening bracket
        for (;;)
        {
            const Token token = NextToken();
            switch (token)
            {
            case kComma:
                continue;
            case kListClose:
                return list;
            // A colon is never consumed by the scan: the list stops there as at any other
            // grammar it cannot follow.
            case kNone:
            case kColon:
                return nullptr;
            default:
                list->Add(ParseByToken(token));
            }
        }
    }

    // The opening quote is consumed whatever character it is; the text ends the string when no
    // closing quote comes.
    qorvax::String* ParseString()
    {
        std::u16string text;
        Skip();
        while (!Ended())
        {
            const char16_t c = Take();
            if (c == u'"')
                break;
            if (c != u'\\')
            {
                text += c;
                continue;
            }
            if (Ended())
                break;
            switch (const char16_t escape = Take())
            {
            case u'"':
            case u'/':
            case u'\\':
                text += escape;
                break;
            case u'b':
                text += u'\b';
                break;
            case u'f':
                text += u'\f';
                break;
            case u'n':
                text += u'\n';
                break;
            case u'r':
                text += u'\r';
                break;
            case u't':
                text += u'\t';
                break;
            case u'u':
                text += UnicodeEscape();
                break;
            default:
                break; // an unknown escape is dropped with its backslash
            }
        }
        return qorvax::StringNew(text);
    }

    char16_t UnicodeEscape()
    {
        if (m_Text.size() - m_Position < 4)
            qorvax::RaiseFormat("A \\u escape of the text data has fewer than four characters.");
        uint32_t unit = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int digit = HexDigit(Take());
            if (digit < 0)
                qorvax::RaiseFormat("A \\u escape of the text data holds a character that is no hexadecimal digit.");
            unit = unit * 16 + uint32_t(digit);
        }
        return char16_t(unit);
    }

    // A word without a point is a 64-bit integer, one with a point a double; a word that does not
    // convert gives 0 of its kind (so 1e5, without a point, is the integer 0).
    qorvax::Object* ParseNumber()
    {
        const std::string word = qorvax::StringToUTF8(qorvax::StringNew(NextWord()));
        if (word.find('.') == std::string::npos)
        {
            int64_t value = 0;
            if (!qorvax::TryParseInt64(word, INT64_MIN, INT64_MAX, value))
                value = 0;
            return qorvax::BoxValue(value);
        }
        double value = 0.0;
        if (!qorvax::TryParseDouble(word, value))
            value = 0.0;
        return qorvax::BoxValue(value);
    }

    std::u16string_view m_Text;
    size_t m_Position = 0;
    int32_t m_Depth = 0;
};
} // namespace

qorvax::Object* TextDataParser::Deserialize(qorvax::String* text)
{
    if (text == nullptr)
        qorvax::RaiseArgumentNull("text");
    Parser parser(text->View());
    return parser.ParseByToken(parser.NextToken());
}

qorvax::Object* TextDataParser::DeserializeOrNull(qorvax::String* text)
{
    return text != nullptr ? Deserialize(text) : nullptr;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::TextDataParser);
