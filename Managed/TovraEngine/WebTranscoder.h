#pragma once
// The byte escaping of web forms: the URL-encoded form's "%xx" with '+' for blanks, and the
// "=XX" with '_' for blanks of RFC 2047 encoded words (the Q encoding).
#include <string>
#include <string_view>

#include "Kits/Qorvax/Encoding.h"
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
class WebTranscoder : public qorvax::Object
{
public:
    // What the form encoding leaves as it is: letters, digits and "*-._".
    static constexpr std::string_view kUrlForbidden = "!\"#$%&'()+,/:;<=>?@[\\]^`{|}~";
    // What an encoded word in a phrase may hold as it is: letters, digits and "!*+-/".
    static constexpr std::string_view kQuotedForbidden = "\"#$%&'(),.:;<=>?@[\\]^_`{|}~";

    static qorvax::Array<uint8_t>* UrlEscape(qorvax::Array<uint8_t>* bytes);
    static qorvax::String* QuotedEscape(qorvax::String* text, qorvax::Encoding* encoding);
    static qorvax::Array<uint8_t>* Escape(qorvax::Array<uint8_t>* input, uint8_t escapeChar, uint8_t space,
                                          qorvax::Array<uint8_t>* forbidden, bool uppercase);
    static qorvax::Array<uint8_t>* ByteToHex(uint8_t b, bool uppercase);
    static bool SetContains(qorvax::Array<uint8_t>* set, uint8_t b);
    static bool IsSevenBitClean(qorvax::String* text, qorvax::Encoding* encoding);
    static bool IsSevenBitClean(qorvax::Array<uint8_t>* bytes);

    // The same over native bytes.
    static std::string Escape(std::string_view input, char escapeChar, char space, std::string_view forbidden,
                              bool uppercase);
    static std::string UrlEscape(std::string_view bytes) { return Escape(bytes, '%', '+', kUrlForbidden, false); }
    static std::string QuotedEscape(std::string_view bytes) { return Escape(bytes, '=', '_', kQuotedForbidden, true); }
    static bool IsSevenBitClean(std::string_view bytes);

    QORVAX_CLASS(WebTranscoder, qorvax::Object, "TovraEngine.dll", "TovraEngine", "WebTranscoder")
    {
        c.Method("UrlEscape", static_cast<qorvax::Array<uint8_t>* (*)(qorvax::Array<uint8_t>*)>(&WebTranscoder::UrlEscape));
        c.Method("QuotedEscape", static_cast<qorvax::String* (*)(qorvax::String*, qorvax::Encoding*)>(&WebTranscoder::QuotedEscape));
        c.Method("Escape", static_cast<qorvax::Array<uint8_t>* (*)(qorvax::Array<uint8_t>*, uint8_t, uint8_t,
                                                                   qorvax::Array<uint8_t>*, bool)>(&WebTranscoder::Escape));
        c.Method("ByteToHex", &WebTranscoder::ByteToHex);
        c.Method("SetContains", &WebTranscoder::SetContains);
        c.Method("IsSevenBitClean", static_cast<bool (*)(qorvax::String*, qorvax::Encoding*)>(&WebTranscoder::IsSevenBitClean));
        c.Method("IsSevenBitClean", static_cast<bool (*)(qorvax::Array<uint8_t>*)>(&WebTranscoder::IsSevenBitClean));
    }
};

// Managed bytes from native ones and back.
qorvax::Array<uint8_t>* NewByteArray(std::string_view bytes);
std::string_view ByteView(qorvax::Array<uint8_t>* bytes);
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::WebTranscoder);
