#pragma once
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Rendering/TreeWind.h"

// A wind of the scene: enabled on an active GameObject it stands in the wind-zone registry that
// tree wind and the particles' external forces read, along its transform's forward axis
// (directional) or about its position (spherical).
class WindZone : public Behaviour
{
    DECLARE_OBJECT_CLASS(WindZone, Behaviour, 182, "WindZone")
    DECLARE_OBJECT_SERIALIZE()

public:
    enum Mode
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    explicit WindZone(MemoryLabel label) : Behaviour(label) {}
    static void InitializeClass();

    void AwakeAfterLoad(int mode) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Follows the transform the zone stands at.
    void TransformChanged();

    const WindZoneRecord& GetRecord() const { return m_Record; }
    // Clamped as a load clamps, with the same messages.
    void SetMode(int mode);
    void SetRadius(float radius);
    void SetWindMain(float strength);
    void SetPulse(float magnitude, float frequency);

private:
    struct StoredValues
    {
        int mode;
        float radius, windMain, pulseMagnitude, pulseFrequency;
    };
    void ApplyStoredValues(const StoredValues& stored);

    WindZoneRecord m_Record;
};

template <class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    StoredValues stored{m_Record.mode, m_Record.radius, m_Record.windMain, m_Record.windPulseMagnitude,
                        m_Record.windPulseFrequency};
    transfer.Transfer(stored.mode, "m_Mode");
    transfer.Transfer(stored.radius, "m_Radius");
    transfer.Transfer(stored.windMain, "m_WindMain");
    transfer.Transfer(stored.pulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(stored.pulseFrequency, "m_WindPulseFrequency");
    if constexpr (TransferFunction::IsReading())
        ApplyStoredValues(stored);
}
