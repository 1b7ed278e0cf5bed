// Numbered table entries over arbitrary bytes, as the constant table reads them: a type code, then
// an entry of that code's value type; each entry read writes back the very bytes it came from.
// The text-row form gets texts cut from the input.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/TypedValue.h"

namespace
{
template <class T>
void TypedValueWriteBack(qorvax::BinaryReader* reader, int32_t code, const uint8_t* data, int64_t from, int64_t to)
{
    auto* entry = qorvax::New<Game::TypedValue<T>>(code, reader);
    auto* buffer = qorvax::New<qorvax::MemoryStream>();
    buffer->ctor();
    entry->Write(qorvax::New<qorvax::BinaryWriter>(static_cast<qorvax::Stream*>(buffer)));
    qorvax::Array<uint8_t>* written = buffer->ToArray();
    if (int64_t(written->GetLength()) != to - from || std::memcmp(written->Data(), data + from, size_t(to - from)) != 0)
        std::abort();
}

qorvax::String* TypedValueText(const uint8_t* data, size_t size)
{
    return qorvax::StringNewLength(reinterpret_cast<const char*>(data), size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!qorvax::IsInitialized())
        qorvax::Initialize("Fuzz");
    try
    {
        auto* bytes = qorvax::NewArray<uint8_t>(intptr_t(size));
        if (size > 0)
            std::memcpy(bytes->Data(), data, size);
        auto* stream = qorvax::New<qorvax::MemoryStream>();
        stream->ctorWithBuffer(bytes);
        auto* reader = qorvax::New<qorvax::BinaryReader>(static_cast<qorvax::Stream*>(stream));
        while (stream->get_Position() < stream->get_Length())
        {
            const int64_t from = stream->get_Position();
            const int32_t code = reader->ReadInt32();
            if (code == Game::kTypeCodeInt32)
                TypedValueWriteBack<int32_t>(reader, code, data, from, stream->get_Position() + 8);
            else if (code == Game::kTypeCodeFloat)
                TypedValueWriteBack<float>(reader, code, data, from, stream->get_Position() + 8);
            else
                break;
        }
    }
    catch (const qorvax::ManagedException&)
    {
    }
    try
    {
        // Two texts split at the first zero byte: the identifier and the value of a text row.
        const uint8_t* zero = size > 0 ? static_cast<const uint8_t*>(std::memchr(data, 0, size)) : nullptr;
        const size_t split = zero ? size_t(zero - data) : size / 2;
        auto* row = qorvax::New<Game::TextMap>();
        row->Add(qorvax::StringLiteral("id"), TypedValueText(data, split));
        row->Add(qorvax::StringLiteral("value"), TypedValueText(data + split, size - split));
        qorvax::New<Game::TypedValue<int32_t>>(Game::kTypeCodeInt32, row);
        qorvax::New<Game::TypedValue<float>>(Game::kTypeCodeFloat, row);
    }
    catch (const qorvax::ManagedException&)
    {
    }
    qorvax::SafePoint();
    return 0;
}
