#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/EngineIdentity.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/ObjectModelEnvironment.h"

namespace
{
const char kCouldNotLoad[] = " could not be loaded from the resource file!";

class BuiltinResourceManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassRegistry();
        CreateFileSystem();
        InitPathNamePersistentManager();
    }
    void TearDown() override
    {
        m_Manager.DestroyAllResources();
        CleanupPersistentManager();
    }
    int FileInstanceID(int64_t localIdentifier)
    {
        return GetPersistentManager().GetInstanceIDInFile("Library/tovra default resources", localIdentifier);
    }

    BuiltinResourceManager m_Manager;
};
} // namespace

TEST_F(BuiltinResourceManagerTest, ExistsFromStartUpWithAnEmptyTable)
{
    ASSERT_NE(GetBuiltinResourceManagerPtr(), nullptr);
    EXPECT_FALSE(m_Manager.GetAllowAll());
    EXPECT_TRUE(m_Manager.GetResources().empty());
}

TEST_F(BuiltinResourceManagerTest, InitializationRegistersEveryRowUnderItsFileIdentifier)
{
    m_Manager.InitializeResources();
    EXPECT_TRUE(m_Manager.GetAllowAll());
    EXPECT_EQ(m_Manager.GetResourceFile(), "Library/tovra default resources");
    const std::vector<BuiltinResourceRecord>& records = m_Manager.GetResources();
    ASSERT_EQ(records.size(),
              63u); // 15 shaders, 28 textures, 2 materials, 1 font, 13 meshes, 4 script assets
    std::set<int> instanceIDs;
    for (size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ(records[i].instanceID, FileInstanceID(records[i].localIdentifier)) << records[i].name;
        EXPECT_GT(records[i].instanceID, 0);
        instanceIDs.insert(records[i].instanceID);
        if (i > 0)
        {
            const int order = std::strcmp(records[i - 1].name, records[i].name);
            EXPECT_TRUE(order < 0 || (order == 0 && records[i - 1].classID < records[i].classID))
                << records[i].name;
        }
    }
    EXPECT_EQ(instanceIDs.size(), records.size());

    // Registering again (a second graphics start-up) does not duplicate the table.
    m_Manager.InitializeResources();
    EXPECT_EQ(m_Manager.GetResources().size(), 63u);
}

TEST_F(BuiltinResourceManagerTest, LookupsNeedTheExactNameAndTheRegisteredClass)
{
    m_Manager.InitializeResources();
    struct Case
    {
        const char* name;
        int classID;
        int64_t localIdentifier; // 0: not found
    };
    const Case cases[] = {
        {"Arial.ttf", 128, 10102},
        {"Arial.ttf", 21, 10100},
        {"Arial.ttf", 28, 10103},
        {"Arial.ttf", 43, 0},
        {"Soft.psd", 28, 10001},
        {"Soft.psd", 27, 0}, // Texture, the base class of Texture2D: not the registered class
        {"Cube.fbx", 43, 10202},
        {"cube.fbx", 43, 0},
        {"New-Sphere.fbx", 43, 10207},
        {"pyramid.fbx", 43, 10213},
        {"GameSkin/slidert humb hover.png", 28, 11012},
        {"GameSkin/slider thumb hover.png", 28, 0},
        {"GameSkin/textfield hover.png", 28, 11026},
        {"GameSkin/GameSkin.guiskin", 114, 11000},
        {"GUISkin", 115, 12001},
        {"DeveloperConsole", 115, 11998},
        {"Internal-ErrorShader.shader", 48, 17},
        {"Sprites-Default.shader", 48, 10753},
        {"Sprites-Default.mat", 21, 10754},
        {"Font.mat", 21, 0},
        {"Internal-ErrorShader.shader ", 48, 0},
        {"", 48, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Manager.GetResourceInstanceID(c.classID, c.name),
                  c.localIdentifier == 0 ? 0 : FileInstanceID(c.localIdentifier))
            << '"' << c.name << "\" as " << c.classID;
}

TEST_F(BuiltinResourceManagerTest, GetResourceGivesTheObjectOnlyWhenItsClassFits)
{
    m_Manager.InitializeResources();
    // Objects the file would give, made here under their registered instance IDs.
    const int gameObjectID = m_Manager.RegisterResource(90001, "Test-GameObject", 1);
    const int wrongClassID = m_Manager.RegisterResource(90002, "Test-Transform", 4);
    m_Manager.SortResources();
    Object* gameObject = Object::Produce(1, gameObjectID, kMemBaseObject, kCreateObjectDefault);
    Object* notATransform = Object::Produce(1, wrongClassID, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(gameObject, nullptr);

    LogCapture log;
    EXPECT_EQ(m_Manager.GetResource(1, "Test-GameObject"), gameObject);
    EXPECT_EQ(log.Total(), 0u);
    EXPECT_EQ(m_Manager.GetResource(4, "Test-Transform"), nullptr); // the file's object is of another class
    EXPECT_EQ(log.Count(std::string("The resource Test-Transform") + kCouldNotLoad), 1);
    EXPECT_EQ(m_Manager.GetResource(43, "Arial.ttf"), nullptr);
    EXPECT_EQ(log.Count(std::string("The resource Arial.ttf") + kCouldNotLoad), 1);
    EXPECT_EQ(m_Manager.GetResource(21, "Font.mat"), nullptr);
    EXPECT_EQ(log.Count(std::string("The resource Font.mat") + kCouldNotLoad), 1);

    // Destroying takes the loaded objects with it and empties the table.
    m_Manager.DestroyAllResources();
    EXPECT_EQ(FindInstanceIDInMap(gameObjectID), nullptr);
    EXPECT_EQ(FindInstanceIDInMap(notATransform == nullptr ? 0 : wrongClassID), nullptr);
    EXPECT_TRUE(m_Manager.GetResources().empty());
}

TEST_F(BuiltinResourceManagerTest, BeforeInitializationOnlySixNamesMayBeAskedFor)
{
    LogCapture log;
    EXPECT_EQ(m_Manager.GetResource(48, "Internal-ErrorShader.shader"), nullptr);
    EXPECT_EQ(log.Total(), 0u); // silently
    for (const char* name : {"Internal-Halo.shader", "Internal-GUITexture.shader", "Soft.psd",
                             "UI/UI-Default.shader", "UI/UI-DefaultFont.shader", "Normal-Diffuse.shader"})
    {
        EXPECT_EQ(m_Manager.GetResource(48, name), nullptr);
        EXPECT_EQ(log.Count(std::string("The resource ") + name + kCouldNotLoad), 1) << name;
    }
}

TEST(EngineIdentity, VersionPlatformAndLanguageCodes)
{
    EXPECT_STREQ(GetEngineVersion(), "5.3.5f1");
    EXPECT_STREQ(GetFullEngineVersion(), "5.3.5f1 (960ebf59018a)");
    EXPECT_EQ(GetRuntimePlatform(), 8);

    const char* const expected[40] = {"af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl",
                                      "en", "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is",
                                      "id", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro",
                                      "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi"};
    for (int i = 0; i < 40; ++i)
        EXPECT_STREQ(GetSystemLanguageCode(i), expected[i]) << i;
    for (int index : {40, 41, 42, 43, 1000, -1})
        EXPECT_STREQ(GetSystemLanguageCode(index), "") << index;
}
