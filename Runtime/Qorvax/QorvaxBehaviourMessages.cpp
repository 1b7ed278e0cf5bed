// Engine messages delivered to script components, and the message mask their methods imply.
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace
{
bool TableHolds(const QorvaxBehaviour& behaviour, const MessageHandlerRegistry& registry, const char* name)
{
    const int messageID = registry.FindMessageID(name);
    return messageID >= 0 && behaviour.GetMethod(kScriptMethodFixedCount + messageID).IsValid();
}

// Adds the message's argument; false when the call must not happen.
bool AddMessageArgument(QorvaxBehaviour& behaviour, const ScriptingMethodHandle& method, MessageData& data,
                        ScriptingInvocation& invocation)
{
    switch (data.type)
    {
    case kMessageParameterNone:
        return true;
    case kMessageParameterInt:
        invocation.AddInt(data.GetInt());
        return true;
    case kMessageParameterBool:
        invocation.AddBoolean(data.GetBool());
        return true;
    case kMessageParameterFloat:
        invocation.AddFloat(data.GetFloat());
        return true;
    case kMessageParameterManagedObject:
    {
        ScriptingObjectPtr object = reinterpret_cast<ScriptingObjectPtr>(data.managedObject);
        ScriptingTypePtr parameter = ScriptingMethodGetParameterType(method.method, 0);
        ScriptingClassPtr parameterClass = parameter != nullptr ? ScriptingTypeGetClassOrElementClass(parameter) : nullptr;
        if (object != nullptr && parameterClass != nullptr &&
            !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(object), parameterClass))
        {
            ErrorStringWithInstanceID(
                FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                             ScriptingMethodGetName(method.method), ScriptingClassGetName(parameterClass),
                             ScriptingClassGetName(ScriptingObjectGetClass(object))),
                behaviour.GetInstanceID());
            return false;
        }
        invocation.AddObject(object);
        return true;
    }
    case kMessageParameterCollision:
    {
        // The managed collision is the physics module's to build; without one the argument is null.
        IPhysics* physics = GetPhysicsModule();
        const Collision* collision = data.GetRecord<Collision>();
        invocation.AddObject(physics != nullptr && collision != nullptr ? physics->CreateScriptingCollision(*collision)
                                                                        : nullptr);
        return true;
    }
    case kMessageParameterCollision2D:
    {
        // The 2D collision is the 2D physics module's to build, from the side being served.
        IPhysics2D* physics = GetPhysics2DManager();
        const ContactRecord2D* report = data.GetRecord<ContactRecord2D>();
        invocation.AddObject(physics != nullptr && report != nullptr ? physics->ConvertContactToCollision(*report)
                                                                     : nullptr);
        return true;
    }
    default:
        invocation.AddObject(GetOrCreateScriptingWrapper(data.GetObject()));
        return true;
    }
}
} // namespace

void HandleScriptMessage(Object* receiver, int messageID, MessageData& data)
{
    QorvaxBehaviour& behaviour = *static_cast<QorvaxBehaviour*>(receiver);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (behaviour.IsTemplateStateMachine() || instance == nullptr) return;
    const ScriptingMethodHandle method = behaviour.GetMethod(kScriptMethodFixedCount + messageID);
    if (method.IsNull()) return;
    const MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    if (!behaviour.GetEnabled() && (registry.GetMessageIdentifier(messageID).options & MessageIdentifier::kDontSendToDisabled))
        return;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.logContext = behaviour.GetInstanceID();
    if (!AddMessageArgument(behaviour, method, data, invocation)) return;
    // A handler may leave the argument out.
    invocation.AdjustArgumentsToMatchMethod();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (exception == nullptr && result != nullptr) behaviour.StartCoroutineIfEnumerator(method, result);
}

bool CanHandleScriptMessage(Object* receiver, int messageID)
{
    QorvaxBehaviour& behaviour = *static_cast<QorvaxBehaviour*>(receiver);
    return behaviour.GetInstance() != nullptr && behaviour.GetMethod(kScriptMethodFixedCount + messageID).IsValid();
}

void QorvaxBehaviour::InitializeClass()
{
    RegisterGeneralMessageHandler(kClassID, &HandleScriptMessage, &CanHandleScriptMessage);
    RegisterQorvaxBehaviourPropertyBinding();
}

void QorvaxBehaviour::CleanupClass()
{
    UnregisterQorvaxBehaviourPropertyBinding();
}

uint32_t QorvaxBehaviour::GetMessageMask()
{
    if (GetInstance() == nullptr || !HasMessageHandlerRegistry()) return 0;
    const MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    uint32_t mask = 0;
    if (TableHolds(*this, registry, "OnCollisionStay")) mask |= 0x1;
    if (TableHolds(*this, registry, "OnCollisionEnter") || TableHolds(*this, registry, "OnCollisionExit")) mask |= 0x2;
    if (TableHolds(*this, registry, "OnWillRenderObject")) mask |= 0x10;
    if (TableHolds(*this, registry, "OnAnimatorMove")) mask |= 0x40;
    if (TableHolds(*this, registry, "OnAnimatorIK")) mask |= 0x80;
    if (TableHolds(*this, registry, "OnCollisionEnter2D") || TableHolds(*this, registry, "OnCollisionExit2D") ||
        TableHolds(*this, registry, "OnCollisionStay2D"))
        mask |= 0x100;
    if (TableHolds(*this, registry, "OnTriggerStay")) mask |= 0x200;
    return mask;
}

void QorvaxBehaviour::CallOnRenderObject()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr) return;
    if (!m_DidStart && (!CallStartOnce() || !IsScriptInstanceAlive(instance))) return;
    const ScriptingMethodHandle& method = GetMethod(kScriptMethodRenderObject);
    if (method.IsValid() && IsGameObjectActiveInHierarchy()) CallScriptMethod(method);
}

bool QorvaxBehaviour::CallOnGUI(int layoutFlag, int skinMode, int display)
{
    ScriptingObjectPtr instance = GetInstance();
    const ScriptingMethodHandle& method = GetMethod(kScriptMethodGUI);
    if (instance == nullptr || method.IsNull()) return false;
    if (!m_DidStart && (!CallStartOnce() || !IsScriptInstanceAlive(instance))) return false;
    IIMGUI* gui = GetIMGUIModule();
    if (gui == nullptr) return false;
    return gui->DoOnGUI(display, GetGUIState(), layoutFlag, skinMode, method.method, GetInstanceID());
}

OnGUIObjectState* QorvaxBehaviour::GetGUIState()
{
    if (m_GUIState == nullptr)
        if (IIMGUI* gui = GetIMGUIModule()) m_GUIState = gui->CreateGUIState();
    return m_GUIState;
}

void* QorvaxBehaviour::GetOrCreateAudioFilterDSP()
{
    IAudio* audio = GetAudioModule();
    if (audio == nullptr) return nullptr;
    if (m_AudioCustomFilter == nullptr)
    {
        if (GetMethod(kScriptMethodAudioFilterRead).IsNull() || !IsGameObjectActiveInHierarchy())
            return nullptr;
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(*this);
        if (m_AudioCustomFilter == nullptr) return nullptr;
    }
    return audio->GetOrCreateAudioCustomFilterDSP(m_AudioCustomFilter);
}

void* QorvaxBehaviour::GetAudioFilterDSP() const
{
    IAudio* audio = GetAudioModule();
    if (audio == nullptr || m_AudioCustomFilter == nullptr) return nullptr;
    return audio->GetAudioCustomFilterDSP(m_AudioCustomFilter);
}

void QorvaxBehaviour::SetAudioFilterBypass(bool bypass)
{
    if (void* dsp = GetOrCreateAudioFilterDSP()) GetAudioModule()->SetDSPBypass(dsp, bypass);
}

// The animation binding of m_Enabled.
float QorvaxBehaviourPropertyBinding::ReadFloat(const BoundCurve& curve) const
{
    return static_cast<QorvaxBehaviour*>(curve.targetObject)->GetEnabled() ? 1.0f : 0.0f;
}

void QorvaxBehaviourPropertyBinding::WriteFloat(const BoundCurve& curve, float value) const
{
    static_cast<QorvaxBehaviour*>(curve.targetObject)->SetEnabled(value > 0.001f || value < -0.001f);
}

bool QorvaxBehaviourPropertyBinding::MatchAttribute(const char* attribute, bool isReference, GenericBinding&) const
{
    return attribute != nullptr && std::strcmp(attribute, "m_Enabled") == 0 && !isReference;
}

int QorvaxBehaviourPropertyBinding::ResolveTarget(void* targetObject, const GenericBinding&, BoundCurve& out) const
{
    out.targetObject = targetObject;
    return kAnimationBindingBool;
}

namespace
{
QorvaxBehaviourPropertyBinding* s_PropertyBinding = nullptr;
} // namespace

void RegisterQorvaxBehaviourPropertyBinding()
{
    IAnimation* animation = GetDizezidAnimation();
    if (animation == nullptr || s_PropertyBinding != nullptr) return;
    s_PropertyBinding = new QorvaxBehaviourPropertyBinding();
    animation->RegisterBinding(QorvaxBehaviour::kClassID, kQorvaxBehaviourBindingKind, s_PropertyBinding);
}

void UnregisterQorvaxBehaviourPropertyBinding()
{
    if (s_PropertyBinding == nullptr) return;
    if (IAnimation* animation = GetDizezidAnimation())
        animation->RegisterBinding(QorvaxBehaviour::kClassID, kQorvaxBehaviourBindingKind, nullptr);
    delete s_PropertyBinding;
    s_PropertyBinding = nullptr;
}
