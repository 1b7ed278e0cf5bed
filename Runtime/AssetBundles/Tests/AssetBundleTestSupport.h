#pragma once
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"

// Collects the text of every console line while it lives.
class BundleLog
{
public:
    BundleLog()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Text().clear();
        SetConsoleCallback(&BundleLog::Capture);
    }
    ~BundleLog() { SetConsoleCallback(nullptr); }
    bool Contains(const std::string& text) const { return Get().find(text) != std::string::npos; }
    std::string Get() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Text();
    }

private:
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
    static int Capture(int, const char* format, va_list args)
    {
        char line[4096];
        std::vsnprintf(line, sizeof(line), format, args);
        std::lock_guard<std::mutex> lock(Mutex());
        Text() += line;
        Text() += "\n";
        return 0;
    }
};

// Class registry, file system and a fresh persistent manager; bundles made by the test are
// destroyed at the end unless the test destroyed them itself.
class AssetBundleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        if (GetFileSystemIfExists() == nullptr) CreateFileSystem();
        InitPathNamePersistentManager();
    }
    void TearDown() override
    {
        for (int instanceID : m_Bundles)
        {
            Object* object = FindInstanceIDInMap(instanceID);
            AssetBundle* bundle = dynamic_cast<AssetBundle*>(object);
            if (bundle != nullptr && bundle->GetArchive() != nullptr)
                UnloadAssetBundle(*bundle, true);
            else if (object != nullptr)
                Object::DeleteObjectNow(object);
        }
        CleanupPersistentManager();
    }

    AssetBundle* NewBundle(const char* name = "")
    {
        AssetBundle* bundle = static_cast<AssetBundle*>(
            Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        bundle->m_AssetBundleName.AssignText(name);
        Track(bundle->GetInstanceID());
        return bundle;
    }
    void Track(int instanceID) { m_Bundles.push_back(instanceID); }

    std::vector<int> m_Bundles;
};
