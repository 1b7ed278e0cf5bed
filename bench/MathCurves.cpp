// Curve evaluation with the segment cache against the uncached path, and the 4x4 matrix product
// against a naive triple loop. Prints each pair's ratio after the runs.
#include <benchmark/benchmark.h>

#include "bench/RatioReporter.h"

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
constexpr int kSamples = 4096;

AnimationCurve MakeCurve()
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    AnimationCurve curve;
    for (int i = 0; i < 32; ++i)
    {
        Keyframe key(float(i) * 0.25f, value(rng));
        key.inSlope = value(rng);
        key.outSlope = value(rng);
        curve.AddKey(key);
    }
    curve.SetPreInfinity(kWrapRepeat);
    curve.SetPostInfinity(kWrapRepeat);
    return curve;
}

// Times advancing slowly, as particles and sampled properties do frame after frame.
std::vector<float> AdvancingTimes()
{
    std::vector<float> times(kSamples);
    for (int i = 0; i < kSamples; ++i)
        times[i] = float(i) * (8.0f / kSamples);
    return times;
}

void BM_CurveCached(benchmark::State& state)
{
    const AnimationCurve curve = MakeCurve();
    const std::vector<float> times = AdvancingTimes();
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(curve.Evaluate(t));
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_CurveUncached(benchmark::State& state)
{
    const AnimationCurve curve = MakeCurve();
    const std::vector<float> times = AdvancingTimes();
    for (auto _ : state)
        for (float t : times)
            benchmark::DoNotOptimize(curve.EvaluateWithoutCache(t));
    state.SetItemsProcessed(state.iterations() * kSamples);
}

std::vector<Matrix4x4f> RandomMatrices(int count)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<Matrix4x4f> matrices(count);
    for (Matrix4x4f& m : matrices)
        for (float& v : m.m_Data)
            v = value(rng);
    return matrices;
}

void NaiveMultiply(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.Get(r, k) * b.Get(k, c);
            out.Get(r, c) = sum;
        }
}

void BM_MatrixMultiply(benchmark::State& state)
{
    const std::vector<Matrix4x4f> m = RandomMatrices(256);
    Matrix4x4f out;
    for (auto _ : state)
        for (size_t i = 0; i + 1 < m.size(); ++i)
        {
            MultiplyMatrices4x4(m[i], m[i + 1], out);
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(m.size() - 1));
}

void BM_MatrixMultiplyNaive(benchmark::State& state)
{
    const std::vector<Matrix4x4f> m = RandomMatrices(256);
    Matrix4x4f out;
    for (auto _ : state)
        for (size_t i = 0; i + 1 < m.size(); ++i)
        {
            NaiveMultiply(m[i], m[i + 1], out);
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(m.size() - 1));
}

BENCHMARK(BM_CurveCached);
BENCHMARK(BM_CurveUncached);
BENCHMARK(BM_MatrixMultiply);
BENCHMARK(BM_MatrixMultiplyNaive);

} // namespace

int main(int argc, char** argv)
{
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {
            {"BM_CurveCached", "BM_CurveUncached", 1, "(below 1: cached is faster)"},
            {"BM_MatrixMultiply", "BM_MatrixMultiplyNaive", 1, "(below 1: faster than the naive loop)"},
        });
    return ran ? 0 : 1;
}
