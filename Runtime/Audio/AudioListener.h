#pragma once
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

class Transform;

// The kit's ears: every update hands the kit its game object's position, velocity and orientation
// as listener 0, and it hangs the filter units of its game object into the effects group every
// sound passes. Sources read its cached position and matrix.
class AudioListener : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour, 81, "AudioListener")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit AudioListener(MemoryLabel label);

    static void InitializeClass();

    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

    void ApplyFilters();
    void DoUpdate();

    const Vector3f& GetPosition() const { return m_PreviousPosition; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    // 0 until the first update, then 1 (fixed step) or 2 (every frame) for good.
    int GetVelocityUpdateModeChoice() const { return m_VelocityUpdateMode; }
    ListNode<AudioListener>& GetListenerNode() { return m_ListenerNode; }

private:
    int ResolveVelocityUpdateMode();
    Transform* GetTransformPtr() const;

    Vector3f m_PreviousPosition;
    int m_VelocityUpdateMode = 0;
    Matrix4x4f m_WorldToLocal;
    ListNode<AudioListener> m_ListenerNode;
};
