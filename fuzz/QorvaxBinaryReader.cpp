// Compiled on its own: its global using-directive would change name lookup in the files batched after it.
// BinaryReader over arbitrary bytes: the first byte picks each read; damaged lengths must end in a
// managed exception, never a crash or an unbounded allocation.
#include "Kits/Qorvax/IO.h"

using namespace qorvax;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!IsInitialized())
        Initialize("Fuzz");
    try
    {
        Array<uint8_t>* bytes = NewArray<uint8_t>(static_cast<intptr_t>(size));
        std::copy(data, data + size, bytes->begin());
        auto* stream = New<MemoryStream>();
        stream->ctorWithBuffer(bytes);
        auto* reader = New<BinaryReader>(static_cast<Stream*>(stream));
        for (int step = 0; step < 64; ++step)
        {
            switch (reader->ReadByte() % 6)
            {
            case 0:
                reader->ReadString();
                break;
            case 1:
                reader->ReadInt32();
                break;
            case 2:
                reader->ReadDouble();
                break;
            case 3:
                reader->ReadBytes(reader->ReadInt32());
                break;
            case 4:
                reader->Read7BitEncodedInt();
                break;
            default:
                reader->ReadInt64();
                break;
            }
        }
    }
    catch (const ManagedException&)
    {
    }
    SafePoint();
    return 0;
}
