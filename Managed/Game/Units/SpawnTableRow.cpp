#include "Managed/Game/Units/SpawnTableRow.h"

#include "Managed/Game/Data/TableReading.h"
#include "Managed/Game/Data/TableRows.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/RewardRandom.h"

namespace Game
{
void SpawnTableRow::ctor(qorvax::BinaryReader* reader)
{
    entries = qorvax::New<qorvax::List<SpawnEntry*>>();
    id = reader->ReadInt32();
    const int32_t count = TableReading::ReadListCount(reader, 12, "SpawnTableRow entries");
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t kind = reader->ReadInt32();
        const int32_t recordId = reader->ReadInt32();
        entries->Add(qorvax::New<SpawnEntry>(kind, recordId, reader->ReadInt32()));
    }
}

void SpawnTableRow::ctor(TextMap* row)
{
    using namespace Literals;
    entries = qorvax::New<qorvax::List<SpawnEntry*>>();
    id = TableRows::RequiredInt32(row, kColumnId, kRecordName);
    for (int32_t n = 1; n <= kRowEntries; ++n)
    {
        int32_t recordId = 0;
        ValueReader::ReadField(recordId, row, TableRows::NumberedColumn(kColumnSpawnRecordPrefix, n));
        if (recordId == 0)
            continue;
        int32_t kind = 0;
        int32_t weight = 0;
        ValueReader::ReadField(kind, row, TableRows::NumberedColumn(kColumnSpawnKindPrefix, n));
        ValueReader::ReadField(weight, row, TableRows::NumberedColumn(kColumnWeightPrefix, n));
        entries->Add(qorvax::New<SpawnEntry>(kind, recordId, weight));
    }
}

void SpawnTableRow::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(id);
    writer->WriteInt32(entries->get_Count());
    for (SpawnEntry* entry : *entries)
    {
        writer->WriteInt32(entry->kind);
        writer->WriteInt32(entry->recordId);
        writer->WriteInt32(entry->weight);
    }
}

SpawnEntry* SpawnTableRow::PickEntry()
{
    if (entries->get_Count() == 0)
        return nullptr;
    auto* weights = qorvax::New<qorvax::List<int32_t>>();
    for (SpawnEntry* entry : *entries)
        weights->Add(entry->weight);
    const int32_t index = RewardRandom::PickWeighted(weights);
    return index < entries->get_Count() ? entries->get_Item(index) : nullptr;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SpawnEntry);
QORVAX_DESCRIBE_CLASS(Game::SpawnTableRow);
