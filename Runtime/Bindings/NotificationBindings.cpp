// Internal calls of TovraEngine.iOS.LocalNotification, RemoteNotification and NotificationServices.
// A managed notification keeps its native wrapper or record in its first field; Destroy clears the
// field before it frees, so a second Destroy finds nothing. Text crosses as null for no text.
#include <string>

#include "EngineShell/Notifications.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
LocalNotificationWrapper* LocalWrapperOf(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<LocalNotificationWrapper*>(ScriptingObjectGetNativeRecord(self)) : nullptr;
}

RemoteNotificationRecord* RemoteRecordOf(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<RemoteNotificationRecord*>(ScriptingObjectGetNativeRecord(self)) : nullptr;
}

ScriptingStringPtr NotificationTextOrNull(const char* text)
{
    return text != nullptr ? ScriptingStringNew(text) : nullptr;
}

// Holds the UTF-8 form for the length of the call; null for a null managed string.
struct NotificationTextArgument
{
    explicit NotificationTextArgument(ScriptingStringArg text) : isNull(text.IsNull()), utf8(text.ToUTF8()) {}
    const char* get() const { return isNull ? nullptr : utf8.c_str(); }
    bool isNull;
    std::string utf8;
};
} // namespace

// internal call: TovraEngine.iOS.LocalNotification::InitWrapper
void LocalNotification_CUSTOM_InitWrapper(ScriptingObjectPtr self)
{
    if (self != nullptr)
        ScriptingObjectSetNativeRecord(self, LocalNotificationCreate());
}

// internal call: TovraEngine.iOS.LocalNotification::Destroy
void LocalNotification_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    LocalNotificationWrapper* wrapper = LocalWrapperOf(self);
    if (wrapper == nullptr)
        return;
    ScriptingObjectSetNativeRecord(self, nullptr);
    LocalNotificationRelease(wrapper);
}

// internal call: TovraEngine.iOS.LocalNotification::GetFireDate
double LocalNotification_CUSTOM_GetFireDate(ScriptingObjectPtr self)
{
    return LocalNotificationGetFireDate(LocalWrapperOf(self));
}

// internal call: TovraEngine.iOS.LocalNotification::SetFireDate
void LocalNotification_CUSTOM_SetFireDate(ScriptingObjectPtr self, double seconds)
{
    LocalNotificationSetFireDate(LocalWrapperOf(self), seconds);
}

// internal call: TovraEngine.iOS.LocalNotification::get_timeZone
ScriptingStringPtr LocalNotification_Get_Custom_PropTimeZone(ScriptingObjectPtr self)
{
    return NotificationTextOrNull(LocalNotificationGetTimeZone(LocalWrapperOf(self)));
}

// internal call: TovraEngine.iOS.LocalNotification::set_timeZone
void LocalNotification_Set_Custom_PropTimeZone(ScriptingObjectPtr self, ScriptingStringArg value)
{
    LocalNotificationSetTimeZone(LocalWrapperOf(self), NotificationTextArgument(value).get());
}

// internal call: TovraEngine.iOS.LocalNotification::get_alertBody
ScriptingStringPtr LocalNotification_Get_Custom_PropAlertBody(ScriptingObjectPtr self)
{
    return NotificationTextOrNull(LocalNotificationGetAlertBody(LocalWrapperOf(self)));
}

// internal call: TovraEngine.iOS.LocalNotification::set_alertBody
void LocalNotification_Set_Custom_PropAlertBody(ScriptingObjectPtr self, ScriptingStringArg value)
{
    LocalNotificationSetAlertBody(LocalWrapperOf(self), NotificationTextArgument(value).get());
}

// internal call: TovraEngine.iOS.LocalNotification::get_alertAction
ScriptingStringPtr LocalNotification_Get_Custom_PropAlertAction(ScriptingObjectPtr self)
{
    return NotificationTextOrNull(LocalNotificationGetAlertAction(LocalWrapperOf(self)));
}

// internal call: TovraEngine.iOS.LocalNotification::set_alertAction
void LocalNotification_Set_Custom_PropAlertAction(ScriptingObjectPtr self, ScriptingStringArg value)
{
    LocalNotificationSetAlertAction(LocalWrapperOf(self), NotificationTextArgument(value).get());
}

// internal call: TovraEngine.iOS.LocalNotification::get_alertLaunchImage
ScriptingStringPtr LocalNotification_Get_Custom_PropAlertLaunchImage(ScriptingObjectPtr self)
{
    return NotificationTextOrNull(LocalNotificationGetAlertLaunchImage(LocalWrapperOf(self)));
}

// internal call: TovraEngine.iOS.LocalNotification::set_alertLaunchImage
void LocalNotification_Set_Custom_PropAlertLaunchImage(ScriptingObjectPtr self, ScriptingStringArg value)
{
    LocalNotificationSetAlertLaunchImage(LocalWrapperOf(self), NotificationTextArgument(value).get());
}

// internal call: TovraEngine.iOS.LocalNotification::get_soundName
ScriptingStringPtr LocalNotification_Get_Custom_PropSoundName(ScriptingObjectPtr self)
{
    return NotificationTextOrNull(LocalNotificationGetSoundName(LocalWrapperOf(self)));
}

// internal call: TovraEngine.iOS.LocalNotification::set_soundName
void LocalNotification_Set_Custom_PropSoundName(ScriptingObjectPtr self, ScriptingStringArg value)
{
    LocalNotificationSetSoundName(LocalWrapperOf(self), NotificationTextArgument(value).get());
}

// internal call: TovraEngine.iOS.LocalNotification::get_repeatInterval
int LocalNotification_Get_Custom_PropRepeatInterval(ScriptingObjectPtr self)
{
    return static_cast<int>(LocalNotificationGetRepeatInterval(LocalWrapperOf(self)));
}

// internal call: TovraEngine.iOS.LocalNotification::set_repeatInterval
void LocalNotification_Set_Custom_PropRepeatInterval(ScriptingObjectPtr self, int units)
{
    LocalNotificationSetRepeatInterval(LocalWrapperOf(self), static_cast<uint64_t>(static_cast<uint32_t>(units)));
}

// internal call: TovraEngine.iOS.LocalNotification::get_repeatCalendar
int LocalNotification_Get_Custom_PropRepeatCalendar(ScriptingObjectPtr self)
{
    return LocalNotificationGetRepeatCalendar(LocalWrapperOf(self));
}

// internal call: TovraEngine.iOS.LocalNotification::set_repeatCalendar
void LocalNotification_Set_Custom_PropRepeatCalendar(ScriptingObjectPtr self, int calendar)
{
    LocalNotificationSetRepeatCalendar(LocalWrapperOf(self), calendar);
}

// internal call: TovraEngine.iOS.LocalNotification::get_hasAction
bool LocalNotification_Get_Custom_PropHasAction(ScriptingObjectPtr self)
{
    return LocalNotificationGetHasAction(LocalWrapperOf(self));
}

// internal call: TovraEngine.iOS.LocalNotification::set_hasAction
void LocalNotification_Set_Custom_PropHasAction(ScriptingObjectPtr self, bool hasAction)
{
    LocalNotificationSetHasAction(LocalWrapperOf(self), hasAction);
}

// internal call: TovraEngine.iOS.LocalNotification::get_applicationIconBadgeNumber
int LocalNotification_Get_Custom_PropApplicationIconBadgeNumber(ScriptingObjectPtr self)
{
    return LocalNotificationGetApplicationIconBadgeNumber(LocalWrapperOf(self));
}

// internal call: TovraEngine.iOS.LocalNotification::set_applicationIconBadgeNumber
void LocalNotification_Set_Custom_PropApplicationIconBadgeNumber(ScriptingObjectPtr self, int number)
{
    LocalNotificationSetApplicationIconBadgeNumber(LocalWrapperOf(self), number);
}

// internal call: TovraEngine.iOS.LocalNotification::get_defaultSoundName
ScriptingStringPtr LocalNotification_Get_Custom_PropDefaultSoundName()
{
    return NotificationTextOrNull(LocalNotificationDefaultSoundName());
}

// internal call: TovraEngine.iOS.LocalNotification::get_userInfo
ScriptingObjectPtr LocalNotification_Get_Custom_PropUserInfo(ScriptingObjectPtr self)
{
    return LocalNotificationGetUserInfo(LocalWrapperOf(self));
}

// internal call: TovraEngine.iOS.LocalNotification::set_userInfo
void LocalNotification_Set_Custom_PropUserInfo(ScriptingObjectPtr self, ScriptingObjectPtr dictionary)
{
    LocalNotificationSetUserInfo(LocalWrapperOf(self), dictionary);
}

// internal call: TovraEngine.iOS.RemoteNotification::get_alertBody
ScriptingStringPtr RemoteNotification_Get_Custom_PropAlertBody(ScriptingObjectPtr self)
{
    return NotificationTextOrNull(RemoteNotificationGetAlertBody(RemoteRecordOf(self)));
}

// internal call: TovraEngine.iOS.RemoteNotification::get_hasAction
bool RemoteNotification_Get_Custom_PropHasAction(ScriptingObjectPtr self)
{
    return RemoteNotificationGetHasAction(RemoteRecordOf(self));
}

// internal call: TovraEngine.iOS.RemoteNotification::get_applicationIconBadgeNumber
int RemoteNotification_Get_Custom_PropApplicationIconBadgeNumber(ScriptingObjectPtr self)
{
    return RemoteNotificationGetBadge(RemoteRecordOf(self));
}

// internal call: TovraEngine.iOS.RemoteNotification::get_soundName
ScriptingStringPtr RemoteNotification_Get_Custom_PropSoundName(ScriptingObjectPtr self)
{
    return NotificationTextOrNull(RemoteNotificationGetSoundName(RemoteRecordOf(self)));
}

// internal call: TovraEngine.iOS.RemoteNotification::get_userInfo
ScriptingObjectPtr RemoteNotification_Get_Custom_PropUserInfo(ScriptingObjectPtr self)
{
    return RemoteNotificationGetUserInfo(RemoteRecordOf(self));
}

// internal call: TovraEngine.iOS.RemoteNotification::Destroy
void RemoteNotification_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    RemoteNotificationRecord* record = RemoteRecordOf(self);
    if (record == nullptr)
        return;
    ScriptingObjectSetNativeRecord(self, nullptr);
    RemoteNotificationRelease(record);
}

// internal call: TovraEngine.iOS.NotificationServices::get_localNotificationCount
int NotificationServices_Get_Custom_PropLocalNotificationCount()
{
    return GetReceivedLocalNotificationCount();
}

// Made without a constructor: the object takes the copied wrapper instead of a new empty one.
// internal call: TovraEngine.iOS.NotificationServices::GetLocalNotification
ScriptingObjectPtr NotificationServices_CUSTOM_GetLocalNotification(int index)
{
    if (index < 0 || index >= GetReceivedLocalNotificationCount())
        RaiseTovraException("Index out of bounds.");
    ScriptingObjectPtr notification = ScriptingObjectNew(GetCoreScriptingClasses().localNotification);
    if (notification != nullptr)
        ScriptingObjectSetNativeRecord(notification, CopyReceivedLocalNotification(index));
    return notification;
}
