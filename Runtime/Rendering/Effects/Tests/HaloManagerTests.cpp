// The halo manager's slots: handles, updates and removal.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Rendering/Effects/HaloManager.h"

namespace
{
HaloSlot MakeHalo(int32_t handle, float seed)
{
    // Every field is set: the entry has no padding, so whole entries compare as bytes.
    HaloSlot halo;
    halo.position = Vector3f(seed, seed, seed);
    halo.cameraSpacePosition = Vector3f(float(handle), -1.0f, -2.0f);
    halo.color = ColorRGBA32(1, 2, 3, 4);
    halo.size = seed;
    halo.handle = handle;
    halo.layerMask = 1;
    return halo;
}

bool SameBytes(const HaloSlot& a, const HaloSlot& b)
{
    return std::memcmp(&a, &b, sizeof(HaloSlot)) == 0;
}
} // namespace

TEST(HaloManager, UpdateChangesOnlyTheEntryWithTheHandle)
{
    HaloManager manager;
    const HaloSlot originals[3] = {MakeHalo(7, 1.0f), MakeHalo(9, 2.0f), MakeHalo(11, 3.0f)};
    for (const HaloSlot& halo : originals)
        manager.GetHalos().push_back(halo);

    manager.UpdateHalo(9, Vector3f(5, 6, 7), ColorRGBA32(10, 20, 30, 40), 0.5f, 0xFFu);
    EXPECT_TRUE(SameBytes(manager.GetHalos()[0], originals[0]));
    EXPECT_TRUE(SameBytes(manager.GetHalos()[2], originals[2]));
    const HaloSlot& updated = manager.GetHalos()[1];
    EXPECT_EQ(updated.position, Vector3f(5, 6, 7));
    EXPECT_EQ(updated.color.GetWord(), ColorRGBA32(10, 20, 30, 40).GetWord());
    EXPECT_EQ(updated.size, 0.5f);
    EXPECT_EQ(updated.layerMask, 0xFFu);
    EXPECT_EQ(updated.handle, 9);
    EXPECT_EQ(updated.cameraSpacePosition, originals[1].cameraSpacePosition);

    // An unknown handle leaves every entry as it was.
    HaloSlot before[3];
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


TEST(HaloManager, HandlesFollowTheLastSlot)
{
    // Each step adds (0) or removes (a handle); the handles left after the steps.
    const struct
    {
        std::vector<int32_t> steps;
        std::vector<int32_t> handles;
    } cases[] = {
        {{0, 0, 0}, {1, 2, 3}},
        {{0, 0, 0, 3, 0}, {1, 2, 3}},
        {{0, 0, 0, 2, 3, 0}, {1, 2}},
        {{0, 0, 0, 2}, {1, 3}},
        {{0, 0, 0, 1, 0}, {2, 3, 4}},
        {{0, 5, 0}, {1, 2}},
    };
    for (const auto& c : cases)
    {
        HaloManager manager;
        for (int32_t step : c.steps)
        {
            if (step == 0)
                manager.AddHalo();
            else
                manager.RemoveHalo(step);
        }
        std::vector<int32_t> handles;
        for (const HaloSlot& slot : manager.GetHalos())
            handles.push_back(slot.handle);
        EXPECT_EQ(handles, c.handles) << ::testing::PrintToString(c.steps);
    }
    HaloManager manager;
    manager.AddHalo();
    const HaloSlot& fresh = manager.GetHalos()[0];
    EXPECT_EQ(fresh.color, ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(fresh.size, 1.0f);
    EXPECT_EQ(fresh.layerMask, 1u);
    EXPECT_EQ(fresh.position, Vector3f(0, 0, 0));
}

TEST(HaloManager, ColourFadesOverTheLastSizeBeforeTheCamera)
{
    const ColorRGBA32 color(200, 100, 52, 255);
    const struct
    {
        float z;
        int k; // 256: unchanged
    } cases[] = {{-2.0f, 1}, {-3.0f, 129}, {-4.0f, 256}, {-9.0f, 256}};
    for (const auto& c : cases)
    {
        const ColorRGBA32 faded = HaloVertexColor(color, c.z, 2.0f, false);
        const auto scale = [&](uint8_t v) { return c.k == 256 ? v : uint8_t((int(v) * c.k) >> 8); };
        EXPECT_EQ(faded, ColorRGBA32(scale(200), scale(100), scale(52), scale(255))) << "z " << c.z;
    }
    // Just in front of -2s the step is the last before the full colour: k = 255.
    EXPECT_EQ(HaloVertexColor(color, -3.99f, 2.0f, false), ColorRGBA32(199, 99, 51, 254));
}
