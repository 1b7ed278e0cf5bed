#include "Managed/Game/Data/DataSection.h"

#include "Kits/Qorvax/Format.h"
#include "Managed/Game/Data/TextDataParser.h"
#include "Managed/Game/Data/TextDataSerializer.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
void DataSection::Read(qorvax::BinaryReader* reader)
{
    qorvax::Object* value = TextDataParser::Deserialize(reader->ReadString());
    if (value == nullptr)
        return;
    dictionary = qorvax::DownCast<StoredValueMap>(value);
    FromDictionary();
}

void DataSection::Write(qorvax::BinaryWriter* writer)
{
    ToDictionary();
    writer->WriteString(TextDataSerializer::SerializeText(dictionary));
}

void DataSection::FromDictionary()
{
    ValueReader::ReadStoredField(version, dictionary, qorvax::StringLiteral(Literals::kKeyVersion));
}

void DataSection::ToDictionary()
{
    if (dictionary == nullptr)
        dictionary = qorvax::New<StoredValueMap>();
    dictionary->Clear();
    StoreNumber(Literals::kKeyVersion, version);
}

void DataSection::StoreNumber(const char* key, int32_t value)
{
    dictionary->set_Item(qorvax::StringLiteral(key), qorvax::StringNew(qorvax::FormatInt64(value)));
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::DataSection);
