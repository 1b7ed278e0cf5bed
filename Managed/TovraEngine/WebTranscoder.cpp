#include "Managed/TovraEngine/WebTranscoder.h"

#include <algorithm>

#include "Kits/Qorvax/Text.h"

namespace TovraEngine
{
namespace
{
constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";
} // namespace

qorvax::Array<uint8_t>* NewByteArray(std::string_view bytes)
{
    auto* array = qorvax::NewArray<uint8_t>(intptr_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Data());
    return array;
}

std::string_view ByteView(qorvax::Array<uint8_t>* bytes)
{
    if (bytes == nullptr) return {};
    return std::string_view(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->Length()));
}

std::string WebTranscoder::Escape(std::string_view input, char escapeChar, char space, std::string_view forbidden,
                                  bool uppercase)
{
    const char* digits = uppercase ? kUpperHex : kLowerHex;
    std::string output;
    output.reserve(input.size() * 2);
    for (char c : input)
    {
        const uint8_t b = uint8_t(c);
        if (b == 32)
            output += space;
        else if (b < 32 || b > 126 || forbidden.find(c) != std::string_view::npos)
        {
            output += escapeChar;
            output += digits[b >> 4];
            output += digits[b & 15];
        }
        else
            output += c;
    }
    return output;
}

bool WebTranscoder::IsSevenBitClean(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) >= 32 && uint8_t(c) <= 126; });
}

qorvax::Array<uint8_t>* WebTranscoder::UrlEscape(qorvax::Array<uint8_t>* bytes)
{
    return NewByteArray(UrlEscape(ByteView(bytes)));
}

qorvax::String* WebTranscoder::QuotedEscape(qorvax::String* text, qorvax::Encoding* encoding)
{
    const std::string escaped = QuotedEscape(encoding->Encode(qorvax::RequireText(text, "text")));
    return qorvax::StringNew(escaped);
}

qorvax::Array<uint8_t>* WebTranscoder::Escape(qorvax::Array<uint8_t>* input, uint8_t escapeChar, uint8_t space,
                                              qorvax::Array<uint8_t>* forbidden, bool uppercase)
{
    return NewByteArray(Escape(ByteView(input), char(escapeChar), char(space), ByteView(forbidden), uppercase));
}

qorvax::Array<uint8_t>* WebTranscoder::ByteToHex(uint8_t b, bool uppercase)
{
    const char* digits = uppercase ? kUpperHex : kLowerHex;
    const char pair[2] = {digits[b >> 4], digits[b & 15]};
    return NewByteArray(std::string_view(pair, 2));
}

bool WebTranscoder::SetContains(qorvax::Array<uint8_t>* set, uint8_t b)
{
    return ByteView(set).find(char(b)) != std::string_view::npos;
}

bool WebTranscoder::IsSevenBitClean(qorvax::String* text, qorvax::Encoding* encoding)
{
    return IsSevenBitClean(encoding->Encode(qorvax::RequireText(text, "text")));
}

bool WebTranscoder::IsSevenBitClean(qorvax::Array<uint8_t>* bytes)
{
    return IsSevenBitClean(ByteView(bytes));
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::WebTranscoder);
