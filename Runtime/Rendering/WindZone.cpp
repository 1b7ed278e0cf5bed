#include "Runtime/Rendering/WindZone.h"

#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Transform/Transform.h"

IMPLEMENT_OBJECT_SERIALIZE(WindZone)

namespace
{
void OnWindZoneTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<WindZone*>(receiver)->TransformChanged();
}

bool AllFinite(std::initializer_list<float> values)
{
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}
} // namespace

void WindZone::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(WindZone, Behaviour, &ProduceHelper<WindZone>, false);
}

void WindZone::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnWindZoneTransformChanged, kMessageParameterInt);
}

// Values that are no numbers refuse the stored form; an unknown mode and a negative radius clamp.
void WindZone::ApplyStoredValues(const StoredValues& stored)
{
    if (!AllFinite({stored.radius, stored.windMain, stored.pulseMagnitude, stored.pulseFrequency}))
    {
        ErrorStringWithInstanceID("The stored WindZone is damaged (a value is not a number); its values are kept.",
                                  GetInstanceID());
        return;
    }
    SetMode(stored.mode);
    SetRadius(stored.radius);
    SetWindMain(stored.windMain);
    SetPulse(stored.pulseMagnitude, stored.pulseFrequency);
}

void WindZone::SetMode(int mode)
{
    if (mode != kDirectional && mode != kSpherical)
    {
        ErrorStringWithInstanceID(FormatString("Wind zone mode %d is neither directional (0) nor spherical (1); "
                                               "directional is used.",
                                               mode),
                                  GetInstanceID());
        mode = kDirectional;
    }
    m_Record.mode = mode;
}

void WindZone::SetRadius(float radius)
{
    if (!(radius >= 0.0f))
    {
        ErrorStringWithInstanceID(FormatString("Wind zone radius %g is negative; 0 is used.", double(radius)),
                                  GetInstanceID());
        radius = 0.0f;
    }
    m_Record.radius = radius;
}

void WindZone::SetWindMain(float strength)
{
    if (std::isfinite(strength))
        m_Record.windMain = strength;
}

void WindZone::SetPulse(float magnitude, float frequency)
{
    if (!AllFinite({magnitude, frequency}))
        return;
    m_Record.windPulseMagnitude = magnitude;
    m_Record.windPulseFrequency = frequency;
}

void WindZone::AwakeAfterLoad(int mode)
{
    TransformChanged();
    Super::AwakeAfterLoad(mode);
}

void WindZone::CleanupBeforeDestroy()
{
    UnregisterWindZone(&m_Record);
    Super::CleanupBeforeDestroy();
}

void WindZone::TransformChanged()
{
    GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    if (transform == nullptr)
        return;
    m_Record.position = transform->GetPosition();
    m_Record.forward = transform->TransformDirection(Vector3f(0, 0, 1));
}

void WindZone::AddToManager()
{
    TransformChanged();
    RegisterWindZone(&m_Record);
}

void WindZone::RemoveFromManager()
{
    UnregisterWindZone(&m_Record);
}
