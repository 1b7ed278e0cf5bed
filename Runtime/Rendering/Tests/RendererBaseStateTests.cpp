#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Settings/Tests/SettingsTransfer.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"

namespace
{
struct StoredTags
{
    std::vector<std::string>* tags;
    std::vector<std::string>* layers;
    std::vector<SortingLayerEntry>* sortingLayers;
    static const char* GetTypeString() { return "TagManager"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(*tags, "tags");
        transfer.Transfer(*layers, "layers");
        transfer.Transfer(*sortingLayers, "m_SortingLayers");
    }
};
} // namespace

struct BaseRendererTestAccess
{
    static void Check(const BaseRenderer& renderer)
    {
        EXPECT_FALSE(renderer.m_Visible);
        EXPECT_TRUE(renderer.m_TransformDirty);
        EXPECT_TRUE(renderer.m_BoundsDirty);
        EXPECT_EQ(renderer.m_PropertyBlock, nullptr);
        EXPECT_EQ(renderer.m_LightProbeUsage, 0);
        EXPECT_EQ(renderer.m_LastLightProbeTetIndex, -1);
        EXPECT_EQ(renderer.m_ProbeAnchor, 0);
        EXPECT_EQ(renderer.GetSceneHandle(), -1);
    }
};

namespace
{
class PlainRenderer : public BaseRenderer
{
public:
    explicit PlainRenderer(uint8_t type) : BaseRenderer(type) {}
    void Render(int, const ChannelAssigns&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int GetMaterial(int) const override { return 0; }

protected:
    void UpdateTransformInfo() override {}
};
} // namespace

TEST(RendererBaseState, ConstructorState)
{
    const PlainRenderer renderer(7);
    EXPECT_EQ(renderer.GetRendererType(), 7);
    EXPECT_EQ(renderer.m_LightmapTilingOffset, Vector4f(1, 1, 0, 0));
    EXPECT_EQ(renderer.m_LightmapTilingOffsetDynamic, Vector4f(1, 1, 0, 0));
    EXPECT_EQ(renderer.m_LightmapIndex, 65535);
    EXPECT_EQ(renderer.m_LightmapIndexDynamic, 65535);
    EXPECT_EQ(renderer.m_CastShadows, 1);
    EXPECT_TRUE(renderer.m_ReceiveShadows);
    EXPECT_EQ(renderer.m_ReflectionProbeUsage, 0);
    EXPECT_EQ(renderer.GetSortingKey(), 0x80008000u);
    BaseRendererTestAccess::Check(renderer);
}

TEST(RendererBaseState, SortingKeyOrdersByLayerThenOrder)
{
    EXPECT_EQ(BaseRenderer::ComputeSortingKey(0, 0), 0x80008000u);
    EXPECT_EQ(BaseRenderer::ComputeSortingKey(1, -1), 0x80017FFFu);
    EXPECT_EQ(BaseRenderer::ComputeSortingKey(-1, 32767), 0x7FFFFFFFu);
    EXPECT_EQ(BaseRenderer::ComputeSortingKey(-32768, -32768), 0u);
    EXPECT_EQ(BaseRenderer::ComputeSortingKey(32767, 32767), 0xFFFFFFFFu);

    const std::pair<int, int16_t> ordered[] = {{-2, 100}, {-1, -5}, {-1, 3}, {0, -32768}, {0, 0}, {0, 1}, {3, -1}};
    for (size_t i = 1; i < sizeof(ordered) / sizeof(ordered[0]); ++i)
        EXPECT_LT(BaseRenderer::ComputeSortingKey(ordered[i - 1].first, ordered[i - 1].second),
                  BaseRenderer::ComputeSortingKey(ordered[i].first, ordered[i].second))
            << i;
}

TEST(RendererBaseState, SortingKeyFromTheTagManagersLayers)
{
    RunInitCallbacks();
    PlainRenderer renderer(0);
    renderer.UpdateSortingKey(123, 5);
    EXPECT_EQ(renderer.GetSortingKey(), BaseRenderer::ComputeSortingKey(0, 5)) << "no tag manager";

    TagManager tags{kMemBaseObject};
    std::vector<std::string> tagNames;
    std::vector<std::string> layers(32);
    std::vector<SortingLayerEntry> sortingLayers(3);
    sortingLayers[0].name = "Back";
    sortingLayers[0].uniqueID = 123;
    sortingLayers[1].name = "Default";
    sortingLayers[1].uniqueID = 0;
    sortingLayers[2].name = "Front";
    sortingLayers[2].uniqueID = 456;
    StoredTags stored{&tagNames, &layers, &sortingLayers};
    ASSERT_TRUE(ReadStored(WriteStored(stored), tags));
    SetGlobalManagerSlot(kTagManager, &tags);

    renderer.UpdateSortingKey(123, 0);
    EXPECT_EQ(renderer.GetSortingKey(), BaseRenderer::ComputeSortingKey(-1, 0));
    renderer.UpdateSortingKey(456, -3);
    EXPECT_EQ(renderer.GetSortingKey(), BaseRenderer::ComputeSortingKey(1, -3));
    renderer.UpdateSortingKey(999, 0);
    EXPECT_EQ(renderer.GetSortingKey(), 0x80008000u);
    SetGlobalManagerSlot(kTagManager, nullptr);
}
