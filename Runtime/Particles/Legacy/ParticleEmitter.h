#pragma once
#include <cstdint>

#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/XorShift128.h"
#include "Runtime/Objects/GameObject.h"

// One particle of the older emitter model: plain data, removed by swapping with the last.
struct Particle
{
    Vector3f position = Vector3f::zero;
    Vector3f velocity = Vector3f::zero;
    float size = 0.0f;
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
    float energy = 0.0f;      // seconds of life left
    float startEnergy = 0.0f; // seconds of life at birth
    ColorRGBA32 color;
};

typedef dynamic_array<Particle> LegacyParticleArray;

// What an emitter's update hands to its companions; rebuilt every update.
struct LegacyParticleFrameInfo
{
    Vector3f boundsMin = Vector3f::zero;
    Vector3f boundsMax = Vector3f::zero;
    float maxSizeAtBirth = 0.0f;
    float maxSizeOverLife = 0.0f;
    float maxEnergy = 0.0f;
    bool worldSpace = false;
    bool hasEmitted = false; // stays set once emission has been on
    bool emitting = false;
};

// The older emitter component: spawns particles into one array each frame; an animator and a
// world collider on the same game object then act on that array. Abstract: a derived kind sets up
// the newly spawned particles.
class ParticleEmitter : public Tovra::Component
{
    DECLARE_OBJECT_CLASS(ParticleEmitter, Tovra::Component, 88, "ParticleEmitter")
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kMaxParticles = 16250;
    static constexpr int kAnimatorClassID = 12;
    static constexpr int kWorldColliderClassID = 76;
    static constexpr int kParticleRendererClassID = 26;

    explicit ParticleEmitter(MemoryLabel label);
    ~ParticleEmitter() override;

    static void InitializeClass();
    static void CleanupClass();

    // An emitter loaded emitting joins the updated emitters as switching it on would.
    void AwakeAfterLoad(int mode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Fills particles [firstNew, end): the kind's own velocity plus velocityOffset, turned by
    // rotation as the kind requires.
    virtual void InitializeNewParticles(LegacyParticleArray& particles, const Vector3f& velocityOffset,
                                        const Matrix3x3f& rotation, int firstNew) = 0;

    void SetEmit(bool on);
    bool GetEmit() const { return m_Emit; }
    void ClearParticles();
    void ResetPositions();
    void EmitParticles(int count, float inverseDelta);
    void UpdateEmission(float dt);
    void Update(float dt);
    // Appends to (or leaves) the global list of updated emitters; repeating either does nothing.
    void SetListed(bool listed);
    bool IsListed() const { return m_ListNode.IsInList(); }

    LegacyParticleArray& GetParticles() { return m_Particles; }
    int GetParticleCount() const { return static_cast<int>(m_Particles.size()); }
    const LegacyParticleFrameInfo& GetFrameInfo() const { return m_FrameInfo; }
    float GetEmissionAccumulator() const { return m_EmissionAccumulator; }
    // Where particles spawn: the emitter's world position at this emission (zero in local space).
    const Vector3f& GetCurrentPosition() const { return m_CurrentPosition; }

    float m_MaxSize = 0.0f;
    float m_MaxEnergy = 0.0f;
    float m_MinEmission = 0.0f;
    float m_MaxEmission = 0.0f;
    float m_EmitterVelocityScale = 0.0f;
    Vector3f m_WorldVelocity = Vector3f::zero;
    Vector3f m_LocalVelocity = Vector3f::zero;
    bool m_UseWorldSpace = true;
    bool m_Enabled = true;
    bool m_OneShot = false;
    bool m_ResetPositionsPending = true;

private:
    void ListByActivity();
    Vector3f WorldPosition() const;

    Vector3f m_CurrentPosition = Vector3f::zero;
    Vector3f m_PreviousPosition = Vector3f::zero;
    LegacyParticleArray m_Particles;
    float m_EmissionAccumulator = 0.0f;
    bool m_Emit = false;
    ListNode<ParticleEmitter> m_ListNode;
    LegacyParticleFrameInfo m_FrameInfo;
};

template <class TransferFunction> void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_Emit, "m_Emit");
    transfer.Align();
    transfer.Transfer(m_MaxSize, "m_MaxSize");
    transfer.Transfer(m_MaxEnergy, "m_MaxEnergy");
    transfer.Transfer(m_MinEmission, "m_MinEmission");
    transfer.Transfer(m_MaxEmission, "m_MaxEmission");
    transfer.Transfer(m_EmitterVelocityScale, "m_EmitterVelocityScale");
    transfer.Transfer(m_WorldVelocity, "m_WorldVelocity");
    transfer.Transfer(m_LocalVelocity, "m_LocalVelocity");
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    transfer.Transfer(m_OneShot, "m_OneShot");
    transfer.Align();
}

// Every listed emitter steps by the frame's delta time, in listing order; nothing below 0.0001 s.
void UpdateAllLegacyEmitters();
// The generator the emitters' emission draws from; seeded with 5 at start-up and after each load.
XorShift128& GetLegacyEmissionRandom();
void ResetEmissionRandom();
