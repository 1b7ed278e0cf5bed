#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/WindZone.h"
#include "Runtime/Rendering/Tests/SceneTestRenderers.h"
#include "Runtime/Serialize/Tests/ObjectStoredForm.h"
#include "Runtime/Transform/Transform.h"

namespace
{
bool Registered(const WindZone& zone)
{
    const dynamic_array<WindZoneRecord*>& zones = GetWindZones();
    return std::find(zones.begin(), zones.end(), &zone.GetRecord()) != zones.end();
}

// The stored form after the component part: mode, radius, main strength, pulse magnitude and
// frequency.
std::vector<UInt8> StoredZone(int32_t mode, float radius, float main, float magnitude, float frequency)
{
    std::vector<UInt8> bytes(16, 0); // the game object reference, enabled 0 and its alignment
    const auto add = [&](const void* value) {
        const UInt8* at = static_cast<const UInt8*>(value);
        bytes.insert(bytes.end(), at, at + 4);
    };
    add(&mode), add(&radius), add(&main), add(&magnitude), add(&frequency);
    return bytes;
}
} // namespace

// Enabled on an active GameObject the zone stands in the registry where its transform puts it and
// along its forward axis; it follows the transform, and leaves when disabled or destroyed.
TEST(WindZoneComponent, AnEnabledZoneStandsInTheRegistryWhereItsTransformIs)
{
    GameObject* gameObject = CreateGameObject("Wind", "Transform", "WindZone", nullptr);
    ASSERT_NE(gameObject, nullptr);
    auto& zone = static_cast<WindZone&>(*gameObject->QueryComponentExactClassID(WindZone::kClassID));
    auto& transform = static_cast<Transform&>(*gameObject->QueryTransform());
    EXPECT_TRUE(Registered(zone));
    zone.SetWindMain(3.0f);
    // Turned 90 degrees about y, the forward axis is world +x.
    transform.SetPosition(Vector3f(1, 2, 3));
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    EXPECT_EQ(zone.GetRecord().position, Vector3f(1, 2, 3));
    EXPECT_NEAR(zone.GetRecord().forward.x, 1.0f, 1e-6f);
    EXPECT_NEAR(zone.GetRecord().forward.z, 0.0f, 1e-6f);
    const Vector3f sum = SumWindZones(nullptr, WindZone::kDirectional);
    EXPECT_NEAR(sum.x, 3.0f, 1e-5f);

    zone.SetEnabled(false);
    EXPECT_FALSE(Registered(zone));
    EXPECT_EQ(SumWindZones(nullptr, WindZone::kDirectional), Vector3f(0, 0, 0));
    zone.SetEnabled(true);
    EXPECT_TRUE(Registered(zone));
    gameObject->Deactivate(0);
    EXPECT_FALSE(Registered(zone));
    gameObject->Activate();
    DestroyObjectWithChecks(gameObject, true);
    EXPECT_TRUE(GetWindZones().empty());
}

TEST(WindZoneComponent, StoredValuesReadBackAndOutOfRangeOnesAreClampedOrRefusedWithAMessage)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::vector<UInt8> stored;
        int mode;
        float radius, main;
        const char* message;
    };
    const Case cases[] = {
        {"spherical", StoredZone(1, 5.0f, 2.5f, 0.5f, 0.25f), 1, 5.0f, 2.5f, nullptr},
        {"an unknown mode", StoredZone(7, 5.0f, 2.5f, 0, 0), 0, 5.0f, 2.5f, "neither directional (0) nor spherical (1)"},
        {"a negative radius", StoredZone(1, -2.0f, 2.5f, 0, 0), 1, 0.0f, 2.5f, "is negative; 0 is used"},
        {"a strength that is no number", StoredZone(1, 5.0f, nan, 0, 0), 0, 20.0f, 1.0f, "The stored WindZone is damaged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WindZone zone(kMemBaseObject);
        SceneLogCapture log;
        EXPECT_EQ(ReadStoredForm(zone, c.stored), c.stored.size());
        EXPECT_EQ(zone.GetRecord().mode, c.mode);
        EXPECT_EQ(zone.GetRecord().radius, c.radius);
        EXPECT_EQ(zone.GetRecord().windMain, c.main);
        EXPECT_EQ(log.Count(c.message != nullptr ? c.message : "WindZone"), c.message != nullptr ? 1 : 0);
    }
    WindZone zone(kMemBaseObject);
    ReadStoredForm(zone, cases[0].stored);
    EXPECT_EQ(zone.GetRecord().windPulseMagnitude, 0.5f);
    EXPECT_EQ(zone.GetRecord().windPulseFrequency, 0.25f);
    EXPECT_EQ(WriteStoredForm(zone), cases[0].stored);
}
