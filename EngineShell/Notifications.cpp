#include "EngineShell/Notifications.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "EngineShell/PropertyListConversion.h"
#include "Kits/UIKit/UIDevice.h"

namespace
{
// Nothing in the player clears these; the application delegate appends in arrival order.
struct ReceivedNotifications
{
    std::vector<std::shared_ptr<const uikit::UILocalNotification>> local;
    std::vector<RemoteNotificationRecord> remote;
    std::shared_ptr<const uikit::NSData> token;
    std::string error;
};

ReceivedNotifications& Received()
{
    static ReceivedNotifications received;
    return received;
}

struct CalendarTables
{
    std::vector<const char*> identifiers;
    std::map<std::string, int> numbers;
};

const CalendarTables& Calendars()
{
    static const CalendarTables tables = [] {
        CalendarTables t;
        t.identifiers = {uikit::NSGregorianCalendar, uikit::NSBuddhistCalendar, uikit::NSChineseCalendar,
                         uikit::NSHebrewCalendar,    uikit::NSIslamicCalendar,  uikit::NSIslamicCivilCalendar,
                         uikit::NSJapaneseCalendar};
        if (uikit::UIDevice::currentDevice().SystemVersionAtLeast("4.0"))
            t.identifiers.insert(t.identifiers.end(), {uikit::NSRepublicOfChinaCalendar, uikit::NSPersianCalendar,
                                                       uikit::NSIndianCalendar, uikit::NSISO8601Calendar});
        for (size_t i = 0; i < t.identifiers.size(); ++i)
            t.numbers[t.identifiers[i]] = int(i);
        return t;
    }();
    return tables;
}

uikit::UILocalNotification* Notification(const LocalNotificationWrapper* wrapper)
{
    return wrapper != nullptr ? wrapper->notification.get() : nullptr;
}

const char* Text(const std::shared_ptr<const uikit::NSString>& text)
{
    return text != nullptr ? text->UTF8String().c_str() : nullptr;
}

std::shared_ptr<const uikit::NSString> MakeText(const char* text)
{
    return text != nullptr ? std::make_shared<uikit::NSString>(text) : nullptr;
}

std::string StringEntry(const uikit::id& value)
{
    auto* text = uikit::As<uikit::NSString>(value);
    return text != nullptr ? text->UTF8String() : std::string();
}

// Numbers by value; text by its leading integer, as the platform's integer reading of text does.
bool IntegerEntry(const uikit::id& value, int32_t& out)
{
    if (auto* number = uikit::As<uikit::NSNumber>(value))
    {
        out = number->intValue();
        return true;
    }
    if (auto* text = uikit::As<uikit::NSString>(value))
    {
        out = int32_t(std::strtol(text->UTF8String().c_str(), nullptr, 10));
        return true;
    }
    return false;
}
} // namespace

RemoteNotificationRecord ParseRemoteNotificationPayload(const uikit::NSDictionary& payload)
{
    RemoteNotificationRecord record;
    uikit::NSDictionary::Entries userInfo;
    bool hasUserInfo = false;
    for (const auto& [key, value] : payload.EntriesMap())
    {
        if (key != "aps")
        {
            userInfo[key] = value;
            hasUserInfo = true;
            continue;
        }
        auto* aps = uikit::As<uikit::NSDictionary>(value);
        if (aps == nullptr) continue;
        uikit::id alert = aps->objectForKey("alert");
        if (auto* alertDictionary = uikit::As<uikit::NSDictionary>(alert))
        {
            if (uikit::id body = alertDictionary->objectForKey("body")) record.alertBody = StringEntry(body);
            if (auto* showView = uikit::As<uikit::NSNumber>(alertDictionary->objectForKey("show-view")))
                record.hasAction = showView->boolValue();
            else if (auto* showViewText = uikit::As<uikit::NSString>(alertDictionary->objectForKey("show-view")))
                record.hasAction = std::strtol(showViewText->UTF8String().c_str(), nullptr, 10) != 0;
        }
        else if (alert != nullptr)
            record.alertBody = StringEntry(alert);
        int32_t badge = 0;
        if (IntegerEntry(aps->objectForKey("badge"), badge)) record.badge = badge;
        if (uikit::id sound = aps->objectForKey("sound")) record.soundName = StringEntry(sound);
    }
    if (hasUserInfo) record.userInfo = std::make_shared<uikit::NSDictionary>(std::move(userInfo));
    return record;
}

void RecordReceivedLocalNotification(const uikit::UILocalNotification& notification)
{
    Received().local.push_back(std::make_shared<const uikit::UILocalNotification>(notification));
}

void RecordReceivedRemoteNotification(const uikit::NSDictionary& payload)
{
    Received().remote.push_back(ParseRemoteNotificationPayload(payload));
}

void SetRemoteNotificationDeviceToken(const std::shared_ptr<const uikit::NSData>& token)
{
    Received().token = token != nullptr ? std::make_shared<const uikit::NSData>(token->Bytes()) : nullptr;
}

void SetRemoteNotificationError(const uikit::NSError* error)
{
    Received().error = error != nullptr ? error->localizedDescription() : std::string();
}

std::shared_ptr<const uikit::NSData> GetRemoteNotificationDeviceToken()
{
    return Received().token;
}

std::string GetRemoteNotificationError()
{
    return Received().error.empty() ? "unknown error" : Received().error;
}

int GetReceivedLocalNotificationCount()
{
    return int(Received().local.size());
}

LocalNotificationWrapper* CopyReceivedLocalNotification(int index)
{
    if (index < 0 || index >= GetReceivedLocalNotificationCount()) return nullptr;
    return new LocalNotificationWrapper{std::make_shared<uikit::UILocalNotification>(*Received().local[size_t(index)])};
}

int GetReceivedRemoteNotificationCount()
{
    return int(Received().remote.size());
}

RemoteNotificationRecord* CopyReceivedRemoteNotification(int index)
{
    if (index < 0 || index >= GetReceivedRemoteNotificationCount()) return nullptr;
    return new RemoteNotificationRecord(Received().remote[size_t(index)]);
}

void RemoteNotificationRelease(RemoteNotificationRecord* record)
{
    delete record;
}

void ClearReceivedNotifications()
{
    Received() = ReceivedNotifications();
}

LocalNotificationWrapper* LocalNotificationCreate()
{
    auto* wrapper = new LocalNotificationWrapper;
    if (uikit::LocalNotificationClassAvailable()) wrapper->notification = std::make_shared<uikit::UILocalNotification>();
    return wrapper;
}

LocalNotificationWrapper* LocalNotificationCopy(const LocalNotificationWrapper* wrapper)
{
    auto* copy = new LocalNotificationWrapper;
    if (uikit::UILocalNotification* notification = Notification(wrapper))
        copy->notification = std::make_shared<uikit::UILocalNotification>(*notification);
    return copy;
}

void LocalNotificationRelease(LocalNotificationWrapper* wrapper)
{
    delete wrapper;
}

double LocalNotificationGetFireDate(const LocalNotificationWrapper* wrapper)
{
    uikit::UILocalNotification* n = Notification(wrapper);
    return n != nullptr && n->fireDate != nullptr ? n->fireDate->timeIntervalSinceReferenceDate() : 0.0;
}

void LocalNotificationSetFireDate(LocalNotificationWrapper* wrapper, double seconds)
{
    if (uikit::UILocalNotification* n = Notification(wrapper))
        n->fireDate = uikit::NSDate::dateWithTimeIntervalSinceReferenceDate(seconds);
}

const char* LocalNotificationGetTimeZone(const LocalNotificationWrapper* wrapper)
{
    uikit::UILocalNotification* n = Notification(wrapper);
    return n != nullptr && n->timeZone != nullptr ? n->timeZone->name().c_str() : nullptr;
}

void LocalNotificationSetTimeZone(LocalNotificationWrapper* wrapper, const char* name)
{
    if (uikit::UILocalNotification* n = Notification(wrapper))
        n->timeZone = name != nullptr ? uikit::NSTimeZone::timeZoneWithName(name) : nullptr;
}

uint64_t LocalNotificationGetRepeatInterval(const LocalNotificationWrapper* wrapper)
{
    uikit::UILocalNotification* n = Notification(wrapper);
    return n != nullptr ? n->repeatInterval : 0;
}

void LocalNotificationSetRepeatInterval(LocalNotificationWrapper* wrapper, uint64_t units)
{
    if (uikit::UILocalNotification* n = Notification(wrapper)) n->repeatInterval = units;
}

int LocalNotificationGetRepeatCalendar(const LocalNotificationWrapper* wrapper)
{
    uikit::UILocalNotification* n = Notification(wrapper);
    if (n == nullptr) return 0;
    std::shared_ptr<const uikit::NSCalendar> calendar =
        n->repeatCalendar != nullptr ? n->repeatCalendar : uikit::NSCalendar::currentCalendar();
    return CalendarNumberForIdentifier(calendar->calendarIdentifier());
}

void LocalNotificationSetRepeatCalendar(LocalNotificationWrapper* wrapper, int calendar)
{
    uikit::UILocalNotification* n = Notification(wrapper);
    const char* identifier = CalendarIdentifierForNumber(calendar);
    if (n != nullptr && identifier != nullptr) n->repeatCalendar = uikit::NSCalendar::calendarWithIdentifier(identifier);
}

#define TEXT_PROPERTY(Name, member)                                                                            \
    const char* LocalNotificationGet##Name(const LocalNotificationWrapper* wrapper)                            \
    {                                                                                                          \
        uikit::UILocalNotification* n = Notification(wrapper);                                                 \
        return n != nullptr ? Text(n->member) : nullptr;                                                       \
    }                                                                                                          \
    void LocalNotificationSet##Name(LocalNotificationWrapper* wrapper, const char* text)                       \
    {                                                                                                          \
        if (uikit::UILocalNotification* n = Notification(wrapper)) n->member = MakeText(text);                 \
    }

TEXT_PROPERTY(AlertBody, alertBody)
TEXT_PROPERTY(AlertAction, alertAction)
TEXT_PROPERTY(AlertLaunchImage, alertLaunchImage)
TEXT_PROPERTY(SoundName, soundName)
#undef TEXT_PROPERTY

bool LocalNotificationGetHasAction(const LocalNotificationWrapper* wrapper)
{
    uikit::UILocalNotification* n = Notification(wrapper);
    return n != nullptr && n->hasAction;
}

void LocalNotificationSetHasAction(LocalNotificationWrapper* wrapper, bool hasAction)
{
    if (uikit::UILocalNotification* n = Notification(wrapper)) n->hasAction = hasAction;
}

int LocalNotificationGetApplicationIconBadgeNumber(const LocalNotificationWrapper* wrapper)
{
    uikit::UILocalNotification* n = Notification(wrapper);
    return n != nullptr ? int(n->applicationIconBadgeNumber) : 0;
}

void LocalNotificationSetApplicationIconBadgeNumber(LocalNotificationWrapper* wrapper, int number)
{
    if (uikit::UILocalNotification* n = Notification(wrapper)) n->applicationIconBadgeNumber = number;
}

const char* LocalNotificationDefaultSoundName()
{
    return uikit::UILocalNotificationDefaultSoundName;
}

ScriptingObjectPtr LocalNotificationGetUserInfo(const LocalNotificationWrapper* wrapper)
{
    uikit::UILocalNotification* n = Notification(wrapper);
    return n != nullptr && n->userInfo != nullptr ? NSDictionaryToHashtable(*n->userInfo) : nullptr;
}

void LocalNotificationSetUserInfo(LocalNotificationWrapper* wrapper, ScriptingObjectPtr dictionary)
{
    uikit::UILocalNotification* n = Notification(wrapper);
    if (n == nullptr) return;
    // Converted first: a conversion that raises leaves the notification as it was.
    std::shared_ptr<const uikit::NSDictionary> converted = ManagedDictionaryToNSDictionary(dictionary);
    n->userInfo = converted;
}

const char* RemoteNotificationGetAlertBody(const RemoteNotificationRecord* record)
{
    return record != nullptr ? record->alertBody.c_str() : nullptr;
}

bool RemoteNotificationGetHasAction(const RemoteNotificationRecord* record)
{
    return record != nullptr && record->hasAction;
}

int RemoteNotificationGetBadge(const RemoteNotificationRecord* record)
{
    return record != nullptr ? record->badge : 0;
}

const char* RemoteNotificationGetSoundName(const RemoteNotificationRecord* record)
{
    return record != nullptr ? record->soundName.c_str() : nullptr;
}

ScriptingObjectPtr RemoteNotificationGetUserInfo(const RemoteNotificationRecord* record)
{
    return record != nullptr && record->userInfo != nullptr ? NSDictionaryToHashtable(*record->userInfo) : nullptr;
}

const char* CalendarIdentifierForNumber(int number)
{
    const CalendarTables& tables = Calendars();
    return number >= 0 && size_t(number) < tables.identifiers.size() ? tables.identifiers[size_t(number)] : nullptr;
}

int CalendarNumberForIdentifier(const std::string& identifier)
{
    const CalendarTables& tables = Calendars();
    auto it = tables.numbers.find(identifier);
    return it != tables.numbers.end() ? it->second : 0;
}
