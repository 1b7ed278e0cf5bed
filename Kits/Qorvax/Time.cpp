#include "Kits/Qorvax/Time.h"

#include "Kits/Qorvax/Format.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>

namespace qorvax
{

namespace
{

constexpr int64_t kDaysTo1970 = 719162; // 0001-01-01 to 1970-01-01
constexpr int64_t kMaxTicks = 3155378975999999999LL;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int32_t& year, int32_t& month, int32_t& day)
{
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int32_t>(yoe + era * 400 + (month <= 2));
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

[[noreturn]] void BadDate()
{
    RaiseFormat("String was not recognized as a valid DateTime.");
}

int64_t TicksFromSeconds(double seconds)
{
    double ticks = seconds * double(kTicksPerSecond);
    if (!(std::fabs(ticks) < 9.2e18))
        RaiseOverflow("TimeSpan overflowed because the duration is too long.");
    return static_cast<int64_t>(std::llround(ticks));
}

} // namespace

TimeSpan TimeSpan::FromSeconds(double seconds)
{
    if (std::isnan(seconds))
        RaiseArgument("TimeSpan does not accept floating point Not-a-Number values.");
    return {TicksFromSeconds(seconds)};
}

TimeSpan TimeSpan::FromMilliseconds(double milliseconds)
{
    return FromSeconds(milliseconds / 1000.0);
}

String* TimeSpan::ToString() const
{
    uint64_t t = _ticks < 0 ? uint64_t(-(_ticks + 1)) + 1 : uint64_t(_ticks);
    char buffer[64];
    int64_t days = int64_t(t / uint64_t(kTicksPerDay));
    int n = std::snprintf(buffer, sizeof buffer, "%s", _ticks < 0 ? "-" : "");
    if (days)
        n += std::snprintf(buffer + n, sizeof buffer - size_t(n), "%lld.", static_cast<long long>(days));
    uint64_t rest = t % uint64_t(kTicksPerDay);
    n += std::snprintf(buffer + n, sizeof buffer - size_t(n), "%02llu:%02llu:%02llu",
                       static_cast<unsigned long long>(rest / (3600 * kTicksPerSecond)),
                       static_cast<unsigned long long>(rest / (60 * kTicksPerSecond) % 60),
                       static_cast<unsigned long long>(rest / kTicksPerSecond % 60));
    if (uint64_t fraction = rest % kTicksPerSecond)
        std::snprintf(buffer + n, sizeof buffer - size_t(n), ".%07llu", static_cast<unsigned long long>(fraction));
    return StringNew(buffer);
}

TimeSpan TimeSpan::Parse(const String* text)
{
    if (!text)
        RaiseArgumentNull("input");
    std::string s = text->ToUTF8();
    long long days = 0;
    unsigned h = 0, m = 0, sec = 0;
    char fraction[16] = {};
    bool negative = !s.empty() && s[0] == '-';
    const char* p = s.c_str() + (negative ? 1 : 0);
    int used = 0;
    if (std::sscanf(p, "%lld.%u:%u:%u%n", &days, &h, &m, &sec, &used) != 4)
    {
        days = 0;
        if (std::sscanf(p, "%u:%u:%u%n", &h, &m, &sec, &used) != 3)
            RaiseFormat("String was not recognized as a valid TimeSpan.");
    }
    p += used;
    if (*p == '.' && std::sscanf(p + 1, "%7[0-9]%n", fraction, &used) == 1)
        p += used + 1;
    if (*p || h > 23 || m > 59 || sec > 59 || days < 0)
        RaiseFormat("String was not recognized as a valid TimeSpan.");
    std::string digits = fraction;
    digits.resize(7, '0');
    int64_t ticks = ((days * 24 + h) * 60 + m) * 60 * kTicksPerSecond + int64_t(sec) * kTicksPerSecond +
                    std::stoll(digits);
    return {negative ? -ticks : ticks};
}

DateTime DateTime::Create(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                          DateTimeKind kind)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        RaiseArgumentOutOfRange("year", "Year, Month, and Day parameters describe an un-representable DateTime.");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        RaiseArgumentOutOfRange("hour", "Hour, Minute, and Second parameters describe an un-representable DateTime.");
    int64_t days = DaysFromCivil(year, month, day) + kDaysTo1970;
    int64_t ticks = days * kTicksPerDay + ((hour * 60 + minute) * 60 + second) * kTicksPerSecond;
    return FromTicks(ticks, kind);
}

DateTime DateTime::FromTicks(int64_t ticks, DateTimeKind kind)
{
    if (ticks < 0 || ticks > kMaxTicks)
        RaiseArgumentOutOfRange("ticks", "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    return {uint64_t(ticks) | (uint64_t(kind) << 62)};
}

namespace
{
int64_t SystemUtcTicks()
{
    auto since = std::chrono::system_clock::now().time_since_epoch();
    int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return ticks + kDaysTo1970 * kTicksPerDay;
}

int64_t SystemLocalOffsetTicks(int64_t utcTicks)
{
    std::time_t when = static_cast<std::time_t>(utcTicks / kTicksPerSecond - kDaysTo1970 * 86400);
    std::tm local{};
    localtime_r(&when, &local);
    return int64_t(local.tm_gmtoff) * kTicksPerSecond;
}

constexpr WallClock kSystemWallClock{&SystemUtcTicks, &SystemLocalOffsetTicks};
std::atomic<const WallClock*> g_WallClock{&kSystemWallClock};

const WallClock& CurrentWallClock()
{
    return *g_WallClock.load(std::memory_order_acquire);
}
} // namespace

void SetWallClock(const WallClock* clock)
{
    g_WallClock.store(clock != nullptr ? clock : &kSystemWallClock, std::memory_order_release);
}

const WallClock& GetSystemWallClock()
{
    return kSystemWallClock;
}

DateTime DateTime::get_UtcNow()
{
    return FromTicks(CurrentWallClock().utcTicks(), DateTimeKind::Utc);
}

DateTime DateTime::get_Now()
{
    const WallClock& clock = CurrentWallClock();
    const int64_t utc = clock.utcTicks();
    return FromTicks(std::clamp<int64_t>(utc + clock.localOffsetTicks(utc), 0, kMaxTicks), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const
{
    if (get_Kind() == DateTimeKind::Utc)
        return *this;
    // The offset in force at that local moment, found from the moment read as UTC.
    const int64_t ticks = get_Ticks() - CurrentWallClock().localOffsetTicks(get_Ticks());
    return {uint64_t(std::clamp<int64_t>(ticks, 0, kMaxTicks)) | (uint64_t(DateTimeKind::Utc) << 62)};
}

int32_t DateTime::get_Year() const
{
    int32_t y, m, d;
    CivilFromDays(get_Ticks() / kTicksPerDay - kDaysTo1970, y, m, d);
    return y;
}

int32_t DateTime::get_Month() const
{
    int32_t y, m, d;
    CivilFromDays(get_Ticks() / kTicksPerDay - kDaysTo1970, y, m, d);
    return m;
}

int32_t DateTime::get_Day() const
{
    int32_t y, m, d;
    CivilFromDays(get_Ticks() / kTicksPerDay - kDaysTo1970, y, m, d);
    return d;
}

DateTime DateTime::Add(TimeSpan span) const
{
    int64_t ticks = get_Ticks() + span._ticks;
    if (ticks < 0 || ticks > kMaxTicks)
        RaiseArgumentOutOfRange("value", "The added or subtracted value results in an un-representable DateTime.");
    return FromTicks(ticks, get_Kind());
}

String* DateTime::ToString() const
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", get_Month(), get_Day(), get_Year(),
                  get_Hour(), get_Minute(), get_Second());
    return StringNew(buffer);
}

std::string DateTime::ToRoundTrip() const
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%s", get_Year(), get_Month(),
                  get_Day(), get_Hour(), get_Minute(), get_Second(),
                  static_cast<long long>(get_Ticks() % kTicksPerSecond), get_Kind() == DateTimeKind::Utc ? "Z" : "");
    return buffer;
}

DateTime DateTime::Parse(const String* text)
{
    if (!text)
        RaiseArgumentNull("s");
    std::string s = text->ToUTF8();
    int y, mo, d, h = 0, mi = 0, se = 0, used = 0;
    char fraction[16] = {};
    DateTimeKind kind = DateTimeKind::Unspecified;
    const char* p = s.c_str();
    if (std::sscanf(p, "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &se, &used) == 6)
    {
        p += used;
        if (*p == '.' && std::sscanf(p + 1, "%7[0-9]%n", fraction, &used) == 1)
            p += used + 1;
        if (*p == 'Z')
        {
            kind = DateTimeKind::Utc;
            ++p;
        }
    }
    else if (std::sscanf(p, "%2d/%2d/%4d %2d:%2d:%2d%n", &mo, &d, &y, &h, &mi, &se, &used) == 6 ||
             (std::sscanf(p, "%2d/%2d/%4d%n", &mo, &d, &y, &used) == 3 && (h = mi = se = 0) == 0))
        p += used;
    else
        BadDate();
    if (*p || y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h < 0 || h > 23 ||
        mi < 0 || mi > 59 || se < 0 || se > 59)
        BadDate();
    std::string digits = fraction;
    digits.resize(7, '0');
    DateTime base = Create(y, mo, d, h, mi, se, kind);
    return FromTicks(base.get_Ticks() + std::stoll(digits), kind);
}

Guid Guid::NewGuid()
{
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    Guid g;
    for (int i = 0; i < 16; i += 8)
    {
        uint64_t r = engine();
        std::memcpy(g.bytes + i, &r, 8);
    }
    g.bytes[7] = static_cast<uint8_t>((g.bytes[7] & 0x0F) | 0x40); // version 4
    g.bytes[8] = static_cast<uint8_t>((g.bytes[8] & 0x3F) | 0x80);
    return g;
}

std::string Guid::ToText(std::string_view format) const
{
    const uint8_t* b = bytes;
    char buffer[40];
    // The first three groups are little-endian integers.
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                  b[15]);
    std::string d = buffer;
    if (format.empty() || format == "D" || format == "d")
        return d;
    if (format == "N" || format == "n")
    {
        std::string n;
        for (char c : d)
            if (c != '-')
                n += c;
        return n;
    }
    if (format == "B" || format == "b")
        return "{" + d + "}";
    RaiseFormat("Format String can be only \"D\", \"d\", \"N\", \"n\", \"P\", \"p\", \"B\", \"b\", \"X\" or \"x\".");
}

bool Guid::TryParse(std::string_view text, Guid& out)
{
    std::string hex;
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() == 36)
    {
        for (size_t i = 0; i < 36; ++i)
        {
            bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash != (text[i] == '-'))
                return false;
            if (!dash)
                hex += text[i];
        }
    }
    else if (text.size() == 32)
        hex = text;
    else
        return false;
    uint8_t raw[16];
    for (int i = 0; i < 16; ++i)
    {
        int value = 0;
        for (int k = 0; k < 2; ++k)
        {
            char c = hex[size_t(i * 2 + k)];
            int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                    : -1;
            if (digit < 0)
                return false;
            value = value * 16 + digit;
        }
        raw[i] = static_cast<uint8_t>(value);
    }
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i)
        out.bytes[order[i]] = raw[i];
    return true;
}

Guid Guid::Parse(const String* text)
{
    if (!text)
        RaiseArgumentNull("input");
    Guid g;
    std::string s = text->ToUTF8();
    if (!TryParse(s, g))
        RaiseFormat("Unrecognized Guid format.");
    return g;
}

double Math::Round(double value)
{
    return std::nearbyint(value);
}

double Math::Round(double value, int32_t digits)
{
    if (digits < 0 || digits > 15)
        RaiseArgumentOutOfRange("digits", "Rounding digits must be between 0 and 15, inclusive.");
    double power = std::pow(10.0, digits);
    double scaled = value * power;
    if (!std::isfinite(scaled))
        return value;
    return std::nearbyint(scaled) / power;
}

int32_t Math::Sign(double value)
{
    if (std::isnan(value))
        RaiseByName("System", "ArithmeticException", "Function does not accept floating point Not-a-Number values.");
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

int32_t Math::Abs(int32_t value)
{
    if (value == std::numeric_limits<int32_t>::min())
        RaiseOverflow("Negating the minimum value of a twos complement number is invalid.");
    return value < 0 ? -value : value;
}

int32_t Math::Clamp(int32_t value, int32_t min, int32_t max)
{
    if (min > max)
        RaiseArgument("'" + std::to_string(min) + "' cannot be greater than " + std::to_string(max) + ".");
    return value < min ? min : (value > max ? max : value);
}

void Random::ctor()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    ctorWithSeed(static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

void Random::ctorWithSeed(int32_t seed)
{
    constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
    constexpr int32_t kSeed = 161803398;
    SeedArray = NewArray<int32_t>(56);
    int32_t* a = SeedArray->Data();
    int32_t subtraction = seed == std::numeric_limits<int32_t>::min() ? kBig : (seed < 0 ? -seed : seed);
    int32_t mj = kSeed - subtraction;
    a[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i)
    {
        int ii = (21 * i) % 55;
        a[ii] = mk;
        mk = mj - mk;
        if (mk < 0)
            mk += kBig;
        mj = a[ii];
    }
    for (int k = 1; k < 5; ++k)
        for (int i = 1; i < 56; ++i)
        {
            a[i] -= a[1 + (i + 30) % 55];
            if (a[i] < 0)
                a[i] += kBig;
        }
    inext = 0;
    inextp = 21;
}

int32_t Random::InternalSample()
{
    constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
    int32_t* a = SeedArray->Data();
    int32_t next = inext + 1 >= 56 ? 1 : inext + 1;
    int32_t nextp = inextp + 1 >= 56 ? 1 : inextp + 1;
    int32_t value = a[next] - a[nextp];
    if (value == kBig)
        --value;
    if (value < 0)
        value += kBig;
    a[next] = value;
    inext = next;
    inextp = nextp;
    return value;
}

int32_t Random::Next()
{
    return InternalSample();
}

double Random::NextDouble()
{
    return InternalSample() * (1.0 / std::numeric_limits<int32_t>::max());
}

int32_t Random::NextMax(int32_t maxValue)
{
    if (maxValue < 0)
        RaiseArgumentOutOfRange("maxValue", "'maxValue' must be greater than zero.");
    return static_cast<int32_t>(NextDouble() * maxValue);
}

int32_t Random::NextRange(int32_t minValue, int32_t maxValue)
{
    if (minValue > maxValue)
        RaiseArgumentOutOfRange("minValue", "'minValue' cannot be greater than maxValue.");
    int64_t range = int64_t(maxValue) - minValue;
    return static_cast<int32_t>(static_cast<int64_t>(NextDouble() * double(range)) + minValue);
}

} // namespace qorvax

QORVAX_DESCRIBE_CLASS(qorvax::TimeSpan);
QORVAX_DESCRIBE_CLASS(qorvax::DateTime);
QORVAX_DESCRIBE_CLASS(qorvax::Guid);
QORVAX_DESCRIBE_CLASS(qorvax::Random);
