#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/dynamic_array.h"

class Object;
struct ScriptingObject;

// Parameter classes beyond the class identifiers: value kinds carried in MessageData.
enum MessageParameterKind
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterManagedObject = 100003,
    kMessageParameterCollision = 100004,
    kMessageParameterVector3 = 100005,
    kMessageParameterRootMotion = 100006,
    kMessageParameterCollision2D = 100007,
};

// One engine message: declared once in static storage, numbered by the registry.
struct MessageIdentifier
{
    enum Options
    {
        kSendToScripts = 1,
        kDontSendToRegistry = 2,
        kDontSendToDisabled = 4,
    };

    MessageIdentifier(const char* name, int parameterClass, int options, const char* parameterTypeName = nullptr);

    const char* messageName;
    const char* scriptParameterName;
    int messageID;
    int parameterClassID;
    int options;
};

// The argument of a message: its parameter class and a 32-bit value or an object pointer.
struct MessageData
{
    MessageData() : type(0), intData(0), objectData(nullptr), managedObject(nullptr), recordData(nullptr) {}

    template <class T>
    void SetData(T value, int parameterClass);
    void SetObject(Object* object, int parameterClass)
    {
        type = parameterClass;
        objectData = object;
    }
    int GetInt() const { return intData; }
    bool GetBool() const { return intData != 0; }
    float GetFloat() const
    {
        float value;
        static_assert(sizeof(value) == sizeof(intData));
        __builtin_memcpy(&value, &intData, sizeof(value));
        return value;
    }
    Object* GetObject() const { return objectData; }
    // Record kinds (a Collision, a Vector3, a root-motion record) travel by address.
    void SetRecord(void* record, int parameterClass)
    {
        type = parameterClass;
        recordData = record;
    }
    template <class T>
    T* GetRecord() const
    {
        return static_cast<T*>(recordData);
    }

    int type;
    // Value kinds keep their 32 bits here; object parameters keep the pointer (pointer-sized).
    int32_t intData;
    Object* objectData;
    ScriptingObject* managedObject;
    void* recordData;
};

template <>
inline void MessageData::SetData<int>(int value, int parameterClass)
{
    type = parameterClass;
    intData = value;
}
template <>
inline void MessageData::SetData<bool>(bool value, int parameterClass)
{
    type = parameterClass;
    intData = value ? 1 : 0;
}
template <>
inline void MessageData::SetData<float>(float value, int parameterClass)
{
    type = parameterClass;
    __builtin_memcpy(&intData, &value, sizeof(value));
}

typedef void (*MessageHandlerFunction)(Object* receiver, int messageID, MessageData& data);
typedef bool (*MessageHandlerTest)(Object* receiver, int messageID);

struct MessageForwarder
{
    MessageForwarder() : handlers(kMemBaseObject), handlerParameterClasses(kMemBaseObject) {}

    dynamic_array<MessageHandlerFunction> handlers;
    dynamic_array<int> handlerParameterClasses;
    MessageHandlerFunction generalHandler = nullptr;
    MessageHandlerTest generalHandlerTest = nullptr;

    MessageHandlerFunction GetHandler(int messageID) const
    {
        return size_t(messageID) < handlers.size() ? handlers[messageID] : nullptr;
    }
    int GetHandlerParameterClass(int messageID) const
    {
        return size_t(messageID) < handlerParameterClasses.size() ? handlerParameterClasses[messageID] : 0;
    }
    // Calls the handler for the message, or the general handler when the class has none.
    void Dispatch(Object* receiver, int messageID, MessageData& data) const;
    // Whether the receiver takes the message: a handler says yes; a general handler asks its test.
    bool WillHandle(Object* receiver, const MessageIdentifier& message) const;
};

struct MessageIdentifierLess
{
    bool operator()(const std::string& a, const std::string& b) const { return a < b; }
};

class MessageHandlerRegistry
{
public:
    bool HasMessage(int classID, int messageID) const
    {
        if (classID < 0 || messageID < 0 || classID >= m_ClassCount || messageID >= m_MessageCount)
            return false;
        const size_t bit = size_t(classID) + size_t(messageID) * size_t(m_ClassCount);
        return (m_SupportedMessages[bit >> 5] >> (bit & 31)) & 1u;
    }
    // Suspends (false) or restores (true) a class's handler of a message; only a class that has a
    // handler of its own or inherited can be restored.
    void SetMessageHandled(int classID, int messageID, bool handled);
    const char* GetMessageName(int messageID) const { return m_Messages[messageID].messageName; }
    int GetMessageParameterClass(int messageID) const { return m_Messages[messageID].parameterClassID; }
    MessageIdentifier GetMessageIdentifier(int messageID) const { return m_Messages[messageID]; }
    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }
    // Message identifier of a name, -1 when the registry has no such message.
    int FindMessageID(const char* name) const;

    const MessageForwarder* GetForwarder(int classID) const
    {
        return size_t(classID) < m_Forwarders.size() ? &m_Forwarders[classID] : nullptr;
    }

private:
    friend void CreateMessageRegistry();
    friend void BuildMessageHandlerTable();

    dynamic_array<MessageIdentifier> m_Messages{kMemBaseObject};
    std::map<std::string, int, MessageIdentifierLess> m_MessageNameToID;
    dynamic_array<MessageForwarder> m_Forwarders{kMemBaseObject};
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    dynamic_array<uint32_t> m_SupportedMessages = dynamic_array<uint32_t>(kMemBaseObject);
};

void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageHandlerFunction handler,
                            int handlerParameterClass);
void RegisterGeneralMessageHandler(int classID, MessageHandlerFunction handler, MessageHandlerTest test);
void CreateMessageRegistry();
void BuildMessageHandlerTable();
void DestroyMessageRegistry();
MessageHandlerRegistry& GetMessageHandlerRegistry();

// The registry with the handlers registered so far, taken out whole and later put back (the
// current registry is destroyed then): code that builds a registry of its own for a while, tests
// above all, leaves the process's as it found it.
struct MessageRegistryState
{
    MessageHandlerRegistry* registry = nullptr;
    dynamic_array<MessageForwarder>* forwardersInProgress = nullptr;
    int highestComponentClassID = -1;
};
MessageRegistryState TakeMessageRegistry();
void RestoreMessageRegistry(const MessageRegistryState& state);
bool HasMessageHandlerRegistry();

// The process-wide list of declared messages: the start-up table fills it from the declarations,
// the clean-up table frees it.
void RegisterDeclaredMessageIdentifiers();
void ClearDeclaredMessageIdentifiers();
// Adds a declaration to the list (the static declarations do this at start-up; tests add their own).
void AddDeclaredMessageIdentifier(MessageIdentifier& message);
