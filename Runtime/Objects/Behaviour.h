#pragma once
#include <cstdint>

#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"

// A component that can be switched on and off and that, while on and active in the hierarchy,
// is registered with its managers for per-frame work.
class Behaviour : public Component
{
    DECLARE_OBJECT_CLASS(Behaviour, Component, 8, "Behaviour")
    DECLARE_OBJECT_SERIALIZE()

    explicit Behaviour(MemoryLabel label) : Component(label), m_Enabled(1), m_Registered(0) {}

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled);
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    void AwakeAfterLoad(int mode) override;
    void Deactivate(int mode) override;

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsActiveAndEnabled() const { return m_Registered != 0; }

    // The registration rule: registered exactly while enabled and active in the hierarchy.
    void SyncManagerRegistration(bool active);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
        transfer.Align();
    }

    enum { kEnabledMetaFlags = 0x101 };

private:
    bool IsGameObjectActive();

    uint8_t m_Enabled;
    uint8_t m_Registered;
};

