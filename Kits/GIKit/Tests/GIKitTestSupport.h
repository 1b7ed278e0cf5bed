#pragma once
// Shared by the kit's tests and the engine's GI tests: an allocator that counts, a message
// capture, the hand-made two-system fixture with its files, a thread group over std::thread, and
// the solver's formulas computed again from the kit's README.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "Kits/GIKit/GIKit.h"
#include "tools/gi_data_writer/GIDataWriter.h"

namespace gikit_test
{
using GIDataWriter::Bytes;

// Counts the blocks out and the largest request; forwards to the C heap.
class CountingAllocator : public gikit::MemoryAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char*, int, const char*) override
    {
        void* block = nullptr;
        if (posix_memalign(&block, std::max<size_t>(alignment, 16), size == 0 ? 1 : size) != 0)
            return nullptr;
        outstanding.fetch_add(1);
        total.fetch_add(1);
        size_t seen = largest.load();
        while (size > seen && !largest.compare_exchange_weak(seen, size))
        {
        }
        return block;
    }
    void Free(void* block, const char*, int, const char*) override
    {
        outstanding.fetch_sub(1);
        std::free(block);
    }
    std::atomic<long> outstanding{0};
    std::atomic<long> total{0};
    std::atomic<size_t> largest{0};
};

// Installs the allocator for the scope, and checks at its end that every block came back.
class AllocatorScope
{
public:
    AllocatorScope() : m_Previous(gikit::GetMemoryAllocator()) { gikit::SetMemoryAllocator(&allocator); }
    ~AllocatorScope()
    {
        gikit::SetMemoryAllocator(m_Previous);
        EXPECT_EQ(allocator.outstanding.load(), 0) << "kit blocks not freed";
    }
    CountingAllocator allocator;

private:
    gikit::MemoryAllocator* m_Previous;
};

// Lines written from any thread, kept for a test to look at.
class CapturedLines
{
public:
    void Add(const char* line)
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Lines.push_back(line);
    }
    void Clear()
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        m_Lines.clear();
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        return m_Lines;
    }
    int Count(const std::string& part)
    {
        int count = 0;
        for (const std::string& line : Lines())
            count += line.find(part) != std::string::npos;
        return count;
    }

private:
    std::mutex m_Lock;
    std::vector<std::string> m_Lines;
};

// The kit's messages while it lives.
class KitLogCapture
{
public:
    KitLogCapture() : m_Previous(gikit::GetLogHandler())
    {
        Captured().Clear();
        gikit::SetLogHandler(&Append);
    }
    ~KitLogCapture() { gikit::SetLogHandler(m_Previous); }
    std::vector<std::string> lines() const { return Captured().Lines(); }
    bool Contains(const std::string& part) const { return Captured().Count(part) > 0; }

private:
    static CapturedLines& Captured()
    {
        static CapturedLines lines;
        return lines;
    }
    static void Append(const char* message) { Captured().Add(message); }
    gikit::LogHandler m_Previous;
};

// A 16-byte aligned place in a block of the test's, as the host hands the kit its blocks.
inline void* AlignedBlock(std::vector<uint8_t>& block, size_t size)
{
    block.resize(size + 16);
    const uintptr_t address = reinterpret_cast<uintptr_t>(block.data());
    return block.data() + ((16 - address % 16) % 16);
}

// The kit's objects of one system, freed with the holder.
struct LoadedSystem
{
    gikit::InputWorkspace* workspace = nullptr;
    gikit::RadiosityCore* core = nullptr;
    gikit::VisibilityData* visibility = nullptr;
    gikit::ClusterAlbedoData* materials = nullptr;
    LoadedSystem() = default;
    LoadedSystem(const LoadedSystem&) = delete;
    LoadedSystem& operator=(const LoadedSystem&) = delete;
    ~LoadedSystem()
    {
        gikit::Release(workspace);
        gikit::Release(core);
        gikit::Release(visibility);
        gikit::Release(materials);
    }
    bool Complete() const { return workspace && core && visibility && materials; }
};

inline void Load(LoadedSystem& out, const GIDataWriter::SystemDescription& system)
{
    const Bytes iws = GIDataWriter::InputWorkspaceFile(system), rsc = GIDataWriter::RadiosityCoreFile(system);
    const Bytes vis = GIDataWriter::VisibilityFile(system), caw = GIDataWriter::ClusterAlbedoFile(system);
    gikit::MemoryInputStream a(iws.data(), iws.size()), b(rsc.data(), rsc.size()), c(vis.data(), vis.size()),
        d(caw.data(), caw.size());
    out.workspace = gikit::LoadInputWorkspace(a);
    out.core = gikit::LoadRadiosityCore(b);
    out.visibility = gikit::LoadVisibilityData(c);
    out.materials = gikit::LoadClusterAlbedoData(d);
}

// A system's dynamic material workspace and buffers in blocks the test owns, as the host keeps them.
struct HostBuffers
{
    std::vector<uint8_t> workspaceBlock, albedoBlock, emissiveBlock, lookup;
    gikit::DynamicMaterialWorkspace* workspace = nullptr;
    gikit::AlbedoBuffer* albedo = nullptr;
    gikit::EmissiveBuffer* emissive = nullptr;

    void Initialise(const LoadedSystem& system)
    {
        const size_t workspaceSize = gikit::CalcDynamicMaterialWorkspaceSize(system.materials);
        const size_t albedoSize = gikit::CalcAlbedoBufferSize(system.workspace);
        const size_t emissiveSize = gikit::CalcEmissiveBufferSize(system.workspace);
        lookup.resize(gikit::CalcMaterialGuidsLookupWorkspaceSize(system.materials));
        workspace = gikit::InitialiseDynamicMaterialWorkspace(AlignedBlock(workspaceBlock, workspaceSize),
                                                              workspaceSize, system.materials);
        albedo = gikit::InitialiseAlbedoBuffer(AlignedBlock(albedoBlock, albedoSize), albedoSize,
                                               system.workspace);
        emissive = gikit::InitialiseEmissiveBuffer(AlignedBlock(emissiveBlock, emissiveSize), emissiveSize,
                                                   system.workspace);
    }
};

// An RGBA8 image of a system's albedo layout.
struct Image
{
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    gikit::TextureParams Params() const { return {pixels.data(), width, height, 4 * width}; }
};

// Two systems and one probe set made by hand. System A: 4 x 2 texels, 3 clusters (one of them with a
// normal of length 2), one texel of no cluster, two instances, output 1 too; system B: 2 x 2
// texels, 2 clusters, one instance.
struct TwoSystemFixture
{
    GIDataWriter::SystemDescription a, b;
    Image albedoA, albedoB, emissionA, emissionB;
    gikit::GeoGuid probeSetId{0x90, 0x91, 0x92, 0x93};
    int probeCount = 5;
    gikit::GeoGuid environmentId{0, 0, 8, 0};
    float environmentColour[3] = {0.25f, 0.5f, 0.125f};

    TwoSystemFixture()
    {
        a.id = {0x11, 0x12, 0x13, 0x14};
        a.width = 4;
        a.height = 2;
        a.flags = gikit::kRadiosityCoreSecondOutput;
        a.clusters = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {0, 0, -2}}};
        a.texelClusters = {0, 0, 1, 1, 2, 2, -1, 1};
        a.texelInstances = {0, 0, 0, 0, 1, 1, -1, 0};
        a.instances = {{0xA0, 0, 0, 1}, {0xA1, 0, 0, 2}};
        b.id = {0x21, 0x22, 0x23, 0x24};
        b.width = 2;
        b.height = 2;
        b.clusters = {{{3, 0, 0}, {1, 0, 0}}, {{0, 3, 0}, {0, -1, 0}}};
        b.texelClusters = {0, 1, 1, 0};
        b.texelInstances = {0, 0, 0, 0};
        b.instances = {{0xB0, 0, 0, 3}};
        albedoA = MakeImage(a,
                            [](int t) {
                                return std::vector<uint8_t>{uint8_t(40 * t + 20), 200, uint8_t(100 + t), 255};
                            });
        albedoB = MakeImage(b,
                            [](int t) {
                                return std::vector<uint8_t>{uint8_t(250 - 30 * t), 128, 64, 255};
                            });
        // Instance 1 of A glows in RGBM: (255, 128, 0) x 51 / 255 x 97.
        emissionA = MakeImage(a,
                              [&](int t)
                              {
                                  return a.texelInstances[size_t(t)] == 1
                                             ? std::vector<uint8_t>{255, 128, 0, 51}
                                             : std::vector<uint8_t>{0, 0, 0, 0};
                              });
        emissionB = MakeImage(b, [](int) { return std::vector<uint8_t>{0, 0, 0, 0}; });
    }

    template <class Texel> static Image MakeImage(const GIDataWriter::SystemDescription& system, Texel texel)
    {
        Image image;
        image.width = system.width;
        image.height = system.height;
        for (int t = 0; t < system.width * system.height; ++t)
        {
            const std::vector<uint8_t> value = texel(t);
            image.pixels.insert(image.pixels.end(), value.begin(), value.end());
        }
        return image;
    }

    // 6 x 2 x 2 texels of the environment colour.
    std::vector<float> EnvironmentTexels() const
    {
        std::vector<float> texels;
        for (int t = 0; t < 24; ++t)
            texels.insert(texels.end(),
                          {environmentColour[0], environmentColour[1], environmentColour[2], 1.0f});
        return texels;
    }
};

// The lights of the solver test, each given once as the kit's record.
struct FixtureLights
{
    gikit::DirectionalLight directional{};
    gikit::PointLight point{};
    gikit::Spotlight spot{};
    gikit::LightFalloffTable falloff;

    FixtureLights()
    {
        directional.m_Header.m_Kind = gikit::kDirectionalLightKind;
        Set(directional.m_Direction, {0, -2, 0, 0});
        Set(directional.m_Colour, {0.5f, 0.25f, 0.75f, 1});
        directional.m_Footer.m_Id = {0xD1, 0, 0, 0};
        directional.m_Footer.m_Enabled = 1;

        point.m_Header.m_Kind = gikit::kPointLightKind;
        Set(point.m_Position, {0.5f, 1, 0, 1});
        Set(point.m_Colour, {1, 0.8f, 0.6f, 1});
        point.m_Range = 3;
        point.m_Falloff = &falloff;
        point.m_Footer.m_Id = {0xD2, 0, 0, 0};
        point.m_Footer.m_Enabled = 1;

        spot.m_Header.m_Kind = gikit::kSpotlightKind;
        Set(spot.m_Position, {0, 0, 5, 1});
        Set(spot.m_Direction, {0, 0, -1, 0});
        Set(spot.m_Colour, {0.3f, 0.4f, 0.5f, 1});
        spot.m_Range = 10;
        spot.m_OuterAngle = 1.0471976f; // 60 degrees
        spot.m_InnerAngle = 0.6981317f; // 40 degrees
        spot.m_Falloff = &falloff;
        spot.m_Footer.m_Id = {0xD3, 0, 0, 0};
        spot.m_Footer.m_Enabled = 1;
        // A falloff of the host's own: entry i = 1 - i / 20 for the near entries.
        for (int i = 2; i < 15; ++i)
            falloff.m_Values[i] = 1.0f - float(i) / 20.0f;
        falloff.m_Values[0] = falloff.m_Values[1] = 0.0f;
    }
    static void Set(float (&out)[4], std::initializer_list<float> values)
    {
        std::copy(values.begin(), values.end(), out);
    }
};

// ---- The solver's formulas, as the README gives them -------------------------------------------

inline float Dot3(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Sampled at the README's distances, linear between.
inline float FalloffAt(const float values[16], float t)
{
    static const float distances[16] = {1.0f,      0.845154f, 0.681385f, 0.534522f, 0.443203f, 0.377964f,
                                        0.327327f, 0.285714f, 0.25f,     0.218218f, 0.188982f, 0.161165f,
                                        0.133631f, 0.104828f, 0.071429f, 0.0f};
    if (t >= 1.0f) return 0.0f;
    if (t <= 0.0f) return values[15];
    for (int i = 0; i < 15; ++i)
        if (t <= distances[i] && t > distances[i + 1])
            return values[i + 1] +
                   (values[i] - values[i + 1]) * ((t - distances[i + 1]) / (distances[i] - distances[i + 1]));
    return 0.0f;
}

// E(c) of the README for the fixture's lights (null: no lights) and an environment average.
inline void ExpectedIncident(const GIDataWriter::Cluster& cluster, const FixtureLights* lights,
                             const float environment[3], float out[3])
{
    float n[3] = {cluster.normal[0], cluster.normal[1], cluster.normal[2]};
    const float length = std::sqrt(Dot3(n, n));
    for (float& v : n)
        v /= length;
    for (int k = 0; k < 3; ++k)
        out[k] = environment[k];
    if (lights == nullptr) return;
    const float* p = cluster.position;
    float add[3][3] = {};
    {
        const float* d = lights->directional.m_Direction;
        const float cosine = -Dot3(n, d) / std::sqrt(Dot3(d, d));
        for (int k = 0; k < 3; ++k)
            add[0][k] = cosine > 0 ? lights->directional.m_Colour[k] * cosine : 0.0f;
    }
    auto local = [&](const float q[4], float range, float toLight[3])
    {
        const float v[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        const float distance = std::sqrt(Dot3(v, v));
        if (distance >= range) return 0.0f;
        for (int k = 0; k < 3; ++k)
            toLight[k] = v[k] / distance;
        const float cosine = Dot3(n, toLight);
        return cosine > 0 ? cosine * FalloffAt(lights->falloff.m_Values, distance / range) : 0.0f;
    };
    {
        float toLight[3];
        const float share = local(lights->point.m_Position, lights->point.m_Range, toLight);
        for (int k = 0; k < 3; ++k)
            add[1][k] = lights->point.m_Colour[k] * share;
    }
    {
        float toLight[3];
        const float share = local(lights->spot.m_Position, lights->spot.m_Range, toLight);
        const float* axis = lights->spot.m_Direction;
        const float cosine = share > 0 ? -Dot3(axis, toLight) / std::sqrt(Dot3(axis, axis)) : 0.0f;
        const float cosOuter = std::cos(lights->spot.m_OuterAngle * 0.5f);
        const float cosInner = std::cos(lights->spot.m_InnerAngle * 0.5f);
        float cone = cosine >= cosInner   ? 1.0f
                     : cosine <= cosOuter ? 0.0f
                                          : (cosine - cosOuter) / (cosInner - cosOuter);
        if (share <= 0) cone = 0;
        for (int k = 0; k < 3; ++k)
            add[2][k] = lights->spot.m_Colour[k] * (share * cone);
    }
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 3; ++k)
            out[k] += add[l][k];
}

// Mean per cluster of a per-texel value over a system's texels.
template <class Value>
std::vector<float> ClusterMeans(const GIDataWriter::SystemDescription& system, Value value)
{
    std::vector<double> sums(3 * system.clusters.size(), 0.0);
    std::vector<int> counts(system.clusters.size(), 0);
    for (size_t t = 0; t < system.texelClusters.size(); ++t)
    {
        const int c = system.texelClusters[t];
        if (c < 0) continue;
        double rgb[3];
        value(int(t), rgb);
        for (int k = 0; k < 3; ++k)
            sums[3 * size_t(c) + size_t(k)] += rgb[k];
        ++counts[size_t(c)];
    }
    std::vector<float> means(3 * system.clusters.size(), 0.0f);
    for (size_t c = 0; c < system.clusters.size(); ++c)
        for (int k = 0; k < 3; ++k)
            means[3 * c + size_t(k)] = counts[c] != 0 ? float(sums[3 * c + size_t(k)] / counts[c]) : 0.0f;
    return means;
}

inline std::vector<float> AlbedoMeans(const GIDataWriter::SystemDescription& system, const Image& image)
{
    return ClusterMeans(system,
                        [&](int t, double rgb[3])
                        {
                            for (int k = 0; k < 3; ++k)
                                rgb[k] = image.pixels[4 * size_t(t) + size_t(k)] / 255.0;
                        });
}

inline std::vector<float> EmissionMeans(const GIDataWriter::SystemDescription& system, const Image& image,
                                        float maximum)
{
    return ClusterMeans(system,
                        [&](int t, double rgb[3])
                        {
                            const uint8_t* texel = &image.pixels[4 * size_t(t)];
                            for (int k = 0; k < 3; ++k)
                                rgb[k] = texel[k] / 255.0 * (texel[3] / 255.0) * maximum;
                        });
}

// The README's RGBM with range 5.
inline std::vector<uint8_t> RGBM(const float value[3])
{
    float c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = value[k] > 0 ? value[k] : 0;
    const float m = std::min(std::max({c[0], c[1], c[2]}) / 5.0f, 1.0f);
    if (m <= 0) return {0, 0, 0, 0};
    const int multiplier = int(std::ceil(m * 255.0f));
    const float scale = 5.0f * float(multiplier) / 255.0f;
    std::vector<uint8_t> out;
    for (int k = 0; k < 3; ++k)
        out.push_back(uint8_t(std::floor(std::min(c[k] / scale, 1.0f) * 255.0f + 0.5f)));
    out.push_back(uint8_t(multiplier));
    return out;
}

// Output `output` of a system as the README gives it: texel bytes, row after row.
inline std::vector<uint8_t> ExpectedOutput(const GIDataWriter::SystemDescription& system, int output,
                                           const std::vector<float>& albedo,
                                           const std::vector<float>& emission, const FixtureLights* lights,
                                           const float environment[3], float scale)
{
    std::vector<uint8_t> texels;
    for (size_t t = 0; t < system.texelClusters.size(); ++t)
    {
        const int c = system.texelClusters[t];
        std::vector<uint8_t> texel = {0, 0, 0, 0};
        if (c >= 0)
        {
            float e[3], value[3];
            ExpectedIncident(system.clusters[size_t(c)], lights, environment, e);
            for (int k = 0; k < 3; ++k)
                value[k] = output == 0 ? albedo[3 * size_t(c) + size_t(k)] * e[k] * scale +
                                             emission[3 * size_t(c) + size_t(k)]
                                       : e[k] * scale;
            texel = RGBM(value);
        }
        texels.insert(texels.end(), texel.begin(), texel.end());
    }
    return texels;
}

// The bytes at an output's memory, rows `rowBytes` apart.
inline std::vector<uint8_t> ReadOutput(const uint8_t* memory, int rowBytes, int width, int height)
{
    std::vector<uint8_t> texels;
    for (int y = 0; y < height; ++y)
        texels.insert(texels.end(), memory + size_t(y) * size_t(rowBytes),
                      memory + size_t(y) * size_t(rowBytes) + 4 * size_t(width));
    return texels;
}

// Byte by byte within one step (the kit's and the test's single-precision sums may round apart).
inline void ExpectTexelsNear(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected,
                             const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(int(actual[i]), int(expected[i]), 1) << what << ": byte " << i << " of texel " << i / 4;
}

// A thread group over std::thread and counting semaphores, for the kit's own tests.
class StdThreadGroup : public gikit::IThreadGroup
{
public:
    explicit StdThreadGroup(int count) : m_Count(count) {}
    ~StdThreadGroup() override { StopThreads(); }
    void Release() override
    {
        released = true;
        StopThreads();
    }
    void StartThreads() override
    {
        StopThreads();
        ++starts;
        m_Quit = false;
        for (int i = 0; i < m_Count; ++i)
        {
            m_Workers.push_back(std::make_unique<Worker>());
            Worker* worker = m_Workers.back().get();
            m_Threads.emplace_back(
                [this, worker]
                {
                    for (;;)
                    {
                        worker->start.acquire();
                        if (m_Quit.load()) return;
                        bool ran;
                        do
                        {
                            ran = gikit::RunTask(worker->task->processor, worker->task->threadIndex);
                            if (ran) tasksRun.fetch_add(1);
                        } while (ran &&
                                 !(worker->task->limiter != nullptr && worker->task->limiter->ShouldStop()));
                        worker->done.release();
                    }
                });
        }
    }
    void StopThreads() override
    {
        if (m_Threads.empty()) return;
        m_Quit = true;
        for (auto& worker : m_Workers)
            worker->start.release();
        for (std::thread& thread : m_Threads)
            thread.join();
        m_Threads.clear();
        m_Workers.clear();
        ++stops;
    }
    int GetThreadCount() const override { return m_Count; }
    void RunTaskOnAllThreads(gikit::TaskRecord* tasks, const char* phaseName) override
    {
        {
            std::lock_guard<std::mutex> hold(m_PhaseLock);
            phases.push_back(phaseName);
        }
        for (int i = 0; i < m_Count; ++i)
        {
            m_Workers[size_t(i)]->task = &tasks[i];
            m_Workers[size_t(i)]->start.release();
        }
        for (int i = 0; i < m_Count; ++i)
            m_Workers[size_t(i)]->done.acquire();
    }
    std::vector<std::string> Phases()
    {
        std::lock_guard<std::mutex> hold(m_PhaseLock);
        return phases;
    }

    std::atomic<int> tasksRun{0};
    int starts = 0, stops = 0;
    bool released = false;

private:
    struct Worker
    {
        std::binary_semaphore start{0}, done{0};
        gikit::TaskRecord* task = nullptr;
    };
    int m_Count;
    std::atomic<bool> m_Quit{false};
    std::vector<std::unique_ptr<Worker>> m_Workers;
    std::vector<std::thread> m_Threads;
    std::mutex m_PhaseLock;
    std::vector<std::string> phases;
};
} // namespace gikit_test
