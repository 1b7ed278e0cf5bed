#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/UploadHandler.h"

namespace
{
const uint8_t kTenBytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

UploadHandlerRaw* NewUpload(const void* source, uint32_t length)
{
    return NewObjectWithLabel<UploadHandlerRaw>(kMemWebRequest, source, length);
}
} // namespace

TEST(UploadHandlerRaw, WithoutDataTheFirstReadIsMinusOne)
{
    struct Case
    {
        const void* source;
        uint32_t length;
    };
    for (const Case& c : {Case{nullptr, 0}, Case{kTenBytes, 0}, Case{nullptr, 10}})
    {
        UploadHandlerRaw* upload = NewUpload(c.source, c.length);
        uint8_t out[4];
        EXPECT_EQ(-1, upload->Read(out, 1, 4));
        EXPECT_EQ(nullptr, upload->GetData());
        EXPECT_EQ(0u, upload->GetRemainingSize());
        EXPECT_EQ(1.0f, upload->GetProgress());
        upload->Release();
    }
}

TEST(UploadHandlerRaw, ReadsCopyUpToTheEndThenZero)
{
    UploadHandlerRaw* upload = NewUpload(kTenBytes, 10);
    EXPECT_NE(kTenBytes, upload->GetData()) << "the body is a copy";
    uint8_t out[16] = {};
    EXPECT_EQ(10, upload->Read(out, 1, 16));
    EXPECT_EQ(0, std::memcmp(out, kTenBytes, 10));
    EXPECT_EQ(0, upload->Read(out, 1, 16));
    EXPECT_EQ(1.0f, upload->GetProgress());

    upload->Rewind();
    EXPECT_EQ(8, upload->Read(out, 2, 4));
    EXPECT_EQ(8u, upload->GetReadPosition());
    EXPECT_EQ(0.8f, upload->GetProgress());
    // Size 1 x count 4 at 8 of 10.
    EXPECT_EQ(2, upload->Read(out, 1, 4));
    EXPECT_EQ(0, std::memcmp(out, kTenBytes + 8, 2));
    EXPECT_EQ(0u, upload->GetRemainingSize());

    // A size x count past 32 bits reads what remains.
    upload->Rewind();
    EXPECT_EQ(10, upload->Read(out, 0x10000u, 0x10000u));
    upload->Release();
}

TEST(DownloadHandlerBuffer, ProgressFollowsCapacityAndDone)
{
    DownloadHandlerBuffer* download = NewObjectWithLabel<DownloadHandlerBuffer>(kMemWebRequest);
    EXPECT_EQ(0.5f, download->GetProgress()) << "capacity 0, not done";
    download->OnContentLength(100);
    EXPECT_EQ(100u, download->GetExpectedLength());
    EXPECT_EQ(0.0f, download->GetProgress());
    const std::vector<uint8_t> block(25, 7);
    EXPECT_EQ(25u, download->ReceiveData(block.data(), 25));
    EXPECT_EQ(25u, download->GetReceivedSize());
    EXPECT_EQ(0.25f, download->GetProgress());
    download->OnContentLength(10);
    EXPECT_EQ(100u, download->GetExpectedLength()) << "capacity never shrinks";
    EXPECT_FALSE(download->IsDone());
    download->OnComplete();
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ(1.0f, download->GetProgress());
    EXPECT_EQ(7, download->GetData()[24]);
    download->Release();

    DownloadHandlerBuffer* empty = NewObjectWithLabel<DownloadHandlerBuffer>(kMemWebRequest);
    empty->OnComplete();
    EXPECT_EQ(1.0f, empty->GetProgress());
    empty->Release();
}

TEST(DownloadHandlerBuffer, AnAnnouncedLengthReservesAtMostTheLimit)
{
    DownloadHandlerBuffer* download = NewObjectWithLabel<DownloadHandlerBuffer>(kMemWebRequest);
    download->OnContentLength(0xFFFFFFF0u);
    EXPECT_EQ(DownloadHandlerBuffer::kMaxReservedLength, download->GetExpectedLength());
    const uint8_t byte = 1;
    EXPECT_EQ(1u, download->ReceiveData(&byte, 1));
    EXPECT_EQ(0u, download->ReceiveData(&byte, 0));
    download->Release();
}

// The body's bound is the setting when the buffer is made: a block that would pass it is not taken
// at all, and the bytes before it stay as they were.
TEST(DownloadHandlerBuffer, ABlockPastTheBodyLimitIsRefusedWhole)
{
    EXPECT_EQ(256u << 20, GetDownloadBodyLimit());
    SetDownloadBodyLimit(16);
    DownloadHandlerBuffer* download = NewObjectWithLabel<DownloadHandlerBuffer>(kMemWebRequest);
    SetDownloadBodyLimit(0);
    EXPECT_EQ(256u << 20, GetDownloadBodyLimit());
    EXPECT_EQ(16u, download->GetBodyLimit());

    download->OnContentLength(1000);
    EXPECT_EQ(16u, download->GetExpectedLength()) << "nothing is reserved past the limit";
    struct Step
    {
        uint32_t length, taken, held;
    };
    for (const Step& step : {Step{10, 10, 10}, Step{7, 0, 10}, Step{6, 6, 16}, Step{1, 0, 16}})
    {
        SCOPED_TRACE(step.length);
        EXPECT_EQ(step.taken, download->ReceiveData(kTenBytes, step.length));
        EXPECT_EQ(step.held, download->GetReceivedSize());
    }
    EXPECT_EQ(0, std::memcmp(download->GetData() + 10, kTenBytes, 6));
    download->Release();

    // More than a byte array can hold is held to that.
    SetDownloadBodyLimit(0xFFFFFFFFu);
    EXPECT_EQ(0x7FFFFFFFu, GetDownloadBodyLimit());
    SetDownloadBodyLimit(0);
}

TEST(WebRequestHandlers, TheLastReleaseDestroys)
{
    UploadHandlerRaw* upload = NewUpload(kTenBytes, 10);
    upload->Retain();
    EXPECT_EQ(2, upload->GetReferenceCount());
    upload->Release();
    EXPECT_EQ(1, upload->GetReferenceCount());
    upload->Release(); // AddressSanitizer reports a leak or a double free otherwise
    DownloadHandlerBuffer* download = NewObjectWithLabel<DownloadHandlerBuffer>(kMemWebRequest);
    download->Retain();
    download->Release();
    EXPECT_EQ(1, download->GetReferenceCount());
    download->Release();
}

TEST(StatusHelper, RedirectsBodiesAndErrors)
{
    struct Case
    {
        int code;
        bool redirect, body, error;
    };
    const Case cases[] = {
        {0, false, true, false},    {100, false, false, false}, {101, false, false, false},
        {200, false, true, false},  {299, false, true, false},  {300, true, false, false},
        {302, true, false, false},  {304, false, true, false},  {306, false, true, false},
        {307, true, false, false},  {308, false, true, false},  {399, false, true, false},
        {400, false, true, true},   {404, false, true, true},   {500, false, true, true},
    };
    for (const Case& c : cases)
    {
        StatusHelper status;
        EXPECT_EQ(0, status.GetStatusCode());
        status.SetStatusCode(c.code);
        EXPECT_EQ(c.code, status.GetStatusCode());
        EXPECT_EQ(c.redirect, status.IsRedirect()) << c.code;
        EXPECT_EQ(c.body, status.HasBody()) << c.code;
        EXPECT_EQ(c.error, status.IsError()) << c.code;
    }
}
