#pragma once
#include <string>
#include <vector>

// The application's sandbox: one home folder (the environment variable "TOVRA_SANDBOX_HOME",
// else "~/.tovra-sandbox") holding the bundle "Tovra.app", "Documents" and "Library" with its
// "Caches" and "Preferences". A folder asked for by its full path exists, as an installed
// application's do. Tests point it elsewhere.
namespace uikit
{
void SetSandboxHome(const std::string& home);
std::string NSHomeDirectory();

enum NSSearchPathDirectory
{
    NSLibraryDirectory = 5,
    NSDocumentDirectory = 9,
    NSCachesDirectory = 13,
};
enum NSSearchPathDomainMask
{
    NSUserDomainMask = 1,
};

// The folders of that kind, first the one to use; empty for another domain.
std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory,
                                                             NSSearchPathDomainMask domain, bool expandTilde);
} // namespace uikit
