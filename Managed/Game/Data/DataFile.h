#pragma once
// A saved part kept as a binary payload in a named file of the persistent data folder, with no
// map and no version: Save hands WriteTo to BinaryTableIO, Load hands it ReadFrom and runs
// OnLoadFailed when the file is missing or unreadable. The three hooks do nothing here, so the
// file of a part that keeps them is the single byte 0 (an empty Base64 text).
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/SavedPart.h"

namespace Game
{
class DataFile : public SavedPart
{
public:
    qorvax::String* fileName;

    void ctor(qorvax::String* name)
    {
        SavedPart::ctor();
        fileName = name;
    }

    // A failed write is logged by BinaryTableIO and keeps the previous file.
    void Save() override;
    void Load() override;

    virtual void ReadFrom(qorvax::BinaryReader*) {}
    virtual void WriteTo(qorvax::BinaryWriter*) {}
    virtual void OnLoadFailed() {}

    QORVAX_CLASS(DataFile, SavedPart, "Game.dll", "Game", "DataFile")
    {
        c.Field("fileName", &DataFile::fileName);
        c.Constructor(&DataFile::ctor);
        c.VirtualMethod("Save", &DataFile::Save);
        c.VirtualMethod("Load", &DataFile::Load);
        c.VirtualMethod("ReadFrom", &DataFile::ReadFrom);
        c.VirtualMethod("WriteTo", &DataFile::WriteTo);
        c.VirtualMethod("OnLoadFailed", &DataFile::OnLoadFailed);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::DataFile);
