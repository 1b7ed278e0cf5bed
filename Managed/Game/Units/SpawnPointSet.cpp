#include "Managed/Game/Units/SpawnPointSet.h"

#include "Managed/Game/Data/TableReading.h"

namespace Game
{
namespace
{
// A slot's bytes on file: two Int32, four Single and a byte.
constexpr int32_t kSlotBytes = 25;
} // namespace

void SpawnSlotRecord::ctor(qorvax::BinaryReader* reader)
{
    slotId = reader->ReadInt32();
    spawnRowId = reader->ReadInt32();
    x = reader->ReadSingle();
    y = reader->ReadSingle();
    z = reader->ReadSingle();
    delay = reader->ReadSingle();
    startsReady = reader->ReadBoolean();
}

void SpawnSlotRecord::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(slotId);
    writer->WriteInt32(spawnRowId);
    writer->WriteSingle(x);
    writer->WriteSingle(y);
    writer->WriteSingle(z);
    writer->WriteSingle(delay);
    writer->WriteBoolean(startsReady);
}

void SpawnPointSet::ctor(qorvax::BinaryReader* reader)
{
    slots = qorvax::New<qorvax::List<SpawnSlotRecord*>>();
    id = reader->ReadInt32();
    origin.x = reader->ReadSingle();
    origin.y = reader->ReadSingle();
    origin.z = reader->ReadSingle();
    const int32_t count = TableReading::ReadListCount(reader, kSlotBytes, "SpawnPointSet slots");
    for (int32_t i = 0; i < count; ++i)
        slots->Add(qorvax::New<SpawnSlotRecord>(reader));
}

void SpawnPointSet::Write(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(id);
    writer->WriteSingle(origin.x);
    writer->WriteSingle(origin.y);
    writer->WriteSingle(origin.z);
    writer->WriteInt32(slots->get_Count());
    for (SpawnSlotRecord* slot : *slots)
        slot->Write(writer);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SpawnSlotRecord);
QORVAX_DESCRIBE_CLASS(Game::SpawnPointSet);
