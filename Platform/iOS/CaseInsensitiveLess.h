#pragma once

// The ordering of the web-request header maps: bytes compared after "A" to "Z" become lower case;
// a proper prefix orders first. Names differing only in letter case are equivalent.
bool CaseInsensitiveLess(const char* a, const char* b);

// CaseInsensitiveLess as a map comparator over any string with c_str().
struct CaseInsensitiveOrder
{
    template <class String>
    bool operator()(const String& a, const String& b) const
    {
        return CaseInsensitiveLess(a.c_str(), b.c_str());
    }
};
