#pragma once
#include <cstdint>

// The engine's web-request record hears of its connection through these five calls, all made on
// the connection's thread. The engine's iOS request (`iPhoneWWW`) fills the slot; while it is
// empty the calls do nothing.
struct WWWTransferCallbacks
{
    void (*onResponse)(void* record, int status, uint32_t expectedLength, const char* headerText);
    void (*onData)(void* record, const uint8_t* bytes, uint32_t length, uint32_t expectedLength);
    void (*onBodySent)(void* record, int64_t totalWritten, int64_t totalExpected);
    void (*onError)(void* record, int code, const char* message);
    void (*onFinished)(void* record);
};

void SetWWWTransferCallbacks(const WWWTransferCallbacks* callbacks);
const WWWTransferCallbacks* GetWWWTransferCallbacks();

void WWWTransferOnResponse(void* record, int status, uint32_t expectedLength, const char* headerText);
void WWWTransferOnData(void* record, const uint8_t* bytes, uint32_t length, uint32_t expectedLength);
void WWWTransferOnBodySent(void* record, int64_t totalWritten, int64_t totalExpected);
void WWWTransferOnError(void* record, int code, const char* message);
void WWWTransferOnFinished(void* record);
