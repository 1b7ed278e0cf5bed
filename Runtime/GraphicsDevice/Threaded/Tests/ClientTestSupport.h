#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GraphicsDevice/GfxDeviceCreation.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Memory/MemoryManager.h"

// A threaded client whose worker thread executes on a recording device (the device given, or a
// plain recording one).
class RecordingWorkerClient : public ::testing::Test
{
protected:
    void SetUp() override { Start(NewObjectWithLabel<RecordingGfxDevice>(kMemGfxDevice)); }
    void TearDown() override { DeleteObjectWithLabel(m_Client, kMemGfxDevice); }
    void Start(RecordingGfxDevice* device)
    {
        m_Client = NewObjectWithLabel<GfxDeviceClient>(kMemGfxDevice, true, kGfxCreateThreaded);
        m_Device = device;
        ASSERT_TRUE(m_Client->StartWorker(m_Device));
    }

    // Everything recorded so far has run on the worker once this returns.
    std::vector<std::string> CallsAfterFinish()
    {
        m_Client->FinishRendering();
        return m_Device->GetCalls();
    }
    size_t Count(const std::string& call)
    {
        m_Client->FinishRendering();
        return m_Device->CountCalls(call);
    }

    GfxDeviceClient* m_Client = nullptr;
    RecordingGfxDevice* m_Device = nullptr;
};

// The commands of a threaded client without worker, read back from its main stream.
struct UnreadStream
{
    UnreadStream() : client(true, kGfxCreateThreaded | kGfxCreateClientOnly) {}
    int32_t NextCommand()
    {
        client.GetCurrentStream()->SubmitWriteData();
        int32_t command = 0;
        ReadCommandField(*client.GetCurrentStream(), command);
        return command;
    }
    template <class T> T Next()
    {
        T value{};
        ReadCommandField(*client.GetCurrentStream(), value);
        return value;
    }
    GfxDeviceClient client;
};
