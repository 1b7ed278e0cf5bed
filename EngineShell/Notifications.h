#pragma once
// What the application delegate reports about notifications (received local and remote ones, the
// remote-notification token and registration error), the local-notification wrapper that scripts
// hold, and the calendar tables of repeat calendars. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "Kits/UIKit/UILocalNotification.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

// Null notification when the system lacks the local-notification class.
struct LocalNotificationWrapper
{
    std::shared_ptr<uikit::UILocalNotification> notification;
};

struct RemoteNotificationRecord
{
    std::string alertBody;
    bool hasAction = true;
    int32_t badge = 0;
    std::string soundName;
    std::shared_ptr<const uikit::NSDictionary> userInfo; // null when the payload has only "aps"
};

// Reported by the application delegate.
void RecordReceivedLocalNotification(const uikit::UILocalNotification& notification);
void RecordReceivedRemoteNotification(const uikit::NSDictionary& payload);
void SetRemoteNotificationDeviceToken(const std::shared_ptr<const uikit::NSData>& token);
void SetRemoteNotificationError(const uikit::NSError* error);

// The payload's "aps" entries and every other top-level entry as user info. Entries of an
// unexpected kind count as absent.
RemoteNotificationRecord ParseRemoteNotificationPayload(const uikit::NSDictionary& payload);

std::shared_ptr<const uikit::NSData> GetRemoteNotificationDeviceToken(); // null before registration
std::string GetRemoteNotificationError();                                 // "unknown error" without one

int GetReceivedLocalNotificationCount();
// A new wrapper holding a copy of the entry; null for an index outside the list.
LocalNotificationWrapper* CopyReceivedLocalNotification(int index);
int GetReceivedRemoteNotificationCount();
// A new record copied from the entry; null for an index outside the list.
RemoteNotificationRecord* CopyReceivedRemoteNotification(int index);
void RemoteNotificationRelease(RemoteNotificationRecord* record);
// Drops everything received (tests; nothing in the player clears the lists).
void ClearReceivedNotifications();

LocalNotificationWrapper* LocalNotificationCreate();
LocalNotificationWrapper* LocalNotificationCopy(const LocalNotificationWrapper* wrapper);
void LocalNotificationRelease(LocalNotificationWrapper* wrapper);

// Properties: setters do nothing and getters answer null or zero on a wrapper without notification.
// Text getters answer null when no text is set; text setters clear the text for null.
double LocalNotificationGetFireDate(const LocalNotificationWrapper* wrapper); // seconds since 2001-01-01 UTC
void LocalNotificationSetFireDate(LocalNotificationWrapper* wrapper, double seconds);
const char* LocalNotificationGetTimeZone(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetTimeZone(LocalNotificationWrapper* wrapper, const char* name);
uint64_t LocalNotificationGetRepeatInterval(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetRepeatInterval(LocalNotificationWrapper* wrapper, uint64_t units);
int LocalNotificationGetRepeatCalendar(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetRepeatCalendar(LocalNotificationWrapper* wrapper, int calendar);
const char* LocalNotificationGetAlertBody(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetAlertBody(LocalNotificationWrapper* wrapper, const char* text);
const char* LocalNotificationGetAlertAction(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetAlertAction(LocalNotificationWrapper* wrapper, const char* text);
bool LocalNotificationGetHasAction(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetHasAction(LocalNotificationWrapper* wrapper, bool hasAction);
const char* LocalNotificationGetAlertLaunchImage(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetAlertLaunchImage(LocalNotificationWrapper* wrapper, const char* text);
int LocalNotificationGetApplicationIconBadgeNumber(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetApplicationIconBadgeNumber(LocalNotificationWrapper* wrapper, int number);
const char* LocalNotificationGetSoundName(const LocalNotificationWrapper* wrapper);
void LocalNotificationSetSoundName(LocalNotificationWrapper* wrapper, const char* text);
const char* LocalNotificationDefaultSoundName();
// A new Hashtable, or null when no user info is set.
ScriptingObjectPtr LocalNotificationGetUserInfo(const LocalNotificationWrapper* wrapper);
// Raises "Invalid key/value type." for values that cannot be converted; the notification is then unchanged.
void LocalNotificationSetUserInfo(LocalNotificationWrapper* wrapper, ScriptingObjectPtr dictionary);

// Remote-notification records.
const char* RemoteNotificationGetAlertBody(const RemoteNotificationRecord* record);
bool RemoteNotificationGetHasAction(const RemoteNotificationRecord* record);
int RemoteNotificationGetBadge(const RemoteNotificationRecord* record);
const char* RemoteNotificationGetSoundName(const RemoteNotificationRecord* record);
ScriptingObjectPtr RemoteNotificationGetUserInfo(const RemoteNotificationRecord* record);

// Calendar tables: 0 to 10 and the identifiers; 7 to 10 only from system version 4.0. Null for a
// number outside the table; 0 for an identifier outside it.
const char* CalendarIdentifierForNumber(int number);
int CalendarNumberForIdentifier(const std::string& identifier);
