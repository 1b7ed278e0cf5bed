#include "Managed/Game/Units/CreatureRecord.h"

#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
namespace
{
qorvax::String* SkillColumn(const char* pattern, int32_t skill)
{
    return qorvax::StringFormat(pattern, {qorvax::BoxValue(skill)});
}
} // namespace

void CreatureRecord::ctor(qorvax::BinaryReader* reader)
{
    UnitDataRecord::ctor(reader);
    familyTag = 0;
    sizeMargin = reader->ReadSingle();
    valueA = reader->ReadInt32();
    valueB = reader->ReadInt32();
    listIndex = reader->ReadInt32();
    ReadKindKeys(reader, "CreatureRecord skills");
}

void CreatureRecord::ctor(TextMap* row)
{
    using namespace Literals;
    UnitDataRecord::ctor(row);
    familyTag = 0;
    TableRows::Typed(sizeMargin, row, kColumnSizeMargin);
    TableRows::Typed(valueA, row, kColumnValueA);
    TableRows::Typed(valueB, row, kColumnValueB);
    TableRows::Typed(listIndex, row, kColumnListIndex);
    for (int32_t skill = 1; skill <= 3; ++skill)
    {
        const int32_t first = TableRows::RequiredInt32(row, SkillColumn(kColumnSkillFirstPattern, skill), kRecordName);
        AddKindKey(first, TableRows::RequiredInt32(row, SkillColumn(kColumnSkillSecondPattern, skill), kRecordName));
    }
}

void CreatureRecord::Write(qorvax::BinaryWriter* writer)
{
    UnitDataRecord::Write(writer);
    writer->WriteSingle(sizeMargin);
    writer->WriteInt32(valueA);
    writer->WriteInt32(valueB);
    writer->WriteInt32(listIndex);
    WriteKindKeys(writer);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::CreatureRecord);
