#include <gtest/gtest.h>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/RuntimeInitializeOnLoadManager.h"

TEST(SettingsClassRecords, EachManagerRegistersUnderGlobalGameManagerWithAFactory)
{
    QualitySettings::RegisterInClassRegistry();
    PlayerSettings::RegisterInClassRegistry();
    GraphicsSettings::RegisterInClassRegistry();
    RuntimeInitializeOnLoadManager::RegisterInClassRegistry();
    struct Expected
    {
        int classID;
        const char* name;
    };
    for (const Expected& e :
         {Expected{47, "QualitySettings"}, Expected{129, "PlayerSettings"}, Expected{30, "GraphicsSettings"},
          Expected{300, "RuntimeInitializeOnLoadManager"}})
    {
        const ClassRecord* record = Object::FindClassRecord(e.classID);
        ASSERT_NE(record, nullptr) << e.name;
        EXPECT_STREQ(record->className, e.name);
        ASSERT_NE(record->base, nullptr);
        EXPECT_EQ(record->base->classID, 6);
        EXPECT_FALSE(record->isAbstract);
        ASSERT_NE(record->factory, nullptr);
        Object* made = record->factory(kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetClassID(), e.classID);
        DeleteObjectWithLabel(made, kMemBaseObject);
    }
}
