#pragma once
#include <string>
#include <vector>

#include "tools/sample_bundle_writer/SampleBundle.h"

// A case of these tests runs in a child process: this program started again as the player (the
// shell's TovraMain with an application controller that counts frames) on a bundle written for the
// case, with a check that watches the frames and prints what it saw as "check: ..." lines.

// The child side: a check registers under its name during static initialisation.
struct PlayerCheck
{
    const char* name;
    // Before the launch: scripted events, requests.
    void (*beforeLaunch)();
    // After each frame the shell ran (1 for the first); true ends the run, which terminates the
    // application as the player does after its last frame.
    bool (*afterFrame)(int frame);
};

struct PlayerCheckRegistrar
{
    explicit PlayerCheckRegistrar(const PlayerCheck& check);
};

// Prints "check: " and the formatted text as one line.
void CheckLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The formatted text, for the parent to build the lines it expects.
std::string FormattedLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The environment variables that make the program the child.
inline const char* const kPlayerCheckVariable = "TOVRA_PLAYER_CHECK";
inline const char* const kPlayerBundleVariable = "TOVRA_PLAYER_BUNDLE";

// Runs the named check as the player on the bundle folder; answers its status.
int RunPlayerCheckChild(const char* check, const char* bundle);

// The parent side.
struct PlayerRunResult
{
    int exitCode = -1;
    std::string output;
    // The "check: " lines, without the prefix, in order.
    std::vector<std::string> checks;

    bool HasCheck(const std::string& line) const;
    // The checks that start with the prefix, the prefix removed.
    std::vector<std::string> ChecksStartingWith(const std::string& prefix) const;
    // The lines of the whole output that start with the prefix (a script's own prints), the prefix
    // removed.
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const;
};

// A folder of its own for each case, removed at the end: the bundle and the sandbox home where
// the player keeps its preferences.
class PlayerRunFolder
{
public:
    PlayerRunFolder();
    ~PlayerRunFolder();
    PlayerRunFolder(const PlayerRunFolder&) = delete;
    PlayerRunFolder& operator=(const PlayerRunFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string Bundle() const;
    // Writes the bundle's Data folder; false with the reason in error.
    bool WriteBundle(const SampleBundleOptions& options, std::string& error) const;
    // Writes the sample game's bundle (GameContent.h) with the scene as "level0" (the boot scene
    // when empty) and the built-in resources file (the program TOVRA_SERIALIZED_FILE_WRITER names).
    bool WriteGameBundle(const std::string& firstScene, bool typeTrees, std::string& error) const;
    // Runs the check as the player on the bundle.
    PlayerRunResult Run(const std::string& check) const;
    // The same on a device whose preferred language is the given code, for a check that calls
    // PreferTheRunsLanguage before the launch.
    PlayerRunResult RunInLanguage(const std::string& check, const char* language) const;

private:
    // With "NAME=value " settings of the child's environment before the command.
    PlayerRunResult RunWith(const std::string& check, const std::string& environment) const;

    std::string m_Path;
};

// The child side of RunInLanguage: the device's preferred language becomes the run's.
void PreferTheRunsLanguage();

// The managed classes of the cases' scripts ("PlayerTests.dll").
void RegisterPlayerTestScriptsAssembly();
