#include "Managed/Game/Data/SaveFile.h"

#include "Kits/Qorvax/Format.h"
#include "Managed/Game/Data/BinaryTableIO.h"
#include "Managed/Game/Data/TextDataParser.h"
#include "Managed/Game/Data/TextDataSerializer.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
void SaveFile::ctor(qorvax::String* name)
{
    version = 1;
    fileName = name;
}

void SaveFile::Load()
{
    auto* callback = BinaryTableIO::ReaderCallback::Create(this, qorvax::ClassOf<SaveFile>()->GetMethod("ReadFrom"));
    if (!BinaryTableIO::LoadFromPersistentData(fileName, callback))
        SetDefaults();
}

bool SaveFile::Save()
{
    auto* callback = BinaryTableIO::WriterCallback::Create(this, qorvax::ClassOf<SaveFile>()->GetMethod("WriteTo"));
    return BinaryTableIO::SaveToPersistentData(fileName, callback);
}

void SaveFile::ImportText(qorvax::String* text)
{
    qorvax::Object* value = TextDataParser::DeserializeOrNull(text);
    if (value == nullptr)
        return;
    entries = qorvax::DownCast<StoredValueMap>(value);
    OnImported();
    Save();
}

qorvax::String* SaveFile::ExportText()
{
    if (entries == nullptr)
        entries = qorvax::New<StoredValueMap>();
    ClearDictionary();
    return TextDataSerializer::SerializeText(entries);
}

void SaveFile::SetValue(qorvax::String* key, qorvax::String* value)
{
    if (entries == nullptr)
        qorvax::RaiseNullReference("The save file has no entries yet.");
    entries->set_Item(key, value);
}

void SaveFile::ReadFrom(qorvax::BinaryReader* reader)
{
    qorvax::Object* value = TextDataParser::DeserializeOrNull(reader->ReadString());
    if (value == nullptr)
        return;
    entries = qorvax::DownCast<StoredValueMap>(value);
    ReadVersion();
}

void SaveFile::WriteTo(qorvax::BinaryWriter* writer)
{
    ResetDictionary();
    writer->WriteString(TextDataSerializer::SerializeText(entries));
}

void SaveFile::ReadVersion()
{
    ValueReader::ReadStoredField(version, entries, qorvax::StringLiteral(Literals::kKeyVersion));
}

void SaveFile::ResetDictionary()
{
    if (entries == nullptr)
        entries = qorvax::New<StoredValueMap>();
    entries->Clear();
    StoreVersion();
}

void SaveFile::ClearDictionary()
{
    if (entries == nullptr)
        qorvax::RaiseNullReference("The save file has no entries yet.");
    entries->Clear();
    StoreVersion();
}

void SaveFile::StoreVersion()
{
    SetValue(qorvax::StringLiteral(Literals::kKeyVersion), qorvax::StringNew(qorvax::FormatInt64(version)));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SaveFile);
