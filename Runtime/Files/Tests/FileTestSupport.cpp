#include "Runtime/Files/Tests/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileSystem.h"
#include "Kits/UIKit/Sandbox.h"

namespace
{
std::mutex gCaptureLock;
std::string gCaptured;

int CaptureConsole(int, const char* format, va_list args)
{
    char buffer[8192];
    vsnprintf(buffer, sizeof(buffer), format, args);
    std::lock_guard<std::mutex> lock(gCaptureLock);
    gCaptured += buffer;
    return 0;
}

// Every test of the file system runs against the process-wide file system object, with the
// application's folders in a sandbox of its own.
class FileSystemEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_Sandbox = new TempDirectory();
        uikit::SetSandboxHome(m_Sandbox->Path());
        CreateFileSystem();
    }
    void TearDown() override
    {
        DestroyFileSystem();
        delete m_Sandbox;
    }

private:
    TempDirectory* m_Sandbox = nullptr;
};

const ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new FileSystemEnvironment);
} // namespace

void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ConsoleCapture::ConsoleCapture()
{
    std::lock_guard<std::mutex> lock(gCaptureLock);
    gCaptured.clear();
    SetConsoleCallback(CaptureConsole);
}

ConsoleCapture::~ConsoleCapture()
{
    SetConsoleCallback(nullptr);
}

std::string ConsoleCapture::Text() const
{
    std::lock_guard<std::mutex> lock(gCaptureLock);
    return gCaptured;
}
