#include "Classes/PlayerOnly/Tests/PlayerRun.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

#include "Classes/TovraAppController.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/UIDevice.h"
#include "Kits/UIKit/UIApplication.h"
#include "Runtime/Core/PathUtility.h"
#include "Runtime/Player/Lifecycle/Tests/ChildProcessOutput.h"
#include "Runtime/Files/FileOperations.h"
#include "tools/sample_bundle_writer/BundleContentWriter.h"
#include "tools/sample_bundle_writer/GameContent.h"

namespace
{
// A run that never ends its check stops here rather than hanging the test.
const int kMaxFrames = 2000;

std::map<std::string, PlayerCheck>& Checks()
{
    static std::map<std::string, PlayerCheck> checks;
    return checks;
}

const PlayerCheck* gCheck = nullptr;
int gFrames = 0;
bool gDone = false;
// A check may make the shell run frames of its own (a rotation repaints); those are not checked.
bool gInCheck = false;

void EndRun()
{
    if (gDone) return;
    gDone = true;
    std::fflush(stdout);
    // Terminated on the next turn of the run loop, outside the frame that ended the run.
    uikit::PerformAfterDelay(0, [] { uikit::UIApplication::sharedApplication().Terminate(); });
}

class PlayerCheckController : public TovraAppController
{
public:
    void didRunFrame() override
    {
        if (gDone || gInCheck) return;
        ++gFrames;
        gInCheck = true;
        const bool over = gCheck->afterFrame(gFrames);
        gInCheck = false;
        if (over)
            EndRun();
        else if (gFrames >= kMaxFrames)
        {
            CheckLine("ran out of frames");
            EndRun();
        }
    }
};

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}
} // namespace

PlayerCheckRegistrar::PlayerCheckRegistrar(const PlayerCheck& check)
{
    Checks()[check.name] = check;
}

void CheckLine(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fputs("check: ", stdout);
    std::vprintf(format, args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    va_end(args);
}

std::string FormattedLine(const char* format, ...)
{
    char text[512];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

int RunPlayerCheckChild(const char* check, const char* bundle)
{
    auto found = Checks().find(check);
    if (found == Checks().end() || bundle == nullptr)
    {
        std::printf("no check named %s\n", check);
        return 2;
    }
    gCheck = &found->second;
    uikit::NSBundle::SetMainBundlePath(bundle);
    RegisterPlayerTestScriptsAssembly();
    uikit::RegisterDelegateClass("PlayerCheckController",
                                 [] { return std::make_unique<PlayerCheckController>(); });
    std::snprintf(AppControllerClassName, sizeof(AppControllerClassName), "%s", "PlayerCheckController");
    if (gCheck->beforeLaunch != nullptr) gCheck->beforeLaunch();
    char program[] = "tovra-player";
    char* argv[] = {program, nullptr};
    return TovraMain(1, argv);
}

bool PlayerRunResult::HasCheck(const std::string& line) const
{
    for (const std::string& check : checks)
        if (check == line) return true;
    return false;
}

std::vector<std::string> PlayerRunResult::ChecksStartingWith(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const std::string& check : checks)
        if (check.rfind(prefix, 0) == 0) out.push_back(check.substr(prefix.size()));
    return out;
}

std::vector<std::string> PlayerRunResult::LinesStartingWith(const std::string& prefix) const
{
    std::vector<std::string> out;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

namespace
{
// The language the child's device reports: set by the parent for one run.
const char* const kRunLanguageVariable = "TOVRA_TEST_PREFERRED_LANGUAGE";
} // namespace

void PreferTheRunsLanguage()
{
    uikit::DeviceProfile profile = uikit::GetDeviceProfile();
    if (const char* language = std::getenv(kRunLanguageVariable)) profile.preferredLanguages = {language};
    uikit::SetDeviceProfile(profile);
}

PlayerRunFolder::PlayerRunFolder()
{
    char pattern[] = "/tmp/tovra-player-run-XXXXXX";
    if (mkdtemp(pattern) != nullptr) m_Path = pattern;
}

PlayerRunFolder::~PlayerRunFolder()
{
    if (!m_Path.empty()) std::system(("rm -rf " + Quoted(m_Path)).c_str());
}

std::string PlayerRunFolder::Bundle() const
{
    return JoinPath(m_Path, "bundle");
}

bool PlayerRunFolder::WriteBundle(const SampleBundleOptions& options, std::string& error) const
{
    if (m_Path.empty())
    {
        error = "no folder for the run";
        return false;
    }
    if (!DirectoryExists(Bundle().c_str()) && !CreateDirectoryAtPath(Bundle().c_str()))
    {
        error = "could not create " + Bundle();
        return false;
    }
    return WriteSampleDataFolder(JoinPath(Bundle(), "Data"), options, error);
}

bool PlayerRunFolder::WriteGameBundle(const std::string& firstScene, bool typeTrees, std::string& error) const
{
    const char* builtinWriter = std::getenv("TOVRA_SERIALIZED_FILE_WRITER");
    content::BundleContent content;
    if (m_Path.empty() || builtinWriter == nullptr)
    {
        error = m_Path.empty() ? "no folder for the run" : "TOVRA_SERIALIZED_FILE_WRITER names no program";
        return false;
    }
    if (!MakeGameContent(firstScene, {}, content, error) ||
        !WriteBundleContent(content, Bundle(), typeTrees, error))
        return false;
    const std::string command = Quoted(builtinWriter) + " --builtin-resources " +
                                Quoted(JoinPath(JoinPath(Bundle(), "Data"), "tovra default resources")) +
                                " > /dev/null";
    if (std::system(command.c_str()) != 0)
    {
        error = "could not write the built-in resources file";
        return false;
    }
    return true;
}

PlayerRunResult PlayerRunFolder::Run(const std::string& check) const
{
    return RunWith(check, "");
}

PlayerRunResult PlayerRunFolder::RunInLanguage(const std::string& check, const char* language) const
{
    return RunWith(check, std::string(kRunLanguageVariable) + "=" + Quoted(language) + " ");
}

PlayerRunResult PlayerRunFolder::RunWith(const std::string& check, const std::string& environment) const
{
    const std::string command = environment + kPlayerCheckVariable + "=" + Quoted(check) + " " +
                                kPlayerBundleVariable + "=" + Quoted(Bundle()) +
                                " TOVRA_SANDBOX_HOME=" + Quoted(JoinPath(m_Path, "home")) + " /proc/" +
                                std::to_string(getpid()) + "/exe";
    const ChildProcessOutput child = RunChildProcess(command);
    PlayerRunResult result;
    result.exitCode = child.exitCode;
    result.output = child.output;
    for (const std::string& line : child.lines)
        if (line.rfind("check: ", 0) == 0) result.checks.push_back(line.substr(7));
    return result;
}
