#include "Managed/Game/Data/LevelRecord.h"

#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
void LevelRecord::ctor(qorvax::BinaryReader* reader)
{
    level = reader->ReadInt32();
    threshold = reader->ReadSingle();
    secondValue = reader->ReadSingle();
    thirdValue = reader->ReadSingle();
    integerValue = reader->ReadInt32();
    fourthValue = reader->ReadSingle();
}

void LevelRecord::ctor(TextMap* row)
{
    TableRows::Typed(level, row, Literals::kColumnLevel);
    TableRows::Typed(threshold, row, Literals::kColumnThreshold);
    TableRows::Typed(secondValue, row, Literals::kColumnSecondValue);
    TableRows::Typed(thirdValue, row, Literals::kColumnThirdValue);
    TableRows::Typed(integerValue, row, Literals::kColumnIntegerValue);
    TableRows::Typed(fourthValue, row, Literals::kColumnFourthValue);
}

void LevelRecord::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(level);
    writer->WriteSingle(threshold);
    writer->WriteSingle(secondValue);
    writer->WriteSingle(thirdValue);
    writer->WriteInt32(integerValue);
    writer->WriteSingle(fourthValue);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::LevelRecord);
