#include "Runtime/GameCenter/GameCenterDelivery.h"

#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GameCenter/GameCenterState.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/ScriptingLookup.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
struct NamedMethod
{
    const char* name;
    ScriptingMethodHandle CoreScriptingClasses::*handle;
};

// The static methods the bridge calls, through the core class cache's handles.
const NamedMethod kStaticMethods[] = {
    {"AchievementCallbackWrapper", &CoreScriptingClasses::gameCenterAchievementCallbackWrapper},
    {"AuthenticateCallbackWrapper", &CoreScriptingClasses::gameCenterAuthenticateCallbackWrapper},
    {"ClearAchievementDescriptions", &CoreScriptingClasses::gameCenterClearAchievementDescriptions},
    {"ClearFriends", &CoreScriptingClasses::gameCenterClearFriends},
    {"ClearUsers", &CoreScriptingClasses::gameCenterClearUsers},
    {"FriendsCallbackWrapper", &CoreScriptingClasses::gameCenterFriendsCallbackWrapper},
    {"LeaderboardCallbackWrapper", &CoreScriptingClasses::gameCenterLeaderboardCallbackWrapper},
    {"ProgressCallbackWrapper", &CoreScriptingClasses::gameCenterProgressCallbackWrapper},
    {"ScoreCallbackWrapper", &CoreScriptingClasses::gameCenterScoreCallbackWrapper},
    {"ScoreLoaderCallbackWrapper", &CoreScriptingClasses::gameCenterScoreLoaderCallbackWrapper},
    {"SetAchievementDescription", &CoreScriptingClasses::gameCenterSetAchievementDescription},
    {"SetAchievementDescriptionImage", &CoreScriptingClasses::gameCenterSetAchievementDescriptionImage},
    {"SetFriendImage", &CoreScriptingClasses::gameCenterSetFriendImage},
    {"SetFriends", &CoreScriptingClasses::gameCenterSetFriends},
    {"SetUser", &CoreScriptingClasses::gameCenterSetUser},
    {"SetUserImage", &CoreScriptingClasses::gameCenterSetUserImage},
    {"TriggerAchievementDescriptionCallback",
     &CoreScriptingClasses::gameCenterTriggerAchievementDescriptionCallback},
    {"TriggerFriendsCallbackWrapper", &CoreScriptingClasses::gameCenterTriggerFriendsCallbackWrapper},
    {"TriggerResetAchievementCallback", &CoreScriptingClasses::gameCenterTriggerResetAchievementCallback},
    {"TriggerUsersCallbackWrapper", &CoreScriptingClasses::gameCenterTriggerUsersCallbackWrapper},
};

ScriptingMethodHandle StaticMethod(const char* name)
{
    for (const NamedMethod& entry : kStaticMethods)
        if (std::strcmp(entry.name, name) == 0) return GetCoreScriptingClasses().*entry.handle;
    ErrorString(std::string("Game Center: GameCenterPlatform has no method ") + name);
    return ScriptingMethodHandle();
}

// The method is looked up with the runtime held, as the core cache may be filled then.
template <class Find, class Fill> void Deliver(ScriptingObjectPtr target, Find find, Fill fill)
{
    GameCenterAttachment attachment;
    if (!attachment.Holds()) return;
    ScriptingInvocation invocation(find());
    if (invocation.method.IsNull()) return;
    invocation.object = target;
    fill(invocation.arguments);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}

template <class Fill> void DeliverStatic(const char* method, Fill fill)
{
    Deliver(
        nullptr, [&] { return StaticMethod(method); }, fill);
}

template <class Fill> void DeliverOnObject(ScriptingObjectPtr target, const char* method, Fill fill)
{
    if (target == nullptr) return;
    Deliver(
        target, [&] { return ScriptingFindMethod(ScriptingObjectGetClass(target), method, -1); }, fill);
}
} // namespace

GameCenterAttachment::GameCenterAttachment() : m_Attachment(GetGameCenterState().rootDomain)
{
    if (!m_Attachment.Holds())
        ErrorString("Game Center: a result arrived on a thread the managed runtime has no room for");
}

void GameCenterInvokeStatic(const char* method)
{
    DeliverStatic(method, [](ScriptingArguments&) {});
}

void GameCenterInvokeStatic(const char* method, int32_t value)
{
    DeliverStatic(method, [&](ScriptingArguments& arguments) { arguments.AddInt(value); });
}

void GameCenterInvokeStatic(const char* method, ScriptingArrayPtr array)
{
    DeliverStatic(method, [&](ScriptingArguments& arguments) { arguments.AddArray(array); });
}

void GameCenterInvokeStaticStruct(const char* method, void* value, int32_t index)
{
    DeliverStatic(method,
                  [&](ScriptingArguments& arguments)
                  {
                      arguments.AddStruct(value);
                      arguments.AddInt(index);
                  });
}

void GameCenterInvokeStatic(const char* method, ScriptingObjectPtr object, int32_t index)
{
    DeliverStatic(method,
                  [&](ScriptingArguments& arguments)
                  {
                      arguments.AddObject(object);
                      arguments.AddInt(index);
                  });
}

void GameCenterInvokeOnObject(ScriptingObjectPtr target, const char* method, ScriptingArrayPtr array)
{
    DeliverOnObject(target, method, [&](ScriptingArguments& arguments) { arguments.AddArray(array); });
}

void GameCenterInvokeOnObjectStruct(ScriptingObjectPtr target, const char* method, void* value)
{
    DeliverOnObject(target, method, [&](ScriptingArguments& arguments) { arguments.AddStruct(value); });
}

void GameCenterInvokeOnObject(ScriptingObjectPtr target, const char* method, uint32_t value)
{
    DeliverOnObject(target, method, [&](ScriptingArguments& arguments) { arguments.AddInt(int32_t(value)); });
}

void GameCenterInvokeOnObject(ScriptingObjectPtr target, const char* method, const char* utf8)
{
    DeliverOnObject(target, method, [&](ScriptingArguments& arguments) { arguments.AddString(utf8); });
}
