#include "Kits/UIKit/UILocalNotification.h"

#include <atomic>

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

bool LocalNotificationClassAvailable()
{
    return gLocalNotificationClassAvailable.load();
}

void SetLocalNotificationClassAvailable(bool available)
{
    gLocalNotificationClassAvailable.store(available);
}
} // namespace uikit
