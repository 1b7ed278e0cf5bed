#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Runtime/Core/ApplicationFolders.h"
#include "Runtime/Core/Guid.h"

TEST(GuidText, NibblesRunFromTheLeastSignificantOfEachWord)
{
    GUID one;
    one.data[0] = 1;
    EXPECT_EQ(GUIDToString(one), "1" + std::string(31, '0'));

    GUID guid;
    guid.data[0] = 0x12345678;
    guid.data[3] = 0xABCDEF00;
    const std::string text = GUIDToString(guid);
    EXPECT_EQ(text.substr(0, 8), "87654321");
    EXPECT_EQ(text.substr(24, 8), "00fedcba");
    EXPECT_EQ(text.size(), 32u);
    EXPECT_EQ(GUIDToString(GUID()), std::string(32, '0'));
}

namespace
{
uint8_t s_NextByte;
void CountingUUID(uint8_t bytes[16])
{
    for (int i = 0; i < 16; ++i)
        bytes[i] = s_NextByte++;
}
} // namespace

TEST(GuidText, RandomIdentifierTakesBytesAsLittleEndianWords)
{
    ApplicationFolderServices services = *GetDefaultPlatformLayer().folders;
    services.CreateUUIDBytes = CountingUUID;
    PlatformLayer layer = GetDefaultPlatformLayer();
    layer.folders = &services;
    SetPlatformLayer(&layer);
    s_NextByte = 0;
    const GUID guid = CreateRandomGUID();
    SetPlatformLayer(nullptr);
    EXPECT_EQ(guid.data[0], 0x03020100u);
    EXPECT_EQ(guid.data[3], 0x0F0E0D0Cu);
}

TEST(GuidText, SystemIdentifiersDifferAndAreVersionFour)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        const GUID guid = CreateRandomGUID();
        EXPECT_TRUE(guid.IsValid());
        EXPECT_EQ((guid.data[1] >> 20) & 0xF, 4u) << "version nibble of byte 6";
        seen.insert(GUIDToString(guid));
    }
    EXPECT_EQ(seen.size(), 64u);
}
