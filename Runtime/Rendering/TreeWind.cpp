#include "Runtime/Rendering/TreeWind.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Materials/ShaderPropertySheet.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Settings/TimeManager.h"

namespace
{
float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

Vector3f LerpVector(const Vector3f& a, const Vector3f& b, float t)
{
    return a + (b - a) * t;
}

float Saturate(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Progress through [start, end]; a change of no duration is complete at once.
float Progress(double now, double start, double end)
{
    if (end == start) return 1.0f;
    return Saturate(float((now - start) / (end - start)));
}

float Sigmoid(float f)
{
    return 1.0f / (1.0f + std::exp(-(12.0f * f - 6.0f)));
}

constexpr float kSmallestTwitchSpeed = 1.0f / 8388608.0f;
} // namespace

TreeWindRandom& GetTreeWindRandom()
{
    static TreeWindRandom s_Random;
    return s_Random;
}

float TreeWindCurve::Evaluate(float strength) const
{
    const float scaled = 9.0f * std::max(strength, 0.0f);
    const int i = int(scaled);
    if (i >= 9) return samples[9];
    return Lerp(samples[i], samples[i + 1], scaled - float(i));
}

void TreeWind::SetTargets(const Vector3f& newDirection, float newStrength)
{
    const double now = std::max(lastUpdate, 0.0);
    if (!(newDirection == targetDirection))
    {
        targetDirection = newDirection;
        const float T = params.directionChangeDuration;
        const float e = 1.0f - (Dot(direction, newDirection) + 1.0f) * 0.5f;
        directionStart = now;
        directionEnd = now + Lerp(T * 0.5f, T, e);
        previousDirection = direction;
        midDirection = NormalizeSafe((newDirection + direction) * 0.5f);
    }
    if (newStrength != targetStrength)
    {
        const float U = params.strengthChangeDuration;
        strengthStart = now;
        strengthEnd = now + Lerp(U * 0.5f, U, std::fabs(newStrength - strength));
        previousStrength = strength;
        targetStrength = newStrength;
    }
}

void TreeWind::RunGusts(double now, double dt)
{
    TreeWindRandom& random = GetTreeWindRandom();
    const float* fixed = params.fixed;
    if (now > gustFallEnd || (now > gustRiseEnd && now < gustHoldEnd))
    {
        const float r = random.NextFloat();
        if ((1.0 - r) * dt < fixed[TreeWindParameters::kGustFrequency] * dt * 0.01)
        {
            gustStart = now;
            gustStartStrength = gust;
            gustTarget = std::min(Lerp(fixed[TreeWindParameters::kGustStrengthMin],
                                       fixed[TreeWindParameters::kGustStrengthMax], random.NextFloat()),
                                  1.0f - strength);
            const float U = params.strengthChangeDuration;
            const float u = Lerp(U * 0.5f, U, std::fabs(gustTarget - strength));
            const float B = 2.0f * u;
            const float scale = gustTarget > gust ? fixed[TreeWindParameters::kGustRiseScale]
                                                  : fixed[TreeWindParameters::kGustFallScale];
            gustRiseEnd = now + scale * Lerp(B, u, random.NextFloat());
            gustHoldEnd = gustRiseEnd + Lerp(fixed[TreeWindParameters::kGustHoldMin],
                                             fixed[TreeWindParameters::kGustHoldMax], random.NextFloat());
            gustFallEnd = gustHoldEnd + fixed[TreeWindParameters::kGustFallScale] * Lerp(3.0f * u, B, random.NextFloat());
        }
    }
    if (now < gustRiseEnd)
    {
        const float f = gustRiseEnd > gustStart ? float((now - gustStart) / (gustRiseEnd - gustStart)) : 1.0f;
        gust = Lerp(gustStartStrength, gustTarget, Sigmoid(f));
    }
    else if (now > gustHoldEnd && gustFallEnd > 0.0 && gustFallEnd > gustHoldEnd)
    {
        const float f = float((now - gustHoldEnd) / (gustFallEnd - gustHoldEnd));
        gust = gustTarget * (1.0f - (f * 0.5f + Sigmoid(f) * 0.5f));
    }
    gust = Saturate(gust);
}

void TreeWind::Advance(bool enabled, double now)
{
    const double previous = lastUpdate;
    lastUpdate = now;
    if (!enabled)
    {
        SetRestValues();
        return;
    }
    const double dt = previous < 0.0 ? 0.0 : now - previous;
    if (gusts) RunGusts(now, dt);

    const float g = Progress(now, directionStart, directionEnd);
    const float h = (g + g * g * (3.0f - 2.0f * g)) * 0.5f;
    const Vector3f d = h < 0.5f ? LerpVector(previousDirection, midDirection, 2.0f * h)
                                : LerpVector(midDirection, targetDirection, 2.0f * h - 1.0f);
    direction = NormalizeSafe(d);

    const float w = Progress(now, strengthStart, strengthEnd);
    strength = Lerp(previousStrength, targetStrength, w * w * (3.0f - 2.0f * w));

    m_EffectiveStrength = Saturate(strength + gust);
    const float drift = float(dt) * params.fixed[TreeWindParameters::kTimeScale] * m_EffectiveStrength;
    driftX += drift * direction.x;
    driftY += drift * direction.y;

    for (int k = 0; k < 10; ++k)
    {
        steps[k] = float(dt) * params.curves[TreeWindParameters::kOscillator0 + k].Evaluate(m_EffectiveStrength);
        phases[k] += steps[k];
    }
    WriteOutputs();
}

void TreeWind::WriteOutputs()
{
    using P = TreeWindParameters;
    const float S = m_EffectiveStrength;
    auto c = [&](int curve) { return params.curves[curve].Evaluate(S); };
    const float* f = params.fixed;
    auto twitch = [&](int speedCurve, int fixedIndex) {
        const float speed = c(speedCurve);
        return speed < kSmallestTwitchSpeed ? 0.0f : 10.0f * f[fixedIndex] / speed;
    };

    outputs[kWindVector] = Vector4f(direction.x, direction.y, direction.z, S);
    const float exponent = f[P::kGlobalHeightExponent];
    outputs[kWindGlobal] = Vector4f(phases[0], c(P::kGlobalStrength), exponent == 0.0f ? 1.0f : 1.0f / exponent,
                                    f[P::kGlobalHeight]);
    outputs[kWindBranch] = Vector4f(phases[1], c(P::kBranchStrength1), phases[2], c(P::kBranchStrength2));
    outputs[kWindBranchTwitch] =
        Vector4f(f[P::kBranchTwitch0], f[P::kBranchTwitch0 + 1], f[P::kBranchTwitch0 + 2], f[P::kBranchTwitch0 + 3]);
    outputs[kWindBranchWhip].x = c(P::kBranchWhip1);
    outputs[kWindBranchWhip].y = c(P::kBranchWhip2);

    const float anchorScale = f[P::kAnchorScale];
    const Vector3f lifted = NormalizeSafe(Vector3f(direction.x, direction.y + params.anchorLift, direction.z));
    const Vector3f anchor = params.anchorOffset + lifted * (params.anchorValue * anchorScale);
    const float anchorLength = Magnitude(anchor);
    const Vector3f anchorDirection = anchorLength > 0.0f ? anchor / anchorLength : Vector3f(0, 0, 0);
    outputs[kWindBranchAnchor] = Vector4f(anchorDirection.x, anchorDirection.y, anchorDirection.z, anchorLength);

    Vector4f& adherences = outputs[kWindBranchAdherences];
    adherences.x = c(P::kAdherence0);
    adherences.y = c(P::kAdherence1) * (params.scaleAdherence1ByAnchor ? anchorScale : 1.0f);
    adherences.z = c(P::kAdherence2) * (params.scaleAdherence2ByAnchor ? anchorScale : 1.0f);
    outputs[kWindTurbulences].x = f[P::kTurbulence0];
    outputs[kWindTurbulences].y = f[P::kTurbulence0 + 1];

    Vector4f& ripple1 = outputs[kWindLeaf1Ripple];
    ripple1.x = phases[3], ripple1.y = c(P::kLeaf1RippleStrength), ripple1.z = f[P::kLeaf1RippleFixed];
    outputs[kWindLeaf1Tumble] = Vector4f(phases[4], c(P::kLeaf1Tumble0), c(P::kLeaf1Tumble1), c(P::kLeaf1Tumble2));
    Vector4f& twitch1 = outputs[kWindLeaf1Twitch];
    twitch1.x = c(P::kLeaf1TwitchStrength), twitch1.y = twitch(P::kLeaf1TwitchSpeed, P::kLeaf1TwitchThrow);
    twitch1.z = phases[5];

    Vector4f& ripple2 = outputs[kWindLeaf2Ripple];
    ripple2.x = phases[6], ripple2.y = c(P::kLeaf2RippleStrength), ripple2.z = f[P::kLeaf2RippleFixed];
    outputs[kWindLeaf2Tumble] = Vector4f(phases[7], c(P::kLeaf2Tumble0), c(P::kLeaf2Tumble1), c(P::kLeaf2Tumble2));
    Vector4f& twitch2 = outputs[kWindLeaf2Twitch];
    twitch2.x = c(P::kLeaf2TwitchStrength), twitch2.y = twitch(P::kLeaf2TwitchSpeed, P::kLeaf2TwitchThrow);
    twitch2.z = phases[8];
    outputs[kWindFrondRipple] =
        Vector4f(phases[9], c(P::kFrondRippleStrength), f[P::kFrondRipple0], f[P::kFrondRipple0 + 1]);
}

void TreeWind::SetRestValues()
{
    outputs[kWindVector] = Vector4f(1, 0, 0, 0);
    outputs[kWindGlobal] = Vector4f(0, 0, 1, 1);
    outputs[kWindBranch] = Vector4f(0, 0, 0, 0);
    outputs[kWindBranchTwitch] = Vector4f(0, 0, 0, 0);
    outputs[kWindBranchWhip].x = outputs[kWindBranchWhip].y = 0.0f;
    outputs[kWindBranchAnchor] = Vector4f(0, 0, 0, 0);
    Vector4f& adherences = outputs[kWindBranchAdherences];
    adherences.x = adherences.y = adherences.z = 0.0f;
    outputs[kWindTurbulences].x = outputs[kWindTurbulences].y = 0.0f;
    for (Output ripple : {kWindLeaf1Ripple, kWindLeaf2Ripple})
    {
        outputs[ripple].x = outputs[ripple].y = 0.0f;
        outputs[ripple].z = 1.0f;
    }
    for (Output twitch : {kWindLeaf1Twitch, kWindLeaf2Twitch})
        outputs[twitch].x = outputs[twitch].y = outputs[twitch].z = 0.0f;
    outputs[kWindLeaf1Tumble] = outputs[kWindLeaf2Tumble] = Vector4f(0, 0, 0, 0);
    outputs[kWindFrondRipple] = Vector4f(0, 0, 0, 1);
}

namespace
{
dynamic_array<WindZoneRecord*>& WindZones()
{
    static dynamic_array<WindZoneRecord*> s_Zones(kMemPhysics);
    return s_Zones;
}
} // namespace

void RegisterWindZone(WindZoneRecord* zone)
{
    dynamic_array<WindZoneRecord*>& zones = WindZones();
    if (std::find(zones.begin(), zones.end(), zone) == zones.end()) zones.push_back(zone);
}

void UnregisterWindZone(WindZoneRecord* zone)
{
    dynamic_array<WindZoneRecord*>& zones = WindZones();
    auto found = std::find(zones.begin(), zones.end(), zone);
    if (found != zones.end()) zones.erase(found);
}

const dynamic_array<WindZoneRecord*>& GetWindZones()
{
    return WindZones();
}

Vector3f SumWindZones(const AABB* bounds, int mode)
{
    Vector3f sum(0, 0, 0);
    for (const WindZoneRecord* zone : WindZones())
    {
        if (zone->mode != mode) continue;
        if (mode == 0)
        {
            sum = sum + NormalizeSafe(zone->forward) * zone->windMain;
            continue;
        }
        if (bounds == nullptr || zone->radius <= 0.0f) continue;
        const float d2 = SqrDistancePointAABB(zone->position, *bounds);
        if (1.0f - d2 / (zone->radius * zone->radius) <= 0.0f) continue;
        const Vector3f target = bounds->m_Center + Vector3f(0, bounds->m_Extent.y * 0.5f, 0);
        sum = sum + NormalizeSafe(target - zone->position) * zone->windMain;
    }
    return sum;
}

namespace
{
FixedBlockPool* s_LocalWindPool = nullptr;
TreeWindManager* s_Manager = nullptr;
uint32_t s_FullSheetHash = 0, s_ReducedSheetHash = 0;
} // namespace

TreeWindManager::~TreeWindManager()
{
    while (!m_LocalWinds.empty())
        RemoveLocalWind(m_LocalWinds.back());
}

TreeWindManager::LocalWind* TreeWindManager::AddLocalWind(const AABB& bounds)
{
    void* memory = s_LocalWindPool != nullptr ? s_LocalWindPool->Allocate(sizeof(LocalWind))
                                              : TOVRA_MALLOC(kMemTerrain, sizeof(LocalWind));
    LocalWind* wind = new (memory) LocalWind{bounds, TreeWind(), false};
    m_LocalWinds.push_back(wind);
    return wind;
}

void TreeWindManager::RemoveLocalWind(LocalWind* wind)
{
    auto found = std::find(m_LocalWinds.begin(), m_LocalWinds.end(), wind);
    if (found == m_LocalWinds.end()) return;
    m_LocalWinds.erase(found);
    wind->~LocalWind();
    if (s_LocalWindPool != nullptr)
        s_LocalWindPool->Deallocate(wind);
    else
        TOVRA_FREE(kMemTerrain, wind);
}

void TreeWindManager::Drive(TreeWind& wind, const Vector3f& v, double now)
{
    const float length = Magnitude(v);
    if (length <= 1e-6f)
        wind.SetTargets(wind.targetDirection, 0.0f);
    else
        wind.SetTargets(v / length, length);
    wind.Advance(true, now);
}

void TreeWindManager::Update(double now)
{
    if (m_GlobalVectorTime != now)
    {
        m_GlobalVector = SumWindZones(nullptr, 0);
        m_GlobalVectorTime = now;
    }
    for (GlobalWind& entry : m_GlobalWinds)
    {
        if (!entry.requested)
        {
            entry.wind->lastUpdate = now;
            continue;
        }
        Drive(*entry.wind, m_GlobalVector, now);
        entry.requested = false;
    }
    for (LocalWind* entry : m_LocalWinds)
    {
        if (!entry->requested)
        {
            entry->wind.lastUpdate = now;
            continue;
        }
        Drive(entry->wind, m_GlobalVector + SumWindZones(&entry->bounds, 1), now);
        entry->requested = false;
    }
    m_LastUpdate = now;
}

namespace
{
const char* const kWindVectorNames[TreeWind::kOutputCount] = {
    "_VR_WindVector",       "_VR_WindGlobal",         "_VR_WindBranch",      "_VR_WindBranchTwitch",
    "_VR_WindBranchWhip",   "_VR_WindBranchAnchor",   "_VR_WindBranchAdherences", "_VR_WindTurbulences",
    "_VR_WindLeaf1Ripple",  "_VR_WindLeaf1Tumble",    "_VR_WindLeaf1Twitch", "_VR_WindLeaf2Ripple",
    "_VR_WindLeaf2Tumble",  "_VR_WindLeaf2Twitch",    "_VR_WindFrondRipple"};

uint32_t DefaultSheetHash(std::initializer_list<int> vectors)
{
    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemTerrain);
    sheet->SetFloat(ShaderPropertyID::GetID("_WindEnabled"), 0.0f);
    for (int output : vectors)
        sheet->SetVector(ShaderPropertyID::GetID(kWindVectorNames[output]), Vector4f(0, 0, 0, 0));
    sheet->ComputeHash();
    const uint32_t hash = sheet->GetHash();
    sheet->Release();
    return hash;
}
} // namespace

namespace
{
// The player loop's step: the winds trees asked for follow the frame's time.
void UpdateTreeWinds()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (s_Manager != nullptr && time != nullptr) s_Manager->Update(time->GetCurTime());
}
} // namespace

void InitializeTreeWindModule()
{
    GetPlayerLoopCallbacks().SpeedTreeWindUpdate = &UpdateTreeWinds;
    if (s_Manager != nullptr) return;
    ShaderPropertyID::GetID("_VR_WindAnimation");
    s_LocalWindPool = new (TOVRA_MALLOC(kMemPoolAlloc, sizeof(FixedBlockPool)))
        FixedBlockPool(true, "VirdleLocalWind", int(sizeof(TreeWindManager::LocalWind)), 16 * 1024, kMemTerrain, 16);
    s_Manager = new (TOVRA_MALLOC(kMemTerrain, sizeof(TreeWindManager))) TreeWindManager();
    s_FullSheetHash = DefaultSheetHash({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    s_ReducedSheetHash = DefaultSheetHash({TreeWind::kWindVector, TreeWind::kWindGlobal, TreeWind::kWindBranchAdherences});
}

void CleanupTreeWindModule()
{
    if (s_Manager == nullptr) return;
    s_Manager->~TreeWindManager();
    TOVRA_FREE(kMemTerrain, s_Manager);
    s_Manager = nullptr;
    s_LocalWindPool->~FixedBlockPool();
    TOVRA_FREE(kMemPoolAlloc, s_LocalWindPool);
    s_LocalWindPool = nullptr;
}

TreeWindManager* GetTreeWindManager()
{
    return s_Manager;
}

uint32_t GetTreeWindFullSheetHash()
{
    return s_FullSheetHash;
}

uint32_t GetTreeWindReducedSheetHash()
{
    return s_ReducedSheetHash;
}

namespace
{
// After the shader property registry, which registers at the default order.
InitCleanupRegistrar gTreeWindRegistrar([](void*) { InitializeTreeWindModule(); },
                                        [](void*) { CleanupTreeWindModule(); }, 10);
} // namespace
