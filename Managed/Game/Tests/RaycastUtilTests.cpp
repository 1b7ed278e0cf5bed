// The ray test against the tap-blocking layer over live colliders: only the first collider the
// ray meets counts, at any distance, and a ray that meets none is false.
#include <gtest/gtest.h>

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/RaycastUtil.h"
#include "Managed/Game/Tests/UnitTestWorld.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/TagManager.h"

namespace
{
using Game::RaycastUtil;

class RaycastUtils : public game_tests::UnitWorld
{
protected:
    static constexpr int kBlockingLayer = 9;

    void SetUp() override
    {
        UnitWorld::SetUp();
        static_cast<TagManager*>(GetGlobalManagerSlot(kTagManager))
            ->RegisterDefaultLayer(kBlockingLayer, Game::Literals::kLayerTapBlocking);
    }
};

TEST_F(RaycastUtils, OnlyTheFirstColliderTheRayMeetsDecides)
{
    // A blocking slab spanning heights -1 to 0 under a plain one spanning 4 to 5.
    MakeGround(0.0f, kBlockingLayer);
    MakeGround(5.0f, 0);
    Frame(0.02);
    struct Case
    {
        const char* what;
        TovraEngine::Vector3 origin;
        TovraEngine::Vector3 direction;
        bool hits;
    };
    const Case cases[] = {
        {"down from above meets the plain slab first", {0, 100, 0}, {0, -1, 0}, false},
        {"down from between meets the blocking slab", {0, 3, 0}, {0, -1, 0}, true},
        {"up from below meets the blocking slab", {0, -50, 0}, {0, 1, 0}, true},
        {"up from far below, past any usual limit", {0, -50000, 0}, {0, 1, 0}, true},
        {"up from between meets the plain slab", {0, 2, 0}, {0, 1, 0}, false},
        {"sideways between the slabs meets nothing", {0, 2, 0}, {1, 0, 0}, false},
        {"down beside the slabs meets nothing", {500, 100, 0}, {0, -1, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaycastUtil::HitsLayer(c.origin, c.direction), c.hits) << c.what;
}
} // namespace
