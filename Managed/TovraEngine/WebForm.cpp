#include "Managed/TovraEngine/WebForm.h"

#include "Managed/TovraEngine/Mathf.h"
#include "Managed/TovraEngine/WebTranscoder.h"

namespace TovraEngine
{
namespace
{
constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

template <class T> qorvax::List<T>* NewList()
{
    return qorvax::New<qorvax::List<T>>();
}

// A name as a multipart header may carry it: an RFC 2047 encoded word when it is not plain
// seven-bit text, looks like an encoded word, or holds what would end or escape its quotes.
std::string HeaderSafeName(const std::string& utf8)
{
    const bool plain = WebTranscoder::IsSevenBitClean(utf8) && utf8.find("=?") == std::string::npos &&
                       utf8.find_first_of("\"\\") == std::string::npos;
    if (plain) return utf8;
    return "=?utf-8?Q?" + WebTranscoder::QuotedEscape(utf8) + "?=";
}
} // namespace

void WebForm::ctor()
{
    formData = NewList<qorvax::Array<uint8_t>*>();
    fieldNames = NewList<qorvax::String*>();
    fileNames = NewList<qorvax::String*>();
    types = NewList<qorvax::String*>();
    boundary = qorvax::NewArray<uint8_t>(kBoundaryLength);
    DrawBoundary();
    containsFiles = false;
}

void WebForm::DrawBoundary()
{
    // The 62 draws map one to one onto the digits and the capital and small letters.
    for (int i = 0; i < kBoundaryLength; ++i)
    {
        int value = Random::RangeInt(48, 110);
        if (value > 57) value += 7;
        if (value > 90) value += 6;
        (*boundary)[i] = uint8_t(value);
    }
}

std::string WebForm::BoundaryText() const
{
    return std::string(ByteView(boundary));
}

void WebForm::AddField(qorvax::String* fieldName, qorvax::String* value)
{
    AddField(fieldName, value, qorvax::Encoding::get_UTF8());
}

void WebForm::AddField(qorvax::String* fieldName, qorvax::String* value, qorvax::Encoding* encoding)
{
    fieldNames->Add(fieldName);
    fileNames->Add(nullptr);
    formData->Add(encoding->GetBytes(value));
    types->Add(qorvax::StringNew("text/plain; charset=\"" + qorvax::StringToUTF8(encoding->get_WebName()) + "\""));
}

void WebForm::AddBinaryData(qorvax::String* fieldName, qorvax::Array<uint8_t>* contents, qorvax::String* fileName)
{
    AddBinaryData(fieldName, contents, fileName, nullptr);
}

void WebForm::AddBinaryData(qorvax::String* fieldName, qorvax::Array<uint8_t>* contents, qorvax::String* fileName,
                            qorvax::String* mimeType)
{
    containsFiles = true;
    const std::string_view bytes = ByteView(contents);
    const bool isPng =
        bytes.size() > 8 && std::equal(kPngSignature, kPngSignature + 8, reinterpret_cast<const uint8_t*>(bytes.data()));
    if (fileName == nullptr)
        fileName = qorvax::StringNew(qorvax::StringToUTF8(fieldName) + (isPng ? ".png" : ".dat"));
    if (mimeType == nullptr) mimeType = qorvax::StringNew(std::string(isPng ? "image/png" : "application/octet-stream"));
    fieldNames->Add(fieldName);
    fileNames->Add(fileName);
    formData->Add(contents);
    types->Add(mimeType);
}

qorvax::Dictionary<qorvax::String*, qorvax::String*>* WebForm::get_headers()
{
    auto* headers = qorvax::New<qorvax::Dictionary<qorvax::String*, qorvax::String*>>();
    const std::string type = containsFiles ? "multipart/form-data; boundary=\"" + BoundaryText() + "\""
                                           : "application/x-www-form-urlencoded";
    headers->set_Item(qorvax::StringNew(std::string("Content-Type")), qorvax::StringNew(type));
    return headers;
}

std::string WebForm::MultipartBody() const
{
    const std::string mark = BoundaryText();
    std::string body;
    body.reserve(1024);
    for (int32_t i = 0; i < formData->get_Count(); ++i)
    {
        body += "\r\n--" + mark + "\r\n";
        body += "Content-Type: " + qorvax::StringToUTF8(types->get_Item(i)) + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + HeaderSafeName(qorvax::StringToUTF8(fieldNames->get_Item(i))) +
                "\"";
        if (qorvax::String* fileName = fileNames->get_Item(i))
            body += "; filename=\"" + HeaderSafeName(qorvax::StringToUTF8(fileName)) + "\"";
        body += "\r\n\r\n";
        body += ByteView(formData->get_Item(i));
    }
    body += "\r\n--" + mark + "--\r\n";
    return body;
}

qorvax::Array<uint8_t>* WebForm::get_data()
{
    if (!containsFiles)
    {
        std::string body;
        body.reserve(1024);
        for (int32_t i = 0; i < formData->get_Count(); ++i)
        {
            if (i > 0) body += '&';
            body += WebTranscoder::UrlEscape(qorvax::StringToUTF8(fieldNames->get_Item(i)));
            body += '=';
            body += WebTranscoder::UrlEscape(ByteView(formData->get_Item(i)));
        }
        return NewByteArray(body);
    }
    // Part bytes that hold the boundary would end the body early at the server: draw again.
    for (;;)
    {
        std::string body = MultipartBody();
        const std::string mark = "\r\n--" + BoundaryText();
        int32_t found = 0;
        for (size_t at = body.find(mark); at != std::string::npos; at = body.find(mark, at + 1))
            ++found;
        if (found == formData->get_Count() + 1) return NewByteArray(body);
        DrawBoundary();
    }
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::WebForm);
