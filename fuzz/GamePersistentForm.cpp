// A saved record's file over arbitrary bytes: the Base64 text is decoded and a reader callback
// reads records from the payload until it ends; either a managed exception or every record read.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/BinaryTableIO.h"

namespace
{
// Reads what a saved record of lists holds: a count, then that many (number, text, flag) entries.
class PersistentFormRecords : public qorvax::Object
{
public:
    qorvax::List<qorvax::String*>* texts;
    int64_t sum;

    void Read(qorvax::BinaryReader* reader)
    {
        const int32_t count = reader->ReadInt32();
        for (int32_t i = 0; i < count; ++i)
        {
            sum += reader->ReadInt32();
            texts->Add(reader->ReadString());
            sum += reader->ReadBoolean() ? 1 : 0;
            sum += reader->ReadSingle() > 0.0f ? 1 : 0;
        }
    }
    QORVAX_CLASS(PersistentFormRecords, qorvax::Object, "Fuzz.dll", "Fuzz", "PersistentFormRecords")
    {
        c.Field("texts", &PersistentFormRecords::texts);
        c.Method("Read", &PersistentFormRecords::Read);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!qorvax::IsInitialized())
        qorvax::Initialize("Fuzz");
    try
    {
        auto* records = qorvax::New<PersistentFormRecords>();
        records->texts = qorvax::New<qorvax::List<qorvax::String*>>();
        auto* callback = Game::BinaryTableIO::ReaderCallback::Create(
            records, qorvax::ClassOf<PersistentFormRecords>()->GetMethod("Read"));
        auto* file = qorvax::New<qorvax::MemoryStream>();
        file->ctor();
        file->WriteCore(data, size);
        file->set_Position(0);
        Game::BinaryTableIO::ReadPersistentForm(file, callback);
    }
    catch (const qorvax::ManagedException&)
    {
    }
    qorvax::SafePoint();
    return 0;
}
