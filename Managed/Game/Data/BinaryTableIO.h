#pragma once
// Where the game's binary tables and saved records live and how their bytes are wrapped. A caller
// hands a reader or writer callback that reads or writes its own fields; this decides the place
// (a built-in text asset, a file of the tools output folder, a file of the persistent data folder),
// the wrapping (raw bytes, or one Base64 text for saved records) and what a failure does.
//
// Files are written beside their target and moved over it, so a save that fails keeps the old
// file whole. Tables are never written into the bundle: what the game writes back goes into the
// tools output folder that the TOVRA_TOOLS_OUTPUT setting names.
#include <functional>

#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class BinaryTableIO : public qorvax::Object
{
public:
    // A chain of methods, each taking the binary reader positioned at the payload's first byte;
    // invoked in the order they were joined, all with the same reader.
    class ReaderCallback : public qorvax::MulticastDelegate
    {
    public:
        void Invoke(qorvax::BinaryReader* reader);
        // ArgumentException for an instance method without a target.
        static ReaderCallback* Create(qorvax::Object* target, const qorvax::Method* method);
        QORVAX_CLASS(ReaderCallback, qorvax::MulticastDelegate, "Game.dll", "Game", "ReaderCallback")
        {
            c.DeclaringType(qorvax::type<BinaryTableIO>);
            c.Method("Invoke", &ReaderCallback::Invoke);
        }
    };
    // The same shape, taking a binary writer positioned at an empty payload.
    class WriterCallback : public qorvax::MulticastDelegate
    {
    public:
        void Invoke(qorvax::BinaryWriter* writer);
        static WriterCallback* Create(qorvax::Object* target, const qorvax::Method* method);
        QORVAX_CLASS(WriterCallback, qorvax::MulticastDelegate, "Game.dll", "Game", "WriterCallback")
        {
            c.DeclaringType(qorvax::type<BinaryTableIO>);
            c.Method("Invoke", &WriterCallback::Invoke);
        }
    };

    // True when the callback ran, also when a failure inside it was caught (then logged; what it
    // read before stays read); false for an empty name or a missing asset.
    static bool LoadFromResources(qorvax::String* name, ReaderCallback* callback);
    // Writes the payload as it stands into the tools output folder. False (nothing touched) without
    // a callback, for a name that is no plain file name, and without the folder; a failure while
    // writing reaches the caller, with the old file kept.
    static bool SaveToDataPath(qorvax::String* name, WriterCallback* callback);
    // True when the whole load succeeded; false for a missing file (the callback does not run) and
    // for a caught failure (logged; what the callback read before stays read).
    static bool LoadFromPersistentData(qorvax::String* name, ReaderCallback* callback);
    // True when the file was written; false without a callback or on a caught (logged) failure,
    // which leaves the old file as it was.
    static bool SaveToPersistentData(qorvax::String* name, WriterCallback* callback);

    // The persistent form: one text value (7-bit length, UTF-8) holding the payload's Base64.
    // Reading raises on damaged input; the callback then has read what came before.
    static void ReadPersistentForm(qorvax::Stream* input, ReaderCallback* callback);
    static void WritePersistentForm(qorvax::Stream* output, qorvax::Array<uint8_t>* payload);
    // The payload a writer callback produces.
    static qorvax::Array<uint8_t>* RunWriter(WriterCallback* callback);

    // The file a name stands for in each folder; null (after a logged error) for a name that is
    // no plain file name (empty, holding a separator or ".."), and for the tools output folder
    // while the setting names none.
    static qorvax::String* PersistentFilePath(qorvax::String* name);
    static qorvax::String* DataFilePath(qorvax::String* name);
    static qorvax::String* ToolsOutputFolder();
    static bool IsPlainFileName(qorvax::String* name);
    // IsPlainFileName, with a logged error for a name it refuses.
    static bool AcceptFileName(qorvax::String* name);

    // Writes through `write` into a file beside `path`, then puts it in place of `path` (moved
    // over an old file in one rename). On a failure the new file is removed and the failure
    // passes on; the old file is untouched.
    static void WriteReplacing(qorvax::String* path, const std::function<void(qorvax::Stream*)>& write);

    QORVAX_CLASS(BinaryTableIO, qorvax::Object, "Game.dll", "Game", "BinaryTableIO")
    {
        c.Sealed();
        c.Method("LoadFromResources", &BinaryTableIO::LoadFromResources);
        c.Method("SaveToDataPath", &BinaryTableIO::SaveToDataPath);
        c.Method("LoadFromPersistentData", &BinaryTableIO::LoadFromPersistentData);
        c.Method("SaveToPersistentData", &BinaryTableIO::SaveToPersistentData);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::BinaryTableIO::ReaderCallback);
QORVAX_DESCRIBED_IN_SOURCE(Game::BinaryTableIO::WriterCallback);
QORVAX_DESCRIBED_IN_SOURCE(Game::BinaryTableIO);
