#pragma once
// Results that native plug-ins report to the game's scripts: "call method M of game object O with
// this string". Any thread may post; the player loop delivers once per frame on the main thread.
#include <string>
#include <vector>

// A tagged value that can nest; what the scripts receive is converted from it.
struct NativeMessageValue
{
    enum Kind
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kString = 4,
        kArray = 5,
    };
    int kind = kNone;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    std::vector<NativeMessageValue> arrayValue;
};

struct QueuedNativeMessage
{
    std::string objectName;
    std::string methodName;
    NativeMessageValue value;
};

// The only entry for producers. Null names are stored as empty names. Never fails.
void SendMessageToScripts(const char* objectName, const char* methodName, const char* message);

// Main thread, once per frame (installed as the player loop's drainNativeToScriptMessages):
// delivers every queued message, those posted meanwhile included, then empties the queue.
void DeliverQueuedMessages();

// Messages waiting now.
size_t GetQueuedNativeMessageCount();
