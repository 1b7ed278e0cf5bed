#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Support/HaloManager.h"
#include "Runtime/Support/HardwareInfoReporter.h"

namespace
{
Halo MakeHalo(int32_t handle, float seed)
{
    // Every field is set: the entry has no padding, so whole entries compare as bytes.
    Halo halo;
    halo.position = Vector3f(seed, seed, seed);
    halo.reserved[0] = 0xA0000000u + uint32_t(handle);
    halo.reserved[1] = 0xB0000000u + uint32_t(handle);
    halo.reserved[2] = 0xC0000000u + uint32_t(handle);
    halo.color = ColorRGBA32(1, 2, 3, 4);
    halo.size = seed;
    halo.handle = handle;
    halo.layers = 1;
    return halo;
}

bool SameBytes(const Halo& a, const Halo& b)
{
    return std::memcmp(&a, &b, sizeof(Halo)) == 0;
}
} // namespace

TEST(HaloManager, UpdateChangesOnlyTheEntryWithTheHandle)
{
    HaloManager manager;
    const Halo originals[3] = {MakeHalo(7, 1.0f), MakeHalo(9, 2.0f), MakeHalo(11, 3.0f)};
    for (const Halo& halo : originals)
        manager.GetHalos().push_back(halo);

    manager.UpdateHalo(9, Vector3f(5, 6, 7), ColorRGBA32(10, 20, 30, 40), 0.5f, 0xFFu);
    EXPECT_TRUE(SameBytes(manager.GetHalos()[0], originals[0]));
    EXPECT_TRUE(SameBytes(manager.GetHalos()[2], originals[2]));
    const Halo& updated = manager.GetHalos()[1];
    EXPECT_EQ(updated.position, Vector3f(5, 6, 7));
    EXPECT_EQ(updated.color.GetWord(), ColorRGBA32(10, 20, 30, 40).GetWord());
    EXPECT_EQ(updated.size, 0.5f);
    EXPECT_EQ(updated.layers, 0xFFu);
    EXPECT_EQ(updated.handle, 9);
    EXPECT_EQ(std::memcmp(updated.reserved, originals[1].reserved, sizeof(updated.reserved)), 0);

    // An unknown handle leaves every entry as it was.
    Halo before[3];
    std::memcpy(before, manager.GetHalos().data(), sizeof(before));
    manager.UpdateHalo(8, Vector3f(9, 9, 9), ColorRGBA32(9, 9, 9, 9), 9.0f, 9u);
    EXPECT_EQ(std::memcmp(before, manager.GetHalos().data(), sizeof(before)), 0);

    // With two entries of one handle, the first is updated.
    manager.GetHalos().push_back(MakeHalo(7, 4.0f));
    manager.UpdateHalo(7, Vector3f(1, 1, 1), ColorRGBA32(), 8.0f, 2u);
    EXPECT_EQ(manager.GetHalos()[0].size, 8.0f);
    EXPECT_EQ(manager.GetHalos()[3].size, 4.0f);
}

TEST(HaloManager, GlobalIsWhatTheRenderingCoreInstalls)
{
    EXPECT_EQ(GetHaloManager(), nullptr);
    HaloManager manager;
    SetHaloManager(&manager);
    EXPECT_EQ(GetHaloManager(), &manager);
    SetHaloManager(nullptr);
}

TEST(HardwareInfoReporter, StartsEmptyAndKeepsTheFirstIdentifier)
{
    HardwareInfoReporter& reporter = GetHardwareInfoReporter();
    EXPECT_TRUE(reporter.GetAdvertisingIdentifier().empty());
    EXPECT_EQ(reporter.GetAdvertisingTrackingEnabled(), 0);
    EXPECT_EQ(reporter.HardwareReportRequest(), nullptr);
    EXPECT_EQ(reporter.UpdateReportRequest(), nullptr);

    reporter.OnAdsIdReceived("first", true, "no network");
    EXPECT_TRUE(reporter.GetAdvertisingIdentifier().empty());
    reporter.OnAdsIdReceived("first", true, "");
    reporter.OnAdsIdReceived("second", false, nullptr);
    EXPECT_EQ(reporter.GetAdvertisingIdentifier(), "first");
    EXPECT_EQ(reporter.GetAdvertisingTrackingEnabled(), 0);
}
