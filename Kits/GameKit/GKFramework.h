#pragma once
#include <string>

// The framework as the runtime finds it: a bundle loaded by its path, then its classes looked up
// by name. What is installed (whether the bundle is there, which classes it lacks, which
// selectors they answer) is the installed service's shape (GameCenterService.h).
namespace gamekit
{
extern const char* const kFrameworkPath; // "/System/Library/Frameworks/GameKit.framework"

// A class of the framework.
class GKClass
{
public:
    explicit GKClass(const char* name) : m_Name(name) {}
    const char* name() const { return m_Name; }
    // Whether the class answers the class-method selector ("reportScores:withCompletionHandler:").
    bool respondsToSelector(const std::string& selector) const;

private:
    const char* m_Name;
};

// True when the installed service has the framework at that path; later lookups then find its
// classes. Loading again answers the same.
bool LoadFrameworkBundle(const std::string& path);
// The class of that name once the bundle is loaded; null for a class it lacks, for any name
// before the bundle is loaded, and for names that are not the framework's.
const GKClass* NSClassFromString(const std::string& name);
// Forgets the loaded bundle (tests that change the shape).
void UnloadFrameworkBundle();
} // namespace gamekit
