#include <gtest/gtest.h>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Settings/Tests/SettingsTransfer.h"

TEST(SettingsManagerClasses, RegisteredAsGlobalGameManagers)
{
    InputManager::RegisterInClassRegistry();
    TagManager::RegisterInClassRegistry();
    BuildSettings::RegisterInClassRegistry();
    const struct
    {
        int classID;
        const char* name;
    } classes[] = {{13, "InputManager"}, {78, "TagManager"}, {141, "BuildSettings"}};
    for (const auto& c : classes)
    {
        const ClassRecord* record = Object::FindClassRecord(c.classID);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_STREQ(record->className, c.name);
        EXPECT_FALSE(record->isAbstract);
        EXPECT_NE(record->factory, nullptr);
        EXPECT_EQ(Object::GetBaseClassID(c.classID), 6);
        EXPECT_EQ(Object::FindClassIDByName(c.name), c.classID);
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
