#include "Managed/Game/Data/ConstantTable.h"

#include <string>

#include "Managed/Game/Data/TableFiles.h"
#include "Managed/Game/Data/TableReading.h"
#include "Managed/Game/GameLiterals.h"

namespace Game
{
namespace
{
constexpr const char* kConstantRecordName = "ConstantTable entry";

template <class T> T ValueOf(qorvax::SortedDictionary<int32_t, TypedValue<T>*>* map, int32_t id)
{
    TypedValue<T>* entry = nullptr;
    return map->TryGetValue(id, entry) ? entry->value : T{};
}
} // namespace

void ConstantTable::ctor()
{
    integerValues = qorvax::New<IntegerMap>();
    floatValues = qorvax::New<FloatMap>();
}

void ConstantTable::ctor(qorvax::String* resourceName)
{
    ctor();
    TableFiles::Load(this, resourceName);
}

void ConstantTable::ctor(TextRows* rows)
{
    ctor();
    for (TextMap* row : *TableRows::Require(rows))
    {
        const int32_t code = TableRows::RequiredInt32(row, Literals::kColumnTypeCode, kConstantRecordName);
        if (code == kTypeCodeInt32)
            Add(integerValues, qorvax::New<TypedValue<int32_t>>(code, row));
        else if (code == kTypeCodeFloat)
            Add(floatValues, qorvax::New<TypedValue<float>>(code, row));
        else
            RaiseUnknownTypeCode(code);
    }
}

void ConstantTable::RaiseUnknownTypeCode(int32_t code)
{
    qorvax::RaiseFormat(std::string(kConstantRecordName) + ": the type code " + std::to_string(code) + " is neither " +
                        std::to_string(kTypeCodeInt32) + " nor " + std::to_string(kTypeCodeFloat));
}

void ConstantTable::ReadAll(qorvax::BinaryReader* reader)
{
    const int32_t count = TableReading::ReadRecordCount(reader, "ConstantTable");
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t code = reader->ReadInt32();
        if (code == kTypeCodeInt32)
            Add(integerValues, qorvax::New<TypedValue<int32_t>>(code, reader));
        else if (code == kTypeCodeFloat)
            Add(floatValues, qorvax::New<TypedValue<float>>(code, reader));
        else
            RaiseUnknownTypeCode(code);
    }
}

void ConstantTable::WriteAll(qorvax::BinaryWriter* writer)
{
    writer->WriteInt32(integerValues->get_Count() + floatValues->get_Count());
    integerValues->ForEach([writer](int32_t, TypedValue<int32_t>* entry) { entry->Write(writer); });
    floatValues->ForEach([writer](int32_t, TypedValue<float>* entry) { entry->Write(writer); });
}

bool ConstantTable::Save(qorvax::String* fileName)
{
    return TableFiles::Save(this, fileName);
}

int32_t ConstantTable::GetValue(int32_t id)
{
    return ValueOf(integerValues, id);
}

float ConstantTable::GetSecondValue(int32_t id)
{
    return ValueOf(floatValues, id);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ConstantTable);
