// The data sections' readers and the save file's over arbitrary bytes: a managed error or a
// section read, never a crash. What a section holds after a read writes out and reads back into a
// fresh section as the very same record.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/CounterSection.h"
#include "Managed/Game/Data/IdListSection.h"
#include "Managed/Game/Data/OrderedListSection.h"
#include "Managed/Game/Data/SaveFile.h"

namespace game_section_fuzz
{
qorvax::BinaryReader* ReaderOver(const uint8_t* data, size_t size)
{
    auto* bytes = qorvax::NewArray<uint8_t>(intptr_t(size));
    if (size > 0)
        std::memcpy(bytes->Data(), data, size);
    auto* stream = qorvax::New<qorvax::MemoryStream>();
    stream->ctorWithBuffer(bytes);
    return qorvax::New<qorvax::BinaryReader>(static_cast<qorvax::Stream*>(stream));
}

template <class Write> std::string Written(Write&& write)
{
    auto* buffer = qorvax::New<qorvax::MemoryStream>();
    buffer->ctor();
    write(qorvax::New<qorvax::BinaryWriter>(static_cast<qorvax::Stream*>(buffer)));
    qorvax::Array<uint8_t>* bytes = buffer->ToArray();
    return std::string(bytes->begin(), bytes->end());
}

template <class Section> void ReadSection(const uint8_t* data, size_t size)
{
    auto* section = qorvax::New<Section>();
    try
    {
        section->Read(ReaderOver(data, size));
    }
    catch (const qorvax::ManagedException&)
    {
    }
    const std::string record = Written([&](qorvax::BinaryWriter* w) { section->Write(w); });
    auto* again = qorvax::New<Section>();
    again->Read(ReaderOver(reinterpret_cast<const uint8_t*>(record.data()), record.size()));
    if (Written([&](qorvax::BinaryWriter* w) { again->Write(w); }) != record)
        std::abort();
}
} // namespace game_section_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!qorvax::IsInitialized())
        qorvax::Initialize("Fuzz");
    game_section_fuzz::ReadSection<Game::IdListSection>(data, size);
    game_section_fuzz::ReadSection<Game::CounterSection>(data, size);
    game_section_fuzz::ReadSection<Game::OrderedListSection>(data, size);
    auto* save = qorvax::New<Game::SaveFile>(qorvax::StringNew("Fuzz"));
    try
    {
        save->ReadFrom(game_section_fuzz::ReaderOver(data, size));
    }
    catch (const qorvax::ManagedException&)
    {
    }
    qorvax::SafePoint();
    return 0;
}
