#pragma once
// A data table's file operations over its own callbacks (`ReadAll` and `WriteAll` unless the
// table names others): filled from a built-in text asset, saved into the tools output folder
// (BinaryTableIO decides the rest).
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/BinaryTableIO.h"

namespace Game
{
struct TableFiles
{
    template <class Table>
    static bool Load(Table* table, qorvax::String* resourceName, const char* reader = "ReadAll")
    {
        return BinaryTableIO::LoadFromResources(
            resourceName, BinaryTableIO::ReaderCallback::Create(table, qorvax::ClassOf<Table>()->GetMethod(reader)));
    }
    // False when the name or the folder will not do (logged); a record that cannot be written (a
    // missing text) raises before the file is touched.
    template <class Table>
    static bool Save(Table* table, qorvax::String* fileName, const char* writer = "WriteAll")
    {
        return BinaryTableIO::SaveToDataPath(
            fileName, BinaryTableIO::WriterCallback::Create(table, qorvax::ClassOf<Table>()->GetMethod(writer)));
    }
};
} // namespace Game
