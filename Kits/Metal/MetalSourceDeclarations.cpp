#include "Kits/Metal/MetalSourceDeclarations.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace mtl
{
namespace
{
// The compiler gives up after this many errors; damaged text must not grow the message without end.
constexpr size_t kMaxErrors = 20;

struct Token
{
    enum Kind
    {
        Identifier,
        Number,
        Punctuation,
    };
    Kind kind;
    std::string text;
    int line;
};

bool IsIdentifierStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsIdentifierPart(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\0';
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

class Reader
{
public:
    Reader(const char* text, size_t length) : m_Text(text), m_Length(length) {}

    MTLSourceDeclarations Read()
    {
        for (size_t i = 0; i < m_Length; ++i)
            if (static_cast<unsigned char>(m_Text[i]) >= 0x80)
            {
                Error(LineAt(i), "the source holds a byte beyond ASCII");
                return std::move(m_Result);
            }
        if (Scan()) Parse();
        if (m_Result.errors.empty() && m_Result.functions.empty())
            m_Result.errors.push_back("program_source: error: no vertex or fragment function");
        return std::move(m_Result);
    }

private:
    int LineAt(size_t offset) const { return 1 + int(std::count(m_Text, m_Text + offset, '\n')); }

    void Error(int line, const std::string& text)
    {
        if (m_Result.errors.size() >= kMaxErrors) return;
        m_Result.errors.push_back("program_source:" + std::to_string(line) + ": error: " + text);
        if (m_Result.errors.size() == kMaxErrors)
            m_Result.errors.push_back("program_source: error: too many errors emitted, stopping now");
    }
    bool Stopped() const { return m_Result.errors.size() >= kMaxErrors; }

    // Tokens, with #error and #warning reported; false when the text cannot be read on.
    bool Scan()
    {
        size_t i = 0;
        int line = 1;
        bool lineStart = true;
        while (i < m_Length)
        {
            const char c = m_Text[i];
            if (c == '\n')
            {
                ++line;
                lineStart = true;
                ++i;
                continue;
            }
            if (IsBlank(c))
            {
                ++i;
                continue;
            }
            const char next = i + 1 < m_Length ? m_Text[i + 1] : '\0';
            if (lineStart && c == '#')
            {
                i = Directive(i + 1, line);
                continue;
            }
            lineStart = false;
            if (c == '/' && next == '/')
            {
                while (i < m_Length && m_Text[i] != '\n') ++i;
                continue;
            }
            if (c == '/' && next == '*')
            {
                const int opened = line;
                size_t j = i + 2;
                while (j + 1 < m_Length && !(m_Text[j] == '*' && m_Text[j + 1] == '/'))
                    if (m_Text[j++] == '\n') ++line;
                if (j + 1 >= m_Length)
                {
                    Error(opened, "unterminated /* comment");
                    return false;
                }
                i = j + 2;
                continue;
            }
            if (c == '"' || c == '\'')
            {
                size_t j = i + 1;
                while (j < m_Length && m_Text[j] != c && m_Text[j] != '\n') j += m_Text[j] == '\\' ? 2 : 1;
                if (j >= m_Length || m_Text[j] != c)
                {
                    Error(line, "missing terminating quote");
                    return false;
                }
                i = j + 1;
                continue;
            }
            size_t j = i + 1;
            Token::Kind kind = Token::Punctuation;
            if (IsIdentifierStart(c))
            {
                kind = Token::Identifier;
                while (j < m_Length && IsIdentifierPart(m_Text[j])) ++j;
            }
            else if (c >= '0' && c <= '9')
            {
                kind = Token::Number;
                while (j < m_Length && (IsIdentifierPart(m_Text[j]) || m_Text[j] == '.')) ++j;
            }
            m_Tokens.push_back({kind, std::string(m_Text + i, j - i), line});
            i = j;
        }
        return true;
    }

    // The line after '#': its directive, to its end (backslash-newline continues it).
    size_t Directive(size_t i, int& line)
    {
        const int at = line;
        std::string text;
        while (i < m_Length && m_Text[i] != '\n')
        {
            if (m_Text[i] == '\\' && i + 1 < m_Length && m_Text[i + 1] == '\n')
            {
                ++line;
                i += 2;
                continue;
            }
            text += m_Text[i++];
        }
        text = Trimmed(text);
        size_t name = 0;
        while (name < text.size() && IsIdentifierPart(text[name])) ++name;
        const std::string directive = text.substr(0, name);
        const std::string message = Trimmed(text.substr(name));
        if (directive == "error")
            Error(at, message.empty() ? "#error" : message);
        else if (directive == "warning")
            m_Result.warnings.push_back("program_source:" + std::to_string(at) + ": warning: " +
                                        (message.empty() ? "#warning" : message));
        return i;
    }

    bool Is(size_t at, const char* text) const { return at < m_Tokens.size() && m_Tokens[at].text == text; }
    int LineOf(size_t at) const { return at < m_Tokens.size() ? m_Tokens[at].line : m_Tokens.back().line; }

    void Parse()
    {
        size_t at = 0;
        while (at < m_Tokens.size() && !Stopped())
        {
            const std::string& text = m_Tokens[at].text;
            if (text == "struct")
                at = Structure(at + 1);
            else if (text == "vertex" || text == "fragment")
                at = Function(at + 1, text == "vertex" ? MTLFunctionTypeVertex : MTLFunctionTypeFragment);
            else if (text == "{")
                SkipBraces(at);
            else
                ++at;
        }
    }

    // From an opening brace to the token after its closing one; false, at the end and reported,
    // when the text ends first.
    bool SkipBraces(size_t& at)
    {
        const size_t opening = at;
        int depth = 0;
        for (; at < m_Tokens.size(); ++at)
        {
            if (Is(at, "{")) ++depth;
            if (Is(at, "}") && --depth == 0)
            {
                ++at;
                return true;
            }
        }
        Error(LineOf(opening), "expected '}'");
        return false;
    }

    // An attribute list "[[ name ]]" or "[[ name(index) ]]" at `at`; answers the token after it.
    // The index is -1 without one; false (reported) when the list is malformed.
    bool Attribute(size_t& at, std::string& name, long& index)
    {
        const size_t start = at;
        index = -1;
        if (!Is(at, "[") || !Is(at + 1, "[")) return false;
        at += 2;
        if (at >= m_Tokens.size() || m_Tokens[at].kind != Token::Identifier)
        {
            Error(LineOf(start), "expected an attribute name");
            return false;
        }
        name = m_Tokens[at++].text;
        if (Is(at, "("))
        {
            int depth = 0;
            const size_t number = at + 1;
            for (; at < m_Tokens.size(); ++at)
            {
                if (Is(at, "(")) ++depth;
                if (Is(at, ")") && --depth == 0) break;
            }
            if (at >= m_Tokens.size())
            {
                Error(LineOf(start), "expected ')' in an attribute");
                return false;
            }
            if (at == number + 1 && m_Tokens[number].kind == Token::Number)
            {
                char* end = nullptr;
                const std::string& digits = m_Tokens[number].text;
                const unsigned long value = std::strtoul(digits.c_str(), &end, 10);
                index = *end == '\0' && digits.size() <= 6 ? long(value) : -2;
            }
            else
                index = -2;
            ++at;
        }
        if (!Is(at, "]") || !Is(at + 1, "]"))
        {
            Error(LineOf(start), "expected ']]' after the attribute '" + name + "'");
            return false;
        }
        at += 2;
        return true;
    }

    // Checks an index of an argument table and adds it; false (reported) when it is not one.
    bool AddIndex(std::vector<uint32_t>& list, const std::string& name, long index, uint32_t max, int line)
    {
        if (index < 0 || uint64_t(index) > max)
        {
            Error(line, "'" + name + "' index " + (index < -1 ? std::string("that is not a number") : std::to_string(index)) +
                            " is out of the range 0 to " + std::to_string(max));
            return false;
        }
        if (std::find(list.begin(), list.end(), uint32_t(index)) == list.end()) list.push_back(uint32_t(index));
        return true;
    }

    // "struct Name { ... }": the [[attribute(n)]] indices of its members, kept by name.
    size_t Structure(size_t at)
    {
        if (at >= m_Tokens.size() || m_Tokens[at].kind != Token::Identifier) return at;
        const std::string name = m_Tokens[at++].text;
        if (!Is(at, "{")) return at;
        size_t end = at;
        if (!SkipBraces(end)) return end;
        std::vector<uint32_t> attributes;
        for (size_t member = at + 1; member + 1 < end && !Stopped();)
        {
            std::string attribute;
            long index = -1;
            const size_t from = member;
            if (Is(member, "[") && Is(member + 1, "["))
            {
                if (!Attribute(member, attribute, index)) return end;
                if (attribute == "attribute") AddIndex(attributes, attribute, index, kMTLMaxAttributeIndex, LineOf(from));
                continue;
            }
            ++member;
        }
        std::sort(attributes.begin(), attributes.end());
        m_Structures[name] = attributes;
        return end;
    }

    bool IsQualifier(const std::string& word) const
    {
        return word == "const" || word == "constant" || word == "device" || word == "thread" || word == "threadgroup";
    }

    // One parameter's tokens [begin, end): its attribute lists into the function's indices.
    void Parameter(size_t begin, size_t end, MTLFunctionDeclaration& function)
    {
        std::string type;
        for (size_t at = begin; at < end && !Stopped();)
        {
            if (m_Tokens[at].kind == Token::Identifier && type.empty() && !IsQualifier(m_Tokens[at].text))
                type = m_Tokens[at].text;
            if (!(Is(at, "[") && Is(at + 1, "[")))
            {
                ++at;
                continue;
            }
            const int line = LineOf(at);
            std::string name;
            long index = -1;
            if (!Attribute(at, name, index)) return;
            if (name == "buffer")
                AddIndex(function.buffers, name, index, kMTLMaxBufferIndex, line);
            else if (name == "texture")
                AddIndex(function.textures, name, index, kMTLMaxTextureIndex, line);
            else if (name == "sampler")
                AddIndex(function.samplers, name, index, kMTLMaxSamplerIndex, line);
            else if (name == "attribute")
                AddIndex(function.attributes, name, index, kMTLMaxAttributeIndex, line);
            else if (name == "stage_in")
            {
                const auto found = m_Structures.find(type);
                if (found == m_Structures.end())
                    Error(line, "unknown type name '" + type + "' of a [[stage_in]] parameter");
                else
                    for (uint32_t attribute : found->second)
                        if (std::find(function.attributes.begin(), function.attributes.end(), attribute) ==
                            function.attributes.end())
                            function.attributes.push_back(attribute);
            }
        }
    }

    // After "vertex" or "fragment": the return type, the name, the parameters and the body.
    size_t Function(size_t at, MTLFunctionType type)
    {
        const size_t start = at;
        while (at < m_Tokens.size() && !Is(at, "(") && !Is(at, ";") && !Is(at, "{") && !Is(at, "}")) ++at;
        if (!Is(at, "(") || at == start || m_Tokens[at - 1].kind != Token::Identifier)
        {
            Error(LineOf(start - 1), "expected a function declaration");
            return at;
        }
        MTLFunctionDeclaration function;
        function.name = m_Tokens[at - 1].text;
        function.type = type;
        int parens = 0, brackets = 0, angles = 0;
        size_t parameter = at + 1;
        for (; at < m_Tokens.size(); ++at)
        {
            const std::string& t = m_Tokens[at].text;
            if (t == "(") ++parens;
            else if (t == "[") ++brackets;
            else if (t == "]") brackets = std::max(brackets - 1, 0);
            else if (t == "<") ++angles;
            else if (t == ">") angles = std::max(angles - 1, 0);
            const bool closes = t == ")" && --parens == 0;
            if (closes || (t == "," && parens == 1 && brackets == 0 && angles == 0))
            {
                Parameter(parameter, at, function);
                parameter = at + 1;
            }
            if (closes) break;
        }
        if (at >= m_Tokens.size())
        {
            Error(LineOf(start), "expected ')' after the parameters of '" + function.name + "'");
            return at;
        }
        ++at;
        while (at < m_Tokens.size() && !Is(at, "{") && !Is(at, ";")) ++at;
        // A declaration without a body defines nothing.
        if (!Is(at, "{")) return at;
        size_t end = at;
        if (!SkipBraces(end)) return end;
        for (const MTLFunctionDeclaration& other : m_Result.functions)
            if (other.name == function.name)
            {
                Error(LineOf(start), "redefinition of '" + function.name + "'");
                return end;
            }
        for (std::vector<uint32_t>* list : {&function.attributes, &function.buffers, &function.textures, &function.samplers})
            std::sort(list->begin(), list->end());
        m_Result.functions.push_back(std::move(function));
        return end;
    }

    const char* m_Text;
    size_t m_Length;
    std::vector<Token> m_Tokens;
    std::map<std::string, std::vector<uint32_t>> m_Structures;
    MTLSourceDeclarations m_Result;
};
} // namespace

MTLSourceDeclarations ReadMetalSourceDeclarations(const char* text, size_t length)
{
    return Reader(text != nullptr ? text : "", text != nullptr ? length : 0).Read();
}
} // namespace mtl
