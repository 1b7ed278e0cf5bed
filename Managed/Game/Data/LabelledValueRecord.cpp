#include "Managed/Game/Data/LabelledValueRecord.h"

#include "Managed/Game/Data/RecordLookups.h"
#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
void LabelledValueRecord::ctor(qorvax::BinaryReader* reader)
{
    id = reader->ReadInt32();
    value = reader->ReadInt32();
    labelTextId = reader->ReadInt32();
}

void LabelledValueRecord::ctor(TextMap* row)
{
    id = TableRows::RequiredInt32(row, Literals::kColumnId, kRecordName);
    TableRows::Typed(value, row, Literals::kColumnValue);
    labelTextId = TableRows::RequiredInt32(row, Literals::kColumnNameTextId, kRecordName);
}

void LabelledValueRecord::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(id);
    writer->WriteInt32(value);
    writer->WriteInt32(labelTextId);
}

qorvax::String* LabelledValueRecord::get_LocalizedLabel()
{
    return RecordLookups::Text(labelTextId);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::LabelledValueRecord);
