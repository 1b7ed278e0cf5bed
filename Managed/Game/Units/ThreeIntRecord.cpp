#include "Managed/Game/Units/ThreeIntRecord.h"

#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
void ThreeIntRecord::ctor(qorvax::BinaryReader* reader)
{
    id = reader->ReadInt32();
    second = reader->ReadInt32();
    third = reader->ReadInt32();
}

void ThreeIntRecord::ctor(TextMap* row)
{
    TableRows::Typed(id, row, Literals::kColumnId);
    TableRows::Typed(second, row, Literals::kColumnSecond);
    TableRows::Typed(third, row, Literals::kColumnThird);
}

void ThreeIntRecord::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(id);
    writer->WriteInt32(second);
    writer->WriteInt32(third);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ThreeIntRecord);
