#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "Runtime/Threads/ScreenshotWriterThread.h"

namespace
{
struct WriteRecord
{
    std::string path;
    std::string contents;
    std::atomic<bool>* otherWriting;
    std::atomic<bool> overlapped{false};
};

std::atomic<bool> s_Writing{false};

void* SlowWrite(void* userData)
{
    WriteRecord* record = static_cast<WriteRecord*>(userData);
    if (s_Writing.exchange(true))
        record->overlapped = true;
    usleep(20000);
    FILE* file = fopen(record->path.c_str(), "wb");
    if (file != nullptr)
    {
        fwrite(record->contents.data(), 1, record->contents.size(), file);
        fclose(file);
    }
    s_Writing = false;
    return nullptr;
}

std::string ReadFile(const std::string& path)
{
    std::string contents;
    if (FILE* file = fopen(path.c_str(), "rb"))
    {
        char buffer[64];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
            contents.append(buffer, n);
        fclose(file);
    }
    return contents;
}
} // namespace

TEST(ScreenshotWriterThread, ConsecutiveWritesRunOneAfterTheOther)
{
    EngineThread& thread = GetScreenshotWriterThread();
    EXPECT_EQ(thread.GetName(), nullptr);
    EXPECT_EQ(thread.GetPriority(), EngineThread::kNormalPriority);

    char folder[] = "/tmp/screenshotXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    WriteRecord first{std::string(folder) + "/first.png", "first", &s_Writing};
    WriteRecord second{std::string(folder) + "/second.png", "second", &s_Writing};
    StartScreenshotWrite(SlowWrite, &first);
    StartScreenshotWrite(SlowWrite, &second); // waits for the first write
    EXPECT_EQ(ReadFile(first.path), "first");
    JoinScreenshotWriterThread(); // clean-up waits for the write in progress
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(ReadFile(second.path), "second");
    EXPECT_FALSE(first.overlapped.load() || second.overlapped.load());
    remove(first.path.c_str());
    remove(second.path.c_str());
    rmdir(folder);
}
