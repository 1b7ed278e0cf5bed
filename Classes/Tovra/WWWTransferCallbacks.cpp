#include "Classes/Tovra/WWWTransferCallbacks.h"

#include "Runtime/Core/SlotCensus.h"

#include <atomic>

namespace
{
std::atomic<const WWWTransferCallbacks*> gCallbacks{nullptr};
}

void SetWWWTransferCallbacks(const WWWTransferCallbacks* callbacks)
{
    gCallbacks = callbacks;
}

const WWWTransferCallbacks* GetWWWTransferCallbacks()
{
    return gCallbacks.load();
}

void WWWTransferOnResponse(void* record, int status, uint32_t expectedLength, const char* headerText)
{
    if (const WWWTransferCallbacks* c = gCallbacks.load(); c && c->onResponse)
        c->onResponse(record, status, expectedLength, headerText);
}

void WWWTransferOnData(void* record, const uint8_t* bytes, uint32_t length, uint32_t expectedLength)
{
    if (const WWWTransferCallbacks* c = gCallbacks.load(); c && c->onData)
        c->onData(record, bytes, length, expectedLength);
}

void WWWTransferOnBodySent(void* record, int64_t totalWritten, int64_t totalExpected)
{
    if (const WWWTransferCallbacks* c = gCallbacks.load(); c && c->onBodySent)
        c->onBodySent(record, totalWritten, totalExpected);
}

void WWWTransferOnError(void* record, int code, const char* message)
{
    if (const WWWTransferCallbacks* c = gCallbacks.load(); c && c->onError)
        c->onError(record, code, message);
}

void WWWTransferOnFinished(void* record)
{
    if (const WWWTransferCallbacks* c = gCallbacks.load(); c && c->onFinished)
        c->onFinished(record);
}

// The slot census (Runtime/Core/SlotCensus.h).
static SlotCensus s_WWWTransferCallbacksCensus("SetWWWTransferCallbacks",
                                               [] { return gCallbacks != nullptr; });
