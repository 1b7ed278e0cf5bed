#pragma once
// Requests over the scripted transport, with what archive downloads need: the class registry, the
// file system (their bundles convert into "mem:/" folders) and a sandbox home whose bundle cache
// starts empty.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Kits/UIKit/Sandbox.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"
#include "Runtime/WebRequest/Tests/RawBundleFixture.h"
#include "Runtime/WebRequest/Tests/ScriptedWWW.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebRequest/WWWArchiveStream.h"

namespace webrequest_tests
{
typedef std::vector<uint8_t> Bytes;

inline Bytes Slice(const Bytes& bytes, size_t from, size_t to)
{
    return Bytes(bytes.begin() + long(from), bytes.begin() + long(std::min(to, bytes.size())));
}

class WebRequestTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        if (GetFileSystemIfExists() == nullptr) CreateFileSystem();
        m_SavedHome = uikit::NSHomeDirectory();
        uikit::SetSandboxHome(m_Home.Path());
        DestroyCachingManager();
        m_LiveBefore = LiveScriptedRequests().load();
        ASSERT_TRUE(WWWArchiveStreamRegistry::IsInitialized());
    }
    void TearDown() override
    {
        EXPECT_EQ(m_LiveBefore, LiveScriptedRequests().load()) << "a request was left alive";
        EXPECT_EQ(0, WWWArchiveStreamRegistry::GetListedCount());
        DestroyCachingManager();
        uikit::SetSandboxHome(m_SavedHome);
    }

    // A request over the scripted transport.
    ScriptedWWW& Request(const char* url = "http://127.0.0.1/bundle", const WWWHeaders& headers = {})
    {
        WWW* request = CreateWWW(url, nullptr, -1, headers);
        EXPECT_EQ(request, ScriptedTransport::Last());
        return *ScriptedTransport::Last();
    }

    ScriptedTransport m_Transport;
    TempDirectory m_Home{"tovra-www"};
    std::string m_SavedHome;
    int m_LiveBefore = 0;
};
} // namespace webrequest_tests
