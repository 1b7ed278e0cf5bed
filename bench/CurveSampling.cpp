// Playing 1,000 streamed curves forward (keys every 1/30 s over 10 s, 60 steps a second) against a
// plain loop over the same Hermite segments that keeps each curve's current segment, its keys and
// tangents. Both produce every curve's value at every step; the program checks that they agree
// before it times anything.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "Runtime/Animation/Evaluation/PravikAllocator.h"
#include "Runtime/Animation/Evaluation/StreamedClip.h"
#include "Runtime/Animation/Evaluation/Tests/StreamedClipTestSupport.h"

namespace
{
constexpr int kCurveCount = 1000;
constexpr float kDuration = 10.0f;
constexpr int kStepsPerSecond = 60;
constexpr int kSteps = int(kDuration) * kStepsPerSecond + 1;

struct CurveSet
{
    std::vector<AnimationCurve> curves;
    std::vector<uint32_t> words;
    StreamedClip clip;
};

const CurveSet& Curves()
{
    static const CurveSet set = [] {
        CurveSet s;
        std::mt19937 rng(29);
        for (int c = 0; c < kCurveCount; ++c)
            s.curves.push_back(MakeRandomCurve(rng, 1.0f / 30.0f, kDuration));
        s.words = WriteStreamedClipData(s.curves);
        s.clip = MakeStreamedClip(s.words, kCurveCount);
        return s;
    }();
    return set;
}

float StepTime(int step)
{
    return float(step) / float(kStepsPerSecond);
}

// The streamed path: one seek and one pass over the cached keys per step.
class StreamedPlayer
{
public:
    StreamedPlayer() { InitStreamedClipMemory(Curves().clip, m_Memory, m_Allocator); }
    ~StreamedPlayer() { ReleaseStreamedClipMemory(m_Memory, m_Allocator); }

    void Sample(float t, float* values) { StreamedClipSampleAll(Curves().clip, m_Memory, t, values); }

private:
    pravik::memory::PravikAllocator m_Allocator;
    StreamedClipMemory m_Memory;
};

// The baseline: per curve its current segment, stepped forward as time passes, and the Hermite
// form evaluated from the segment's two keys and tangents.
class HermitePlayer
{
public:
    HermitePlayer() : m_Segment(kCurveCount, 0) {}

    void Restart() { std::fill(m_Segment.begin(), m_Segment.end(), 0); }

    void Sample(float t, float* values)
    {
        const std::vector<AnimationCurve>& curves = Curves().curves;
        for (int c = 0; c < kCurveCount; ++c)
        {
            const AnimationCurve::KeyArray& keys = curves[c].GetKeys();
            int& segment = m_Segment[c];
            const int last = int(keys.size()) - 1;
            while (segment < last && keys[segment + 1].time <= t)
                ++segment;
            if (segment == last)
            {
                values[c] = keys[last].value;
                continue;
            }
            const Keyframe& a = keys[segment];
            const Keyframe& b = keys[segment + 1];
            const float dt = b.time - a.time;
            const float s = (t - a.time) / dt;
            const float s2 = s * s, s3 = s2 * s;
            values[c] = (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * dt * a.outSlope +
                        (-2.0f * s3 + 3.0f * s2) * b.value + (s3 - s2) * dt * b.inSlope;
        }
    }

private:
    std::vector<int> m_Segment;
};

bool BothPlayersAgree()
{
    StreamedPlayer streamed;
    HermitePlayer hermite;
    std::vector<float> a(kCurveCount), b(kCurveCount);
    for (int step = 0; step < kSteps; ++step)
    {
        streamed.Sample(StepTime(step), a.data());
        hermite.Sample(StepTime(step), b.data());
        for (int c = 0; c < kCurveCount; ++c)
            if (!(std::fabs(a[c] - b[c]) <= 1e-3f))
            {
                std::fprintf(stderr, "curve %d at %g: streamed %g, Hermite %g\n", c, StepTime(step), a[c], b[c]);
                return false;
            }
    }
    return true;
}

void BM_StreamedCurves(benchmark::State& state)
{
    StreamedPlayer player;
    std::vector<float> values(kCurveCount);
    for (auto _ : state)
    {
        // Playing from the start again seeks back, as a looping clip does.
        for (int step = 0; step < kSteps; ++step)
        {
            player.Sample(StepTime(step), values.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSteps) * kCurveCount);
}

void BM_HermiteLoop(benchmark::State& state)
{
    HermitePlayer player;
    std::vector<float> values(kCurveCount);
    for (auto _ : state)
    {
        player.Restart();
        for (int step = 0; step < kSteps; ++step)
        {
            player.Sample(StepTime(step), values.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSteps) * kCurveCount);
}

BENCHMARK(BM_StreamedCurves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HermiteLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (!BothPlayersAgree())
        return 1;
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv, {{"BM_StreamedCurves", "BM_HermiteLoop", 1.3, "(1,000 curves played forward over 10 s)"}}, {},
        true);
    return ran ? 0 : 1;
}
