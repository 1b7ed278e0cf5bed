#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Runtime/AssetBundles/CacheInfoFiles.h"
#include "Runtime/Files/FileSystem.h"
#include "Kits/UIKit/Sandbox.h"
#include "Runtime/Support/CacheFolders.h"

// A sandbox home of its own per test, so every cache root starts missing.
class CacheSandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (GetFileSystemIfExists() == nullptr) CreateFileSystem();
        std::string pattern = (std::filesystem::temp_directory_path() / "tovra-cachemgr-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Home = pattern;
        m_SavedHome = uikit::NSHomeDirectory();
        uikit::SetSandboxHome(m_Home);
        m_Root = m_Home + "/Library/TovraCache";
    }
    void TearDown() override
    {
        uikit::SetSandboxHome(m_SavedHome);
        std::error_code error;
        std::filesystem::remove_all(m_Home, error);
    }

    static int32_t DaysAgo(int days) { return int32_t(::time(nullptr)) - days * 86400; }

    // An entry folder holding a data file of size bytes and, unless time is 0, its "__info".
    static std::string MakeEntry(const std::string& cacheFolder, const std::string& name, size_t size,
                                 int32_t time)
    {
        const std::string folder = cacheFolder + "/" + name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/__data", std::ios::binary) << std::string(size, 'x');
        if (time != 0)
        {
            EXPECT_NE(0u, WriteEntryInfoFile(folder, {"__data"}, time));
        }
        return folder;
    }

    static bool WaitUntilReady(const Cache& cache)
    {
        for (int i = 0; i < 1000 && !cache.IsReady(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return cache.IsReady();
    }

    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    std::string m_Home, m_Root, m_SavedHome;
};
