#include "Kits/UIKit/UILocalNotification.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>

namespace uikit
{
const char* const NSGregorianCalendar = "gregorian";
const char* const NSBuddhistCalendar = "buddhist";
const char* const NSChineseCalendar = "chinese";
const char* const NSHebrewCalendar = "hebrew";
const char* const NSIslamicCalendar = "islamic";
const char* const NSIslamicCivilCalendar = "islamic-civil";
const char* const NSJapaneseCalendar = "japanese";
const char* const NSRepublicOfChinaCalendar = "roc";
const char* const NSPersianCalendar = "persian";
const char* const NSIndianCalendar = "indian";
const char* const NSISO8601Calendar = "iso8601";
const char* const UILocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

namespace
{
std::atomic<bool> gLocalNotificationClassAvailable{true};
}

std::shared_ptr<const NSCalendar> NSCalendar::calendarWithIdentifier(const std::string& identifier)
{
    return std::make_shared<NSCalendar>(identifier);
}

std::shared_ptr<const NSCalendar> NSCalendar::currentCalendar()
{
    return std::make_shared<NSCalendar>(NSGregorianCalendar);
}

std::shared_ptr<const NSTimeZone> NSTimeZone::timeZoneWithName(const std::string& name)
{
    return name.empty() ? nullptr : std::make_shared<NSTimeZone>(name);
}

std::shared_ptr<UILocalNotification> LocalNotificationFromDictionary(const NSDictionary& properties, std::string* error)
{
    auto notification = std::make_shared<UILocalNotification>();
    using Text = std::shared_ptr<const NSString> UILocalNotification::*;
    static const std::pair<const char*, Text> kTexts[] = {{"alertBody", &UILocalNotification::alertBody},
                                                          {"alertAction", &UILocalNotification::alertAction},
                                                          {"alertLaunchImage", &UILocalNotification::alertLaunchImage},
                                                          {"soundName", &UILocalNotification::soundName}};
    for (const auto& entry : properties.EntriesMap())
    {
        const std::string& key = entry.first;
        const id& value = entry.second;
        const auto text = std::dynamic_pointer_cast<const NSString>(value);
        const auto number = std::dynamic_pointer_cast<const NSNumber>(value);
        const bool integral = number != nullptr && !number->IsBoolean() && !number->IsFloating();
        const auto textSlot =
            std::find_if(std::begin(kTexts), std::end(kTexts), [&](const auto& row) { return key == row.first; });
        bool taken = false;
        if (textSlot != std::end(kTexts))
        {
            (*notification).*(textSlot->second) = text;
            taken = text != nullptr;
        }
        else if (key == "fireDate")
        {
            notification->fireDate = std::dynamic_pointer_cast<const NSDate>(value);
            taken = notification->fireDate != nullptr;
        }
        else if (key == "userInfo")
        {
            notification->userInfo = std::dynamic_pointer_cast<const NSDictionary>(value);
            taken = notification->userInfo != nullptr;
        }
        else if (key == "timeZone")
        {
            notification->timeZone = text != nullptr ? NSTimeZone::timeZoneWithName(text->UTF8String()) : nullptr;
            taken = notification->timeZone != nullptr;
        }
        else if (key == "hasAction")
        {
            taken = number != nullptr && number->IsBoolean();
            if (taken) notification->hasAction = number->boolValue();
        }
        else if (key == "applicationIconBadgeNumber")
        {
            taken = integral;
            if (taken) notification->applicationIconBadgeNumber = number->longLongValue();
        }
        else if (key == "repeatInterval")
        {
            taken = integral && number->longLongValue() >= 0;
            if (taken) notification->repeatInterval = uint64_t(number->longLongValue());
        }
        else
        {
            if (error != nullptr) *error = "unknown local-notification property " + key;
            return nullptr;
        }
        if (!taken)
        {
            if (error != nullptr) *error = "local-notification property " + key + " of the wrong kind";
            return nullptr;
        }
    }
    return notification;
}

bool LocalNotificationClassAvailable()
{
    return gLocalNotificationClassAvailable.load();
}

void SetLocalNotificationClassAvailable(bool available)
{
    gLocalNotificationClassAvailable.store(available);
}
} // namespace uikit
