#pragma once
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/SystemHeap.h"

// Captures everything written to the console (log entries included) while alive.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        Lock lock(Mutex());
        Text().clear();
        Errors() = 0;
        Warnings() = 0;
        SetConsoleCallback(&ConsoleCapture::Callback);
    }
    ~ConsoleCapture() { SetConsoleCallback(nullptr); }

    std::string GetText() const
    {
        Lock lock(Mutex());
        return Text();
    }
    int GetErrorCount() const { return Errors(); }
    int GetWarningCount() const { return Warnings(); }
    int Count(const std::string& needle) const
    {
        const std::string text = GetText();
        int count = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }

private:
    typedef std::lock_guard<std::mutex> Lock;
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static int& Errors()
    {
        static int count;
        return count;
    }
    static int& Warnings()
    {
        static int count;
        return count;
    }
    static int Callback(int logType, const char* format, va_list args)
    {
        char buffer[65536];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        Lock lock(Mutex());
        Text() += buffer;
        if (logType == kLogTypeError)
            ++Errors();
        else if (logType == kLogTypeWarning)
            ++Warnings();
        return 0;
    }
};

// A system heap that tests can make refuse requests: all of them, or those of at least a size.
// Waits between allocation probes are recorded instead of slept.
struct TestHeap
{
    static std::atomic<bool>& FailAll()
    {
        static std::atomic<bool> value{false};
        return value;
    }
    static std::atomic<size_t>& RefuseFrom()
    {
        static std::atomic<size_t> value{SIZE_MAX};
        return value;
    }
    static std::vector<double>& Sleeps()
    {
        static std::vector<double> sleeps;
        return sleeps;
    }
    static bool Refuses(size_t size) { return FailAll().load() || size >= RefuseFrom().load(); }

    static void* Allocate(size_t size) { return Refuses(size) ? nullptr : GetDefaultSystemHeap().allocate(size); }
    static void* Reallocate(void* ptr, size_t size)
    {
        return Refuses(size) ? nullptr : GetDefaultSystemHeap().reallocate(ptr, size);
    }
    static void* AllocateAligned(size_t size, size_t alignment)
    {
        return Refuses(size) ? nullptr : GetDefaultSystemHeap().allocateAligned(size, alignment);
    }
    static void Sleep(double seconds) { Sleeps().push_back(seconds); }
};

// Installs the test heap for one scope.
class ScopedTestHeap
{
public:
    ScopedTestHeap()
    {
        TestHeap::FailAll() = false;
        TestHeap::RefuseFrom() = SIZE_MAX;
        TestHeap::Sleeps().clear();
        static const SystemHeapFunctions functions = {
            TestHeap::Allocate, TestHeap::Reallocate, GetDefaultSystemHeap().free, TestHeap::AllocateAligned,
            GetDefaultSystemHeap().blockSize, TestHeap::Sleep};
        static PlatformLayer layer = GetDefaultPlatformLayer();
        layer.heap = &functions;
        SetPlatformLayer(&layer);
    }
    ~ScopedTestHeap()
    {
        TestHeap::FailAll() = false;
        TestHeap::RefuseFrom() = SIZE_MAX;
        SetPlatformLayer(nullptr);
    }
    void FailAll(bool fail) { TestHeap::FailAll() = fail; }
    void RefuseFrom(size_t size) { TestHeap::RefuseFrom() = size; }
    const std::vector<double>& Sleeps() const { return TestHeap::Sleeps(); }
};

// Activates the label allocators on the main thread for one test and returns the registry to its
// pre-activation state afterwards, so other tests of the program see the fallback only.
class ActiveRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(GetAllocatorRegistry().IsActive());
        InitializeThreadAllocators();
        ASSERT_TRUE(GetAllocatorRegistry().IsActive());
    }
    void TearDown() override { CleanupThreadAllocators(); }

    AllocatorRegistry& registry = GetAllocatorRegistry();
};

inline void FillPattern(void* ptr, size_t size, unsigned seed)
{
    unsigned char* bytes = static_cast<unsigned char*>(ptr);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(seed * 31 + i * 7);
}

inline bool HasPattern(const void* ptr, size_t size, unsigned seed)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(ptr);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<unsigned char>(seed * 31 + i * 7))
            return false;
    return true;
}
