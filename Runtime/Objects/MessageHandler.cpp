#include "Runtime/Objects/MessageHandler.h"

#include <cstdio>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace
{
dynamic_array<MessageIdentifier*>* gDeclaredMessages = nullptr;
MessageHandlerRegistry* gRegistry = nullptr;
// Handlers as registered (before inheritance), indexed by class identifier; kept after a build so a
// later build (graphics start-up again after its clean-up) starts from them, not from nothing.
dynamic_array<MessageForwarder>* gForwardersInProgress = nullptr;
int gHighestComponentClassID = -1;

void GrowForwarders(int classID)
{
    if (gForwardersInProgress == nullptr)
        gForwardersInProgress = NewObjectWithLabel<dynamic_array<MessageForwarder>>(kMemBaseObject, kMemBaseObject);
    if (gHighestComponentClassID < 0)
    {
        dynamic_array<int> componentClasses(kMemTempAlloc);
        Object::CollectDerivedClassIDs(2, componentClasses, 0);
        gHighestComponentClassID = componentClasses.empty() ? 0 : componentClasses.back();
    }
    const size_t needed = size_t(std::max(classID, gHighestComponentClassID)) + 1;
    if (gForwardersInProgress->size() < needed)
        gForwardersInProgress->resize_initialized(needed, MessageForwarder());
}

void GrowHandlers(MessageForwarder& forwarder, size_t count)
{
    if (forwarder.handlers.size() < count)
    {
        forwarder.handlers.resize_initialized(count, nullptr);
        forwarder.handlerParameterClasses.resize_initialized(count, 0);
    }
}

void RegisterDeclaredMessagesCallback(void*)
{
    RegisterDeclaredMessageIdentifiers();
}
void ClearDeclaredMessagesCallback(void*)
{
    ClearDeclaredMessageIdentifiers();
}
InitCleanupRegistrar gDeclaredMessagesRegistrar(&RegisterDeclaredMessagesCallback, &ClearDeclaredMessagesCallback, 0);

// The declarations carry the identifiers of the current registry.
void AssignDeclaredMessageIDs()
{
    if (gDeclaredMessages != nullptr)
        for (MessageIdentifier* message : *gDeclaredMessages)
            if (!(message->options & MessageIdentifier::kDontSendToRegistry))
                message->messageID = gRegistry->FindMessageID(message->messageName);
}

void DestroyForwardersInProgress()
{
    DeleteObjectWithLabel(gForwardersInProgress, kMemBaseObject);
    gForwardersInProgress = nullptr;
}
} // namespace

MessageIdentifier::MessageIdentifier(const char* name, int parameterClass, int options_, const char* parameterTypeName)
    : messageName(name), scriptParameterName(parameterTypeName), messageID(-1), parameterClassID(parameterClass),
      options(options_)
{
}

void MessageForwarder::Dispatch(Object* receiver, int messageID, MessageData& data) const
{
    if (MessageHandlerFunction handler = GetHandler(messageID))
        handler(receiver, messageID, data);
    else if (generalHandler != nullptr)
        generalHandler(receiver, messageID, data);
}

bool MessageForwarder::WillHandle(Object* receiver, const MessageIdentifier& message) const
{
    if (GetHandler(message.messageID) != nullptr)
        return true;
    if (generalHandler != nullptr && (message.options & MessageIdentifier::kSendToScripts))
        return generalHandlerTest == nullptr || generalHandlerTest(receiver, message.messageID);
    return false;
}

void MessageHandlerRegistry::SetMessageHandled(int classID, int messageID, bool handled)
{
    if (classID < 0 || messageID < 0 || classID >= m_ClassCount || messageID >= m_MessageCount)
        return;
    if (handled && m_Forwarders[classID].GetHandler(messageID) == nullptr)
        return;
    const size_t bit = size_t(classID) + size_t(messageID) * size_t(m_ClassCount);
    if (handled)
        m_SupportedMessages[bit >> 5] |= 1u << (bit & 31);
    else
        m_SupportedMessages[bit >> 5] &= ~(1u << (bit & 31));
}

int MessageHandlerRegistry::FindMessageID(const char* name) const
{
    auto found = m_MessageNameToID.find(name);
    return found == m_MessageNameToID.end() ? -1 : found->second;
}

void AddDeclaredMessageIdentifier(MessageIdentifier& message)
{
    if (gDeclaredMessages == nullptr)
        gDeclaredMessages = NewObjectWithLabel<dynamic_array<MessageIdentifier*>>(kMemBaseObject, kMemBaseObject);
    gDeclaredMessages->push_back(&message);
}

void RegisterDeclaredMessageIdentifiers()
{
    size_t count = 0;
    MessageIdentifier* const* declared = GetDeclaredMessageIdentifiers(count);
    for (size_t i = 0; i < count; ++i)
        AddDeclaredMessageIdentifier(*declared[i]);
}

void ClearDeclaredMessageIdentifiers()
{
    DeleteObjectWithLabel(gDeclaredMessages, kMemBaseObject);
    gDeclaredMessages = nullptr;
}

void CreateMessageRegistry()
{
    DestroyMessageRegistry();
    gRegistry = NewObjectWithLabel<MessageHandlerRegistry>(kMemBaseObject);
    DestroyForwardersInProgress();
    gForwardersInProgress = NewObjectWithLabel<dynamic_array<MessageForwarder>>(kMemBaseObject, kMemBaseObject);
    gHighestComponentClassID = -1;

    std::map<std::string, MessageIdentifier*> collected;
    if (gDeclaredMessages != nullptr)
    {
        for (MessageIdentifier* message : *gDeclaredMessages)
        {
            if (message->options & MessageIdentifier::kDontSendToRegistry)
                continue;
            auto inserted = collected.insert(std::make_pair(std::string(message->messageName), message));
            if (inserted.second)
                continue;
            const MessageIdentifier& first = *inserted.first->second;
            if (first.parameterClassID != message->parameterClassID ||
                first.scriptParameterName != message->scriptParameterName)
            {
                std::string text = std::string("There are conflicting definitions of the message: ") +
                                   message->messageName +
                                   ". The parameter of one message has to be the same across all definitions of "
                                   "that message.";
                TOVRA_LOG_AT(text, kLogModeError, 0);
            }
            else if (first.options != message->options)
            {
                TOVRA_LOG_AT(std::string("There are conflicting options of the message: ") + message->messageName,
                             kLogModeError, 0);
            }
        }
    }

    int nextID = 0;
    for (const auto& entry : collected)
    {
        MessageIdentifier copy = *entry.second;
        copy.messageID = nextID;
        gRegistry->m_Messages.push_back(copy);
        gRegistry->m_MessageNameToID.insert(std::make_pair(entry.first, nextID));
        ++nextID;
    }
    gRegistry->m_MessageCount = nextID;

    AssignDeclaredMessageIDs();
}

void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageHandlerFunction handler,
                            int handlerParameterClass)
{
    if (message.messageID < 0)
        return;
    GrowForwarders(classID);
    MessageForwarder& forwarder = (*gForwardersInProgress)[classID];
    GrowHandlers(forwarder, size_t(message.messageID) + 1);
    forwarder.handlers[message.messageID] = handler;
    forwarder.handlerParameterClasses[message.messageID] = handlerParameterClass;
}

void RegisterGeneralMessageHandler(int classID, MessageHandlerFunction handler, MessageHandlerTest test)
{
    GrowForwarders(classID);
    MessageForwarder& forwarder = (*gForwardersInProgress)[classID];
    forwarder.generalHandler = handler;
    forwarder.generalHandlerTest = test;
}

void BuildMessageHandlerTable()
{
    if (gRegistry == nullptr)
        return;
    if (gForwardersInProgress == nullptr)
        gForwardersInProgress = NewObjectWithLabel<dynamic_array<MessageForwarder>>(kMemBaseObject, kMemBaseObject);
    dynamic_array<MessageForwarder> forwarders(*gForwardersInProgress);

    dynamic_array<int> allClasses(kMemTempAlloc);
    Object::CollectDerivedClassIDs(0, allClasses, 0);
    forwarders.resize_initialized(allClasses.empty() ? 0 : size_t(allClasses.back()) + 1, MessageForwarder());

    for (int classID : allClasses)
    {
        MessageForwarder& derived = forwarders[classID];
        const ClassRecord* record = Object::FindClassRecord(classID);
        for (const ClassRecord* base = record ? record->base : nullptr; base != nullptr && base->classID != 0;
             base = base->base)
        {
            const MessageForwarder& inherited = forwarders[base->classID];
            GrowHandlers(derived, inherited.handlers.size());
            for (size_t m = 0; m < inherited.handlers.size(); ++m)
            {
                if (derived.handlers[m] == nullptr && inherited.handlers[m] != nullptr)
                {
                    derived.handlers[m] = inherited.handlers[m];
                    derived.handlerParameterClasses[m] = inherited.handlerParameterClasses[m];
                }
            }
            if (derived.generalHandler == nullptr)
            {
                derived.generalHandler = inherited.generalHandler;
                derived.generalHandlerTest = inherited.generalHandlerTest;
            }
        }
    }

    gRegistry->m_Forwarders = forwarders;
    gRegistry->m_ClassCount = int(forwarders.size());
    const int classCount = gRegistry->m_ClassCount;
    const int messageCount = gRegistry->m_MessageCount;
    gRegistry->m_SupportedMessages.clear();
    gRegistry->m_SupportedMessages.resize_initialized((size_t(classCount) * messageCount + 31) / 32, 0);

    for (int c = 0; c < classCount; ++c)
    {
        const MessageForwarder& forwarder = gRegistry->m_Forwarders[c];
        for (int m = 0; m < messageCount; ++m)
        {
            const MessageIdentifier& message = gRegistry->m_Messages[m];
            bool handles = forwarder.GetHandler(m) != nullptr ||
                           (forwarder.generalHandler != nullptr && (message.options & MessageIdentifier::kSendToScripts));
            const int handlerClass = forwarder.GetHandlerParameterClass(m);
            if (handles && forwarder.GetHandler(m) != nullptr && handlerClass != 0 &&
                handlerClass != message.parameterClassID)
            {
                char text[4096];
                std::snprintf(text, sizeof(text),
                              "The message: %s in the class with classID: %d uses a parameter type that is different "
                              "from the message's parameter type: %d != %d.",
                              message.messageName, c, handlerClass, message.parameterClassID);
                TOVRA_LOG_AT(static_cast<const char*>(text), kLogModeError, 0);
                handles = false;
            }
            if (handles)
            {
                const size_t bit = size_t(c) + size_t(m) * size_t(classCount);
                gRegistry->m_SupportedMessages[bit >> 5] |= 1u << (bit & 31);
            }
        }
    }
}

void DestroyMessageRegistry()
{
    DeleteObjectWithLabel(gRegistry, kMemBaseObject);
    gRegistry = nullptr;
    DestroyForwardersInProgress();
    gHighestComponentClassID = -1;
}

MessageRegistryState TakeMessageRegistry()
{
    MessageRegistryState state{gRegistry, gForwardersInProgress, gHighestComponentClassID};
    gRegistry = nullptr;
    gForwardersInProgress = nullptr;
    gHighestComponentClassID = -1;
    return state;
}

void RestoreMessageRegistry(const MessageRegistryState& state)
{
    DestroyMessageRegistry();
    gRegistry = state.registry;
    gForwardersInProgress = state.forwardersInProgress;
    gHighestComponentClassID = state.highestComponentClassID;
    if (gRegistry != nullptr)
        AssignDeclaredMessageIDs();
}

MessageHandlerRegistry& GetMessageHandlerRegistry()
{
    return *gRegistry;
}

bool HasMessageHandlerRegistry()
{
    return gRegistry != nullptr;
}
