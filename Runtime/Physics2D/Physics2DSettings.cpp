#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Physics2D/Physics2DWorld.h"

namespace
{
const Vector2f kDefaultGravity2D(0.0f, -9.81f);
const float kDegreesToRadians = 0.017453292f;
const float kMinTuningValue = 0.0001f;
const float kMaxTuningValue = 1000000.0f;

// Out-of-range values take the nearer bound; a value that is not a number takes the lower one.
float ClampTuning(float value, float upper = kMaxTuningValue)
{
    if (!(value >= kMinTuningValue))
        return kMinTuningValue;
    return std::min(value, upper);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

void Physics2DSettings::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Physics2DSettings, GlobalGameManager, &ProduceHelper<Physics2DSettings>, false);
}

Physics2DSettings::Physics2DSettings(MemoryLabel label)
    : GlobalGameManager(label), m_LayerCollisionMatrix(kMemPhysics2D)
{
    SetDefaultValues();
}

void Physics2DSettings::SetDefaultValues()
{
    m_Gravity = kDefaultGravity2D;
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    m_LayerCollisionMatrix.clear();
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    ApplyGravity();
    ApplySolverSettings();
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // A gravity that cannot be meant falls back to the default rather than poisoning every body.
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y))
        m_Gravity = kDefaultGravity2D;
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    m_VelocityThreshold = ClampTuning(m_VelocityThreshold);
    m_MaxLinearCorrection = ClampTuning(m_MaxLinearCorrection);
    m_MaxAngularCorrection = ClampTuning(m_MaxAngularCorrection);
    m_MaxTranslationSpeed = ClampTuning(m_MaxTranslationSpeed);
    m_MaxRotationSpeed = ClampTuning(m_MaxRotationSpeed);
    m_MinPenetrationForPenalty = ClampTuning(m_MinPenetrationForPenalty, 1.0f);
    m_BaumgarteScale = ClampTuning(m_BaumgarteScale);
    m_BaumgarteTimeOfImpactScale = ClampTuning(m_BaumgarteTimeOfImpactScale);
    m_TimeToSleep = ClampTuning(m_TimeToSleep);
    m_LinearSleepTolerance = ClampTuning(m_LinearSleepTolerance);
    m_AngularSleepTolerance = ClampTuning(m_AngularSleepTolerance);
    // Every layer has a row: missing rows collide with everything, extra ones are dropped.
    m_LayerCollisionMatrix.resize_initialized(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    SetDefaultValues();
    ApplySolverSettings();
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ErrorString(FormatString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d",
                                 int(kLayerCount) - 1));
        return false;
    }
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

void Physics2DSettings::ApplyGravity()
{
    Physics2DWorld* holder = GetPhysics2DWorld();
    b2World* world = holder != nullptr ? holder->GetWorld() : nullptr;
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
            body->SetAwake(true);
}

void Physics2DSettings::ApplySolverSettings()
{
    Physics2DWorld* holder = GetPhysics2DWorld();
    if (holder == nullptr)
        return;
    Physics2DWorld::SolverSettings settings;
    settings.velocityThreshold = m_VelocityThreshold;
    settings.maxLinearCorrection = m_MaxLinearCorrection;
    settings.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians;
    settings.maxTranslation = m_MaxTranslationSpeed;
    settings.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    settings.maxRotation = m_MaxRotationSpeed * kDegreesToRadians;
    settings.maxRotationSquared = settings.maxRotation * settings.maxRotation;
    settings.polygonRadius = m_MinPenetrationForPenalty;
    settings.baumgarte = m_BaumgarteScale;
    settings.timeOfImpactBaumgarte = m_BaumgarteTimeOfImpactScale;
    settings.timeToSleep = m_TimeToSleep;
    settings.linearSleepTolerance = m_LinearSleepTolerance;
    settings.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians;
    settings.velocityIterations = m_VelocityIterations;
    settings.positionIterations = m_PositionIterations;
    holder->SetSolverSettings(settings);
}

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    return dynamic_cast<Physics2DSettings*>(GetGlobalManagerSlot(kPhysics2DSettings));
}
