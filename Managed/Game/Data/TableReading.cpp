#include "Managed/Game/Data/TableReading.h"

#include <string>

namespace Game
{
namespace
{
int32_t ReadNonNegative(qorvax::BinaryReader* reader, const char* what)
{
    const int32_t count = reader->ReadInt32();
    if (count < 0)
        qorvax::RaiseFormat(std::string(what) + ": the count " + std::to_string(count) + " is negative");
    return count;
}
} // namespace

int32_t TableReading::ReadRecordCount(qorvax::BinaryReader* reader, const char* table)
{
    return ReadNonNegative(reader, table);
}

int32_t TableReading::ReadListCount(qorvax::BinaryReader* reader, int32_t elementBytes, const char* list)
{
    const int32_t count = ReadNonNegative(reader, list);
    qorvax::Stream* stream = reader->get_BaseStream();
    const int64_t left = stream->get_Length() - stream->get_Position();
    if (int64_t(count) * elementBytes > left)
        qorvax::RaiseIO("EndOfStreamException", std::string(list) + ": " + std::to_string(count) +
                                                    " elements need more than the " + std::to_string(left) +
                                                    " bytes left");
    return count;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::TableReading);
