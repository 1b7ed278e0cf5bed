#include "Managed/Game/Data/LevelTable.h"

#include <algorithm>

#include "Managed/Game/Data/TableFiles.h"
#include "Managed/Game/Data/TableReading.h"

namespace Game
{
void LevelTable::ctor()
{
    records = qorvax::New<qorvax::List<LevelRecord*>>();
    topValue = 1.0f;
}

void LevelTable::ctor(qorvax::String* resourceName)
{
    ctor();
    TableFiles::Load(this, resourceName);
}

void LevelTable::ctor(TextRows* rows)
{
    ctor();
    for (TextMap* row : *TableRows::Require(rows))
        Append(qorvax::New<LevelRecord>(row));
}

void LevelTable::Append(LevelRecord* record)
{
    records->Add(record);
    topValue = std::max(topValue, record->secondValue);
}

void LevelTable::ReadAll(qorvax::BinaryReader* reader)
{
    const int32_t count = TableReading::ReadRecordCount(reader, LevelRecord::kRecordName);
    for (int32_t i = 0; i < count; ++i)
        Append(qorvax::New<LevelRecord>(reader));
}

void LevelTable::WriteAll(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(records->get_Count());
    for (LevelRecord* record : *records)
        record->Write(writer);
}

bool LevelTable::Save(qorvax::String* fileName)
{
    return TableFiles::Save(this, fileName);
}

LevelRecord* LevelTable::FindFirstAbove(float value)
{
    for (LevelRecord* record : *records)
        if (record->threshold > value)
            return record;
    const int32_t count = records->get_Count();
    return count > 0 ? records->get_Item(count - 1) : nullptr;
}

LevelRecord* LevelTable::GetByLevel(int32_t level)
{
    const int32_t count = records->get_Count();
    if (count == 0)
        return nullptr;
    return records->get_Item(std::clamp(level, 1, count) - 1);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::LevelTable);
