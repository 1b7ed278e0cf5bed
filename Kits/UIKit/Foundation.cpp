#include "Kits/UIKit/Foundation.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace uikit
{
bool IsValidUTF8(const char* bytes, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length)
    {
        unsigned char c = p[i];
        size_t extra;
        uint32_t code;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        else if ((c & 0xE0) == 0xC0)
            extra = 1, code = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, code = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, code = c & 0x07;
        else
            return false;
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not text.
        static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

NSStringRef NSString::WithUTF8(const char* bytes, size_t length)
{
    if (bytes == nullptr || !IsValidUTF8(bytes, length))
        return nullptr;
    return std::make_shared<NSString>(std::string(bytes, length));
}

NSStringRef NSString::WithUTF8(const char* text)
{
    return text != nullptr ? WithUTF8(text, strlen(text)) : nullptr;
}

std::shared_ptr<const NSNumber> NSNumber::WithInt(int32_t value)
{
    return std::shared_ptr<const NSNumber>(new NSNumber("i", value, 0, false));
}

std::shared_ptr<const NSNumber> NSNumber::WithLongLong(int64_t value)
{
    return std::shared_ptr<const NSNumber>(new NSNumber("q", value, 0, false));
}

std::shared_ptr<const NSNumber> NSNumber::WithFloat(float value)
{
    return std::shared_ptr<const NSNumber>(new NSNumber("f", 0, value, false));
}

std::shared_ptr<const NSNumber> NSNumber::WithDouble(double value)
{
    return std::shared_ptr<const NSNumber>(new NSNumber("d", 0, value, false));
}

std::shared_ptr<const NSNumber> NSNumber::WithBool(bool value)
{
    return std::shared_ptr<const NSNumber>(new NSNumber("c", value ? 1 : 0, 0, true));
}

int64_t NSNumber::longLongValue() const
{
    if (!IsFloating())
        return m_Integer;
    // Out-of-range reals saturate instead of invoking undefined conversion.
    if (!(m_Real == m_Real))
        return 0;
    if (m_Real >= 9.2233720368547758e18)
        return INT64_MAX;
    if (m_Real <= -9.2233720368547758e18)
        return INT64_MIN;
    return int64_t(m_Real);
}

int32_t NSNumber::intValue() const
{
    if (IsFloating())
    {
        int64_t v = longLongValue();
        return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
    }
    return int32_t(uint32_t(uint64_t(m_Integer)));
}

double NSNumber::doubleValue() const
{
    return IsFloating() ? m_Real : double(m_Integer);
}

id NSDictionary::objectForKey(const std::string& key) const
{
    auto it = m_Entries.find(key);
    return it != m_Entries.end() ? it->second : nullptr;
}

std::vector<std::string> NSDictionary::allKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(m_Entries.size());
    for (const auto& entry : m_Entries)
        keys.push_back(entry.first);
    return keys;
}

namespace
{
// Days from 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y = yoe + era * 400 + (m <= 2);
}

const int64_t kReferenceDay = DaysFromCivil(2001, 1, 1);
// The seconds of 0001-01-01 and of 10000-01-01 relative to the reference date.
const double kFirstSecond = double((DaysFromCivil(1, 1, 1) - kReferenceDay) * 86400);
const double kEndSecond = double((DaysFromCivil(10000, 1, 1) - kReferenceDay) * 86400);

bool Digits(const std::string& text, size_t at, size_t count, int64_t& value)
{
    value = 0;
    for (size_t i = at; i < at + count; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}
} // namespace

std::shared_ptr<const NSDate> NSDate::dateWithTimeIntervalSinceReferenceDate(double seconds)
{
    return std::make_shared<NSDate>(seconds);
}

std::shared_ptr<const NSDate> NSDate::WithISO8601(const std::string& text)
{
    int64_t y, mo, d, h, mi, s;
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z' || !Digits(text, 0, 4, y) || !Digits(text, 5, 2, mo) ||
        !Digits(text, 8, 2, d) || !Digits(text, 11, 2, h) || !Digits(text, 14, 2, mi) || !Digits(text, 17, 2, s))
        return nullptr;
    static const int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > kDaysInMonth[mo - 1] || (mo == 2 && d == 29 && !leap) ||
        h > 23 || mi > 59 || s > 59)
        return nullptr;
    const int64_t seconds = (DaysFromCivil(y, mo, d) - kReferenceDay) * 86400 + h * 3600 + mi * 60 + s;
    return std::make_shared<NSDate>(double(seconds));
}

std::string NSDate::ISO8601Text() const
{
    if (!(m_Seconds >= kFirstSecond && m_Seconds < kEndSecond))
        return {};
    const int64_t whole = int64_t(std::floor(m_Seconds));
    int64_t days = whole / 86400, rest = whole % 86400;
    if (rest < 0)
    {
        rest += 86400;
        --days;
    }
    int64_t y, m, d;
    CivilFromDays(days + kReferenceDay, y, m, d);
    // The range check above keeps every part small; the buffer holds any six ints all the same.
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", int(y), int(m), int(d), int(rest / 3600),
                  int(rest / 60 % 60), int(rest % 60));
    return text;
}

bool IsEqual(const id& a, const id& b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    if (auto* s = As<NSString>(a))
        return As<NSString>(b) != nullptr && s->UTF8String() == As<NSString>(b)->UTF8String();
    if (auto* n = As<NSNumber>(a))
    {
        auto* m = As<NSNumber>(b);
        if (m == nullptr)
            return false;
        if (n->IsFloating() || m->IsFloating())
            return n->doubleValue() == m->doubleValue();
        return n->longLongValue() == m->longLongValue();
    }
    if (auto* d = As<NSData>(a))
        return As<NSData>(b) != nullptr && d->Bytes() == As<NSData>(b)->Bytes();
    if (auto* t = As<NSDate>(a))
        return As<NSDate>(b) != nullptr &&
               t->timeIntervalSinceReferenceDate() == As<NSDate>(b)->timeIntervalSinceReferenceDate();
    if (auto* x = As<NSArray>(a))
    {
        auto* y = As<NSArray>(b);
        if (y == nullptr || x->count() != y->count())
            return false;
        for (size_t i = 0; i < x->count(); ++i)
            if (!IsEqual(x->Items()[i], y->Items()[i]))
                return false;
        return true;
    }
    if (auto* x = As<NSDictionary>(a))
    {
        auto* y = As<NSDictionary>(b);
        if (y == nullptr || x->count() != y->count())
            return false;
        for (const auto& [key, value] : x->EntriesMap())
            if (!IsEqual(value, y->objectForKey(key)))
                return false;
        return true;
    }
    return false;
}
} // namespace uikit
