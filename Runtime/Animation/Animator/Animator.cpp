#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/ControllerConstant.h"
#include "Runtime/Animation/Evaluation/HumanCurveNames.h"
#include "Runtime/Animation/Playables/StateMachineBehaviourMessages.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Settings/SettingsTransfer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
void OnAnimatorTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->TransformChanged(data.intData);
}

void OnAnimatorSourceChanged(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearBindings();
}

void OnAnimatorDidAddComponent(Object* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->OnAddComponent(static_cast<Tovra::Component*>(data.GetObject()));
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(Animator)

void Animator::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Animator, DirectorPlayer, &ProduceHelper<Animator>, false);
}

void Animator::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnAnimatorTransformChanged, kMessageParameterInt);
    for (const MessageIdentifier* message :
         {&kDidModifyAnimatorController, &kDidModifyMotion, &kDidDeleteMotion, &kDidModifyAvatar})
        RegisterMessageHandler(kClassID, *message, &OnAnimatorSourceChanged, kMessageParameterNone);
    RegisterMessageHandler(kClassID, kDidAddComponent, &OnAnimatorDidAddComponent, kComponentClassID);
    RegisterControllerConstantRenames();
    RegisterStateConstantRenames();
    RegisterAvatarConstantRenames();
    BuildHumanCurveNames();
    RegisterStateMachineBehaviourMethods();
    // The controller bindings hold script field bindings, which a script reload invalidates.
    CallbackArray<CallbackFunction>& reloaded = GetGlobalCallbacks().scriptsReloaded;
    if (!reloaded.IsRegistered(&Animator::ReleaseAllControllerBindings))
        reloaded.Register(&Animator::ReleaseAllControllerBindings);
}

void Animator::CleanupClass()
{
    ClearHumanCurveNames();
    UnregisterStateMachineBehaviourMethods();
    GetGlobalCallbacks().scriptsReloaded.Unregister(&Animator::ReleaseAllControllerBindings);
}

Animator::Animator(MemoryLabel label) : DirectorPlayer(label), m_AvatarUserNode(this), m_ControllerUsers(this) {}

Animator::~Animator()
{
    // Normally CleanupBeforeDestroy released all of it already; the playables are not touched here.
    ClearCullingRenderers();
    FreeControllerBindings();
    ReleaseAvatarDataSet();
}

void Animator::CleanupBeforeDestroy()
{
    m_AvatarUserNode.Unlink();
    m_ControllerUsers.Clear();
    ClearBindings();
    DestroyControllerPlayable();
    ClearCullingRenderers();
    m_MaterialRenderers.clear();
    Super::CleanupBeforeDestroy();
}

template <class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", 0x800000);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", 0x800000);
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", 0x800000);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization", 0x800000);
    transfer.Align();
    // Before version 3 a physics flag stood for the update mode.
    if constexpr (kReadsStoredLayout<TransferFunction>)
        if (transfer.IsStoredVersionAtMost(2))
        {
            bool animatePhysics = false;
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
            m_UpdateMode = animatePhysics ? kUpdateAnimatePhysics : kUpdateNormal;
        }
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_ApplyRootMotion = false;
    m_UpdateMode = kUpdateNormal;
    m_HasTransformHierarchy = true;
}

void Animator::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_RootPlayable = nullptr;
    BuildBindings();
    RebuildCullingRenderers();
}

void Animator::Deactivate(int mode)
{
    Super::Deactivate(mode);
    ClearMaterialRenderers();
    ClearBindings();
    ClearCullingRenderers();
}

void Animator::AddToManager()
{
    if (m_ControllerPlayable != nullptr)
        DirectorPlayer::Play(m_ControllerPlayable, nullptr);
    if (m_RootPlayable != nullptr)
        BindEvaluationTree(*m_RootPlayable, m_EvaluationConstant);
}

void Animator::RemoveFromManager()
{
    DirectorPlayer::Stop();
}

int Animator::GetTimeUpdateMode()
{
    return m_UpdateMode == kUpdateUnscaledTime ? PlayerBinding::kTimeUpdateUnscaledTime
                                               : PlayerBinding::kTimeUpdateDeltaTime;
}

void Animator::UpdateEvaluationPhase()
{
    if (PlayerBinding* binding = GetBinding())
        binding->SetEvaluationPhase(m_UpdateMode == kUpdateAnimatePhysics ? 0 : 3);
}

void Animator::ReleasePlayables()
{
    ClearBindings();
    m_RootPlayable = nullptr;
}

Transform* Animator::GetTransformPtr() const
{
    Tovra::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

void Animator::TransformChanged(int changeMask)
{
    if (!m_DataSet.m_Ready)
        return;
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    xform& avatarX = m_DataSet.m_AvatarMemory->m_AvatarX;
    Vector3f position = Vector3f::zero;
    Quaternionf rotation = Quaternionf::identity();
    if ((changeMask & 3) == 3)
        transform->GetPositionAndRotation(position, rotation); // one walk up the hierarchy
    else if ((changeMask & 1) != 0)
        position = transform->GetPosition();
    else if ((changeMask & 2) != 0)
        rotation = transform->GetRotation();
    if ((changeMask & 1) != 0)
        avatarX.t = {position.x, position.y, position.z, 0.0f};
    if ((changeMask & 2) != 0)
        avatarX.q = {rotation.x, rotation.y, rotation.z, rotation.w};
    if ((changeMask & 8) != 0)
    {
        const Vector3f scale = transform->GetWorldScaleDiagonal();
        avatarX.s = {scale.x, scale.y, scale.z, 1.0f};
    }
}

int32_t Animator::StringToHash(const char* name)
{
    return name == nullptr ? 0 : int32_t(Crc32OfString(name));
}

AnimatorControllerPlayable* Animator::FirstControllerPlayable()
{
    if (m_RootPlayable == nullptr)
        return nullptr;
    if (m_ControllerPlayables.empty())
        CollectControllerPlayables();
    return m_ControllerPlayables.empty() ? nullptr : m_ControllerPlayables.front();
}

int Animator::SetTrigger(int32_t id)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr ? playable->SetTrigger(uint32_t(id)) : kParameterNoControllerPlayable;
}

int Animator::ResetTrigger(int32_t id)
{
    AnimatorControllerPlayable* playable = FirstControllerPlayable();
    return playable != nullptr ? playable->ResetTrigger(uint32_t(id)) : kParameterNoControllerPlayable;
}

void Animator::CrossFade(int32_t layer, int32_t stateID, float normalizedTime, float transitionDuration,
                         float transitionTime)
{
    if (m_Controller.Resolve() == nullptr || m_ControllerPlayable == nullptr)
        return;
    if (m_ControllerPlayables.empty())
        CollectControllerPlayables();
    for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
        playable->GotoState(layer, uint32_t(stateID), normalizedTime, transitionDuration, transitionTime);
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller.Resolve();
}

void Animator::ReportParameterError(int result, const char* name)
{
    const char* format = result == kParameterDrivenByCurve   ? "Parameter '%s' is controlled by a curve."
                         : result == kParameterMissing       ? "Parameter '%s' does not exist."
                         : result == kParameterTypeMismatch ? "Parameter type '%s' does not match."
                                                             : nullptr;
    if (format != nullptr)
        WarningString(FormatString(format, name != nullptr ? name : ""));
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    if (controller == m_Controller.Resolve())
        return;
    m_Controller = PPtr<RuntimeAnimatorController>(controller);
    ClearBindings();
}

void Animator::SetAvatar(Avatar* avatar)
{
    if (avatar == m_Avatar.Resolve())
        return;
    m_Avatar = PPtr<Avatar>(avatar);
    ClearBindings();
}

void Animator::ReleaseAllControllerBindings()
{
    dynamic_array<Object*> animators(kMemTempAlloc);
    Object::CollectObjectsOfClass(kClassID, animators, 0);
    for (Object* animator : animators)
        static_cast<Animator*>(animator)->ReleaseControllerBindings();
}
