#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Math/XorShift128.h"

// Wind for trees made with the outside tree-modelling tool: a wind direction and strength turned
// into the "_VR_Wind..." shader vectors (smoothed turns, random gusts, oscillators). The manager is
// updated every frame; nothing in this game registers a wind with it.

// The module's own random numbers: the engine's xorshift128 seeded once with 0, with a float
// conversion of its own.
class TreeWindRandom
{
public:
    uint32_t NextWord() { return m_Generator.NextUInt(); }
    // In [0, 1): the low 23 bits of the next word over 2²³.
    float NextFloat() { return float(NextWord() & 0x7FFFFFu) * (1.0f / 8388608.0f); }
    void Reset() { m_Generator.Seed(0); }

private:
    XorShift128 m_Generator;
};
TreeWindRandom& GetTreeWindRandom();

// Ten samples over wind strength 0 to 1.
struct TreeWindCurve
{
    float samples[10] = {};
    float Evaluate(float strength) const;
};

struct TreeWindParameters
{
    enum Curve
    {
        kOscillator0, // ten oscillator speeds
        kGlobalStrength = 10,
        kBranchStrength1,
        kBranchStrength2,
        kBranchWhip1,
        kBranchWhip2,
        kAdherence0,
        kAdherence1,
        kAdherence2,
        kLeaf1RippleStrength,
        kLeaf1Tumble0,
        kLeaf1Tumble1,
        kLeaf1Tumble2,
        kLeaf1TwitchStrength,
        kLeaf1TwitchSpeed,
        kLeaf2RippleStrength,
        kLeaf2Tumble0,
        kLeaf2Tumble1,
        kLeaf2Tumble2,
        kLeaf2TwitchStrength,
        kLeaf2TwitchSpeed,
        kFrondRippleStrength,
        kCurveCount
    };
    enum Fixed
    {
        kTimeScale,
        kGustFrequency,
        kGustStrengthMin,
        kGustStrengthMax,
        kGustRiseScale,
        kGustFallScale,
        kGustHoldMin,
        kGustHoldMax,
        kGlobalHeightExponent,
        kGlobalHeight,
        kBranchTwitch0, // four lanes
        kTurbulence0 = kBranchTwitch0 + 4, // two lanes
        kLeaf1RippleFixed = kTurbulence0 + 2,
        kLeaf1TwitchThrow,
        kLeaf2RippleFixed,
        kLeaf2TwitchThrow,
        kFrondRipple0, // two lanes
        kAnchorScale = kFrondRipple0 + 2,
        kFixedCount
    };

    float directionChangeDuration = 1.0f;
    float strengthChangeDuration = 1.0f;
    float anchorValue = 0.0f;
    float anchorLift = 0.0f;
    Vector3f anchorOffset;
    bool scaleAdherence1ByAnchor = false;
    bool scaleAdherence2ByAnchor = false;
    TreeWindCurve curves[kCurveCount];
    float fixed[kFixedCount] = {};
};

class TreeWind
{
public:
    enum Output
    {
        kWindVector,
        kWindGlobal,
        kWindBranch,
        kWindBranchTwitch,
        kWindBranchWhip,
        kWindBranchAnchor,
        kWindBranchAdherences,
        kWindTurbulences,
        kWindLeaf1Ripple,
        kWindLeaf1Tumble,
        kWindLeaf1Twitch,
        kWindLeaf2Ripple,
        kWindLeaf2Tumble,
        kWindLeaf2Twitch,
        kWindFrondRipple,
        kOutputCount
    };

    TreeWindParameters params;
    bool gusts = false;

    Vector3f direction{1, 0, 0};
    float strength = 0.0f;
    float gust = 0.0f;

    Vector3f targetDirection{1, 0, 0}, midDirection{1, 0, 0}, previousDirection{1, 0, 0};
    double directionStart = 0.0, directionEnd = 0.0;
    float targetStrength = 0.0f, previousStrength = 0.0f;
    double strengthStart = 0.0, strengthEnd = 0.0;
    double gustStart = 0.0, gustRiseEnd = 0.0, gustHoldEnd = 0.0, gustFallEnd = 0.0;
    float gustStartStrength = 0.0f, gustTarget = 0.0f;
    double lastUpdate = -1.0;
    float driftX = 0.0f, driftY = 0.0f;
    float phases[10] = {};
    float steps[10] = {};
    Vector4f outputs[kOutputCount];

    void SetTargets(const Vector3f& newDirection, float newStrength);
    void Advance(bool enabled, double now);
    // The gust-adjusted strength of the last update.
    float GetEffectiveStrength() const { return m_EffectiveStrength; }

private:
    void RunGusts(double now, double dt);
    void SetRestValues();
    void WriteOutputs();
    float m_EffectiveStrength = 0.0f;
};

// One wind zone of the scene, registered while its component is enabled: mode 0 directional (its
// forward axis), 1 spherical (its position and radius). Particles pulse its main strength by the
// pulse magnitude at the pulse frequency; trees read the main strength only.
struct WindZoneRecord
{
    int mode = 0;
    float radius = 20.0f;
    float windMain = 1.0f;
    float windPulseMagnitude = 0.0f;
    float windPulseFrequency = 0.0f;
    Vector3f position;
    Vector3f forward{0, 0, 1};
};
void RegisterWindZone(WindZoneRecord* zone);
void UnregisterWindZone(WindZoneRecord* zone);
const dynamic_array<WindZoneRecord*>& GetWindZones();

// The summed wind of the zones of one mode; spherical zones count only where they reach `bounds`.
Vector3f SumWindZones(const AABB* bounds, int mode);

class TreeWindManager
{
public:
    struct GlobalWind
    {
        TreeWind* wind;
        bool requested;
    };
    struct LocalWind
    {
        AABB bounds;
        TreeWind wind;
        bool requested;
    };

    ~TreeWindManager();
    void Update(double now);

    void AddGlobalWind(TreeWind* wind) { m_GlobalWinds.push_back({wind, false}); }
    void RequestGlobalWind(size_t index) { m_GlobalWinds[index].requested = true; }
    // Local winds live in the module's pool.
    LocalWind* AddLocalWind(const AABB& bounds);
    void RemoveLocalWind(LocalWind* wind);
    size_t GetLocalWindCount() const { return m_LocalWinds.size(); }

private:
    static void Drive(TreeWind& wind, const Vector3f& v, double now);
    dynamic_array<GlobalWind> m_GlobalWinds;
    dynamic_array<LocalWind*> m_LocalWinds;
    Vector3f m_GlobalVector;
    double m_GlobalVectorTime = -1.0;
    double m_LastUpdate = -1.0;
};

// Module start-up and clean-up: the local-wind pool, the manager and the default sheet hashes.
void InitializeTreeWindModule();
void CleanupTreeWindModule();
TreeWindManager* GetTreeWindManager();
// Content hashes of the default property sheets: all sixteen properties, and the reduced four.
uint32_t GetTreeWindFullSheetHash();
uint32_t GetTreeWindReducedSheetHash();
