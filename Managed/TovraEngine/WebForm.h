#pragma once
// A request body built from named fields: URL-encoded while it holds only text, multipart
// form-data (RFC 2046) once a binary field was added.
#include <string>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Encoding.h"
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
class WebForm : public qorvax::Object
{
public:
    static constexpr int kBoundaryLength = 40;

    qorvax::List<qorvax::Array<uint8_t>*>* formData;
    qorvax::List<qorvax::String*>* fieldNames;
    qorvax::List<qorvax::String*>* fileNames;
    qorvax::List<qorvax::String*>* types;
    qorvax::Array<uint8_t>* boundary;
    bool containsFiles;

    void ctor();
    void AddField(qorvax::String* fieldName, qorvax::String* value);
    void AddField(qorvax::String* fieldName, qorvax::String* value, qorvax::Encoding* encoding);
    void AddBinaryData(qorvax::String* fieldName, qorvax::Array<uint8_t>* contents, qorvax::String* fileName);
    void AddBinaryData(qorvax::String* fieldName, qorvax::Array<uint8_t>* contents, qorvax::String* fileName,
                       qorvax::String* mimeType);
    qorvax::Dictionary<qorvax::String*, qorvax::String*>* get_headers();
    // Rebuilt on every read. A multipart body whose parts hold the boundary draws a new one first,
    // so headers read after it name the boundary the body uses.
    qorvax::Array<uint8_t>* get_data();

private:
    void DrawBoundary();
    std::string BoundaryText() const;
    std::string MultipartBody() const;

public:
    QORVAX_CLASS(WebForm, qorvax::Object, "TovraEngine.dll", "TovraEngine", "WebForm")
    {
        c.Sealed();
        c.Field("formData", &WebForm::formData, qorvax::kFieldPrivate);
        c.Field("fieldNames", &WebForm::fieldNames, qorvax::kFieldPrivate);
        c.Field("fileNames", &WebForm::fileNames, qorvax::kFieldPrivate);
        c.Field("types", &WebForm::types, qorvax::kFieldPrivate);
        c.Field("boundary", &WebForm::boundary, qorvax::kFieldPrivate);
        c.Field("containsFiles", &WebForm::containsFiles, qorvax::kFieldPrivate);
        c.Constructor(&WebForm::ctor);
        c.Method("AddField", static_cast<void (WebForm::*)(qorvax::String*, qorvax::String*)>(&WebForm::AddField));
        c.Method("AddField", static_cast<void (WebForm::*)(qorvax::String*, qorvax::String*, qorvax::Encoding*)>(
                                 &WebForm::AddField));
        c.Method("AddBinaryData",
                 static_cast<void (WebForm::*)(qorvax::String*, qorvax::Array<uint8_t>*, qorvax::String*)>(
                     &WebForm::AddBinaryData));
        c.Method("AddBinaryData", static_cast<void (WebForm::*)(qorvax::String*, qorvax::Array<uint8_t>*,
                                                                qorvax::String*, qorvax::String*)>(&WebForm::AddBinaryData));
        c.Property("headers", &WebForm::get_headers);
        c.Property("data", &WebForm::get_data);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::WebForm);
