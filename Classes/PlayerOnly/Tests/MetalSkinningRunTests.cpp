#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/PlayerOnly/Tests/PlayerRun.h"
#include "Kits/Metal/MTLDrawObserver.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "tools/sample_bundle_writer/LitSceneLayout.h"

// The lit scene's two-bone strip on the Metal device: no pose buffer exists there, so the strip is
// skinned on the processor, and the draw the kit executes reads the skinned positions (the upper
// edge lifted above the bind pose) in each frame.
namespace
{
std::mutex gLock;
// Per frame: the spans (width, height) of every four-corner attribute the frame's draws read.
std::vector<std::vector<std::pair<float, float>>> gSpans(1);

// The distinct points of an attribute over the draw's vertices.
std::vector<std::vector<float>> DistinctPoints(const mtl::MTLDrawRecord& draw, uint32_t attribute)
{
    std::vector<std::vector<float>> points;
    for (size_t i = 0; i < draw.vertices.size(); ++i)
    {
        const float* value = draw.Attribute(i, attribute);
        if (value == nullptr) return {};
        std::vector<float> point(value, value + 3);
        if (std::find(points.begin(), points.end(), point) == points.end()) points.push_back(point);
    }
    return points;
}

void WatchDraws()
{
    mtl::SetMTLDrawObserver([](const mtl::MTLDrawRecord& draw) {
        for (uint32_t attribute : draw.attributes)
        {
            const std::vector<std::vector<float>> points = DistinctPoints(draw, attribute);
            if (points.size() != 4) continue;
            float low[2] = {points[0][0], points[0][1]}, high[2] = {points[0][0], points[0][1]};
            for (const std::vector<float>& p : points)
                for (int axis = 0; axis < 2; ++axis)
                {
                    low[axis] = std::min(low[axis], p[axis]);
                    high[axis] = std::max(high[axis], p[axis]);
                }
            std::lock_guard<std::mutex> lock(gLock);
            gSpans.back().emplace_back(high[0] - low[0], high[1] - low[1]);
        }
    });
}

bool ReportSpans(int frame)
{
    std::lock_guard<std::mutex> lock(gLock);
    if (frame == 1) CheckLine("pose buffer %s", GetGfxDevice().CreateGPUSkinPoseBuffer() == nullptr ? "none" : "made");
    for (const auto& [width, height] : gSpans.back()) CheckLine("frame %d span %.5f %.5f", frame, width, height);
    gSpans.emplace_back();
    if (frame < 2) return false;
    mtl::SetMTLDrawObserver(nullptr);
    return true;
}

const PlayerCheckRegistrar gSkinnedStripCheck({"metal-skinned-strip", &WatchDraws, &ReportSpans});

// Whether a line reports a span within a hundred-thousandth of (width, height).
bool HasSpan(const std::vector<std::string>& lines, const std::string& prefix, float width, float height)
{
    for (const std::string& line : lines)
    {
        float w = 0, h = 0;
        if (line.rfind(prefix, 0) == 0 && std::sscanf(line.c_str() + prefix.size(), "%f %f", &w, &h) == 2 &&
            std::fabs(w - width) < 1e-5f && std::fabs(h - height) < 1e-5f)
            return true;
    }
    return false;
}
} // namespace

TEST(MetalSkinningRunTest, TheStripIsSkinnedOnTheProcessorEachFrame)
{
    PlayerRunFolder folder;
    SampleBundleOptions options;
    options.litScene = true;
    options.graphicsAPIs = {16, 11};
    std::string error;
    ASSERT_TRUE(folder.WriteBundle(options, error)) << error;
    const PlayerRunResult run = folder.Run("metal-skinned-strip");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.HasCheck("pose buffer none")) << run.output;
    // The strip's bind pose spans its height; skinned, the lifted upper edge adds the lift.
    const float width = lit_scene::kStripWidth;
    const float skinned = lit_scene::kStripHeight + lit_scene::kStripLift;
    for (int frame : {1, 2})
    {
        const std::string prefix = "frame " + std::to_string(frame) + " span ";
        EXPECT_TRUE(HasSpan(run.checks, prefix, width, skinned)) << run.output;
        EXPECT_FALSE(HasSpan(run.checks, prefix, width, lit_scene::kStripHeight)) << "no draw of the bind pose";
    }
}
