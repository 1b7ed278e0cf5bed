#include "Managed/Game/Units/ActorKindRecord.h"

#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
void ActorKindRecord::ctor(qorvax::BinaryReader* reader)
{
    UnitDataRecord::ctor(reader);
    familyTag = 1;
    actorKind = reader->ReadInt32();
    patternCode = reader->ReadInt32();
    valueB = reader->ReadSingle();
    traitCode = reader->ReadInt32();
    valueD = reader->ReadInt32();
    effectCode = reader->ReadInt32();
    spawnTableId = reader->ReadInt32();
    appearanceId = reader->ReadInt32();
    value = reader->ReadInt32();
    ReadKindKeys(reader, "ActorKindRecord pairs");
}

void ActorKindRecord::ctor(TextMap* row)
{
    using namespace Literals;
    UnitDataRecord::ctor(row);
    familyTag = 1;
    TableRows::Typed(actorKind, row, kColumnActorKind);
    TableRows::Typed(patternCode, row, kColumnPatternCode);
    TableRows::Typed(valueB, row, kColumnValueB);
    TableRows::Typed(traitCode, row, kColumnTraitCode);
    TableRows::Typed(valueD, row, kColumnValueD);
    TableRows::Typed(effectCode, row, kColumnEffectCode);
    TableRows::Typed(spawnTableId, row, kColumnSpawnTableId);
    TableRows::Typed(appearanceId, row, kColumnAppearanceId);
    TableRows::Typed(value, row, kKeyCounterE);
    for (int32_t n = 1; n <= kRowPairs; ++n)
    {
        int32_t first = 0;
        int32_t second = 0;
        ValueReader::ReadField(first, row, TableRows::NumberedColumn(kColumnPairFirstPrefix, n));
        ValueReader::ReadField(second, row, TableRows::NumberedColumn(kColumnPairSecondPrefix, n));
        AddKindKey(first, second);
    }
}

void ActorKindRecord::Write(qorvax::BinaryWriter* writer)
{
    UnitDataRecord::Write(writer);
    writer->WriteInt32(actorKind);
    writer->WriteInt32(patternCode);
    writer->WriteSingle(valueB);
    writer->WriteInt32(traitCode);
    writer->WriteInt32(valueD);
    writer->WriteInt32(effectCode);
    writer->WriteInt32(spawnTableId);
    writer->WriteInt32(appearanceId);
    writer->WriteInt32(value);
    WriteKindKeys(writer);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ActorKindRecord);
