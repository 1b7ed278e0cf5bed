#include <gtest/gtest.h>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Settings/Tests/SettingsTransfer.h"

TEST(SettingsManagerClasses, EachRegistersUnderGlobalGameManagerWithAFactory)
{
    const struct
    {
        int classID;
        const char* name;
        void (*registerClass)();
    } classes[] = {
        {13, "InputManager", &InputManager::RegisterInClassRegistry},
        {78, "TagManager", &TagManager::RegisterInClassRegistry},
        {141, "BuildSettings", &BuildSettings::RegisterInClassRegistry},
        {47, "QualitySettings", &QualitySettings::RegisterInClassRegistry},
        {129, "PlayerSettings", &PlayerSettings::RegisterInClassRegistry},
        {30, "GraphicsSettings", &GraphicsSettings::RegisterInClassRegistry},
        {300, "RuntimeInitializeOnLoadManager", &RuntimeInitializeOnLoadManager::RegisterInClassRegistry},
    };
    for (const auto& c : classes)
        c.registerClass();
    for (const auto& c : classes)
    {
        SCOPED_TRACE(c.name);
        const ClassRecord* record = Object::FindClassRecord(c.classID);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->className, c.name);
        EXPECT_FALSE(record->isAbstract);
        EXPECT_EQ(Object::GetBaseClassID(c.classID), 6);
        EXPECT_EQ(Object::FindClassIDByName(c.name), c.classID);
        ASSERT_NE(record->factory, nullptr);
        Object* made = record->factory(kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetClassID(), c.classID);
        DeleteObjectWithLabel(made, kMemBaseObject);
    }
}

TEST(SettingsManagerClasses, SlotsAndVirtualOperations)
{
    TagManager tags(kMemBaseObject);
    InputManager input(kMemBaseObject);
    BuildSettings build(kMemBaseObject);
    EXPECT_EQ(tags.GetClassID(), 78);
    EXPECT_EQ(input.GetClassID(), 13);
    EXPECT_EQ(build.GetClassID(), 141);
    EXPECT_TRUE(tags.BooleanClassQuery());

    SetGlobalManagerSlot(kTagManager, &tags);
    SetGlobalManagerSlot(kInputManager, &input);
    SetGlobalManagerSlot(kBuildSettings, &build);
    EXPECT_EQ(GetTagManager(), &tags);
    EXPECT_EQ(GetInputManager(), &input);
    EXPECT_EQ(GetBuildSettings(), &build);
    EXPECT_EQ(GetBuildSettingsPtr(), &build);
    SetGlobalManagerSlot(kTagManager, nullptr);
    SetGlobalManagerSlot(kInputManager, nullptr);
    SetGlobalManagerSlot(kBuildSettings, nullptr);
    EXPECT_EQ(GetTagManager(), nullptr);

    // Reset and CheckConsistency through the object interface.
    Object& object = tags;
    object.Reset();
    EXPECT_EQ(tags.StringToTag("Player"), 6);
    input.SetKeyState(StringToKey("a"), true);
    static_cast<Object&>(input).CheckConsistency();
    EXPECT_FALSE(input.GetKey(StringToKey("a")));

    // The per-kind operation writes what the class's transfer writes.
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer;
    transfer.SetupWrite(writer);
    static_cast<Object&>(tags).TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    EXPECT_EQ(std::vector<UInt8>(buffer.begin(), buffer.end()), WriteStored(tags));
}
