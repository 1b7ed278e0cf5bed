#include "Runtime/Audio/AudioListener.h"

#include "Kits/AudioKit/ChannelGroup.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char* const kListenerSourcePath = "Runtime/Audio/AudioListener";
const float kMinDirectionLength = 1e-5f;

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > kMinDirectionLength ? v / length : Vector3f::zero;
}

void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}

// The unit a component brings to the effects chain. Built-in filter components are not part of
// this player, so only script filters have one.
audiokit::DSP* FilterUnitOf(Tovra::Component& component)
{
    if (component.GetClassID() != QorvaxBehaviour::kClassID) return nullptr;
    return static_cast<audiokit::DSP*>(static_cast<QorvaxBehaviour&>(component).GetOrCreateAudioFilterDSP());
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

void AudioListener::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(AudioListener, AudioBehaviour, &ProduceHelper<AudioListener>, false);
}

void AudioListener::InitializeClass()
{
    RegisterMessageHandler(kClassID, kDidAddComponent, &OnDidAddComponent, 0);
}

AudioListener::AudioListener(MemoryLabel label)
    : AudioBehaviour(label), m_PreviousPosition(Vector3f::zero), m_ListenerNode(this)
{
}

Transform* AudioListener::GetTransformPtr() const
{
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponentDerivedFrom(Transform::kClassID))
                                 : nullptr;
}

void AudioListener::AddToManager()
{
    if (Transform* transform = GetTransformPtr()) m_PreviousPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr()) manager->AddAudioListener(*this);
    ApplyFilters();
    DoUpdate();
}

void AudioListener::RemoveFromManager()
{
    // Filter units stay where they are.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(*this);
    else
        m_ListenerNode.RemoveFromList();
}

int AudioListener::ResolveVelocityUpdateMode()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = GetVelocityUpdateMode(GetGameObject());
    return m_VelocityUpdateMode;
}

void AudioListener::Update()
{
    if (ResolveVelocityUpdateMode() == kVelocityUpdateEveryFrame) DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (ResolveVelocityUpdateMode() == kVelocityUpdateFixedStep) DoUpdate();
}

void AudioListener::DoUpdate()
{
    Transform* transform = GetTransformPtr();
    if (transform == nullptr) return;
    const Vector3f position = transform->GetPosition();
    transform->GetWorldToLocalMatrix(m_WorldToLocal);
    TimeManager* time = GetTimeManagerPtr();
    const float inverseStep = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    const Vector3f velocity = (position - m_PreviousPosition) * inverseStep;
    const Quaternionf rotation = transform->GetRotation();
    const Vector3f up = NormalizedOrZero(RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = NormalizedOrZero(RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, 1.0f)));
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerAttributes(&position.x, &velocity.x, &up.x, &forward.x);
    m_PreviousPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    if (manager == nullptr || gameObject == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr) return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        audiokit::DSP* dsp = FilterUnitOf(gameObject->GetComponentAtIndex(i));
        if (dsp == nullptr) continue;
        if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(dsp))
        {
            if (filter->GetAttachedSource() != nullptr)
            {
                WarningStringWithInstanceID(
                    "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like "
                    "lowpass are instantiated separately, the custom script DSP filter components may only be used "
                    "by either the AudioSource or AudioListener at a time. In this case it was attached to the "
                    "AudioListener first, so it remains connected to this.",
                    GetInstanceID());
                continue;
            }
            filter->SetAttachedListener(this);
        }
        AUDIOKIT_CHECK_CALL(kListenerSourcePath, dsp->remove());
        AUDIOKIT_CHECK_CALL(kListenerSourcePath, GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0));
    }
}
