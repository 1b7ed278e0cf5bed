#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"

void WriteDataBlock(StreamRingBuffer& stream, const void* data, size_t size, bool byPointer, bool recording)
{
    if (byPointer)
        WriteCommandField(stream, data);
    else if (size > stream.GetMaxChunkSize() && !recording)
        stream.WriteStreamingData(data, size, kGfxCommandFieldAlignment, kGfxCommandStreamPieceSize);
    else
    {
        stream.SubmitWriteData();
        WriteCommandBytes(stream, data, size);
    }
    stream.SubmitWriteData();
}
