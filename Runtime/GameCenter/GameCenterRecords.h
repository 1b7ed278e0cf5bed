#pragma once
#include <climits>
#include <cmath>
#include <cstdint>

#include "Runtime/Qorvax/ScriptingTypes.h"

// The managed value types the bridge fills, as the engine sees them: the same fields in the same
// order, so their layout is the managed one (the tests compare them).
struct GcUserProfileData
{
    ScriptingStringPtr userName;
    ScriptingStringPtr userID;
    int32_t isFriend;
    ScriptingObjectPtr image; // Texture2D
};

struct GcAchievementDescriptionData
{
    ScriptingStringPtr identifier;
    ScriptingStringPtr title;
    ScriptingObjectPtr image; // null when sent; the image follows on its own
    ScriptingStringPtr achievedDescription;
    ScriptingStringPtr unachievedDescription;
    int32_t hidden;
    int32_t points;
};

struct GcAchievementData
{
    ScriptingStringPtr identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate; // seconds since 1970, truncated towards zero
};

struct GcScoreData
{
    ScriptingStringPtr category;
    int32_t valueLow;
    int32_t valueHigh;
    int32_t date; // seconds since 1970, truncated towards zero
    ScriptingStringPtr formattedValue;
    ScriptingStringPtr playerID;
    int32_t rank;
};

// The split the managed side joins again as high x 2^32 + low, the low word taken as signed
// (modulo 2^64, as managed arithmetic wraps: the largest values come back too).
inline void SplitScoreValue(int64_t value, int32_t& low, int32_t& high)
{
    low = int32_t(uint32_t(uint64_t(value)));
    high = int32_t(uint32_t((uint64_t(value) - uint64_t(int64_t(low))) >> 32));
}

// A platform date as the records carry it: seconds since 1970, truncated towards zero (and held
// within 32 bits).
inline int32_t RecordSeconds(double secondsSince1970)
{
    const double whole = std::trunc(secondsSince1970);
    return whole >= double(INT32_MAX) ? INT32_MAX : whole <= double(INT32_MIN) ? INT32_MIN : int32_t(whole);
}
