#include "Managed/Game/Data/DataFile.h"

#include "Managed/Game/Data/BinaryTableIO.h"

namespace Game
{
void DataFile::Save()
{
    SavedPart::Save();
    BinaryTableIO::SaveToPersistentData(
        fileName, BinaryTableIO::WriterCallback::Create(this, qorvax::ClassOf<DataFile>()->GetMethod("WriteTo")));
}

void DataFile::Load()
{
    SavedPart::Load();
    if (!BinaryTableIO::LoadFromPersistentData(
            fileName, BinaryTableIO::ReaderCallback::Create(this, qorvax::ClassOf<DataFile>()->GetMethod("ReadFrom"))))
        OnLoadFailed();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::DataFile);
