// The preference store launched on an arbitrary file: damaged files are set aside and the store
// starts empty; readable ones answer every getter without converting kinds, and save again.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Kits/UIKit/NSUserDefaults.h"
#include "Kits/UIKit/Sandbox.h"
#include "Kits/UIKit/SystemLog.h"
#include "Platform/iOS/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string home = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovra-fuzz-prefs-XXXXXX").string();
        std::string made = mkdtemp(pattern.data());
        uikit::SetSandboxHome(made);
        uikit::SetSystemLogSink([](const std::string&) {});
        atexit([] {
            uikit::NSUserDefaults::resetStandardUserDefaults();
            std::filesystem::remove_all(uikit::NSHomeDirectory());
        });
        return made;
    }();
    uikit::NSUserDefaults::resetStandardUserDefaults();
    const std::string path = uikit::NSUserDefaults::standardUserDefaults().FilePath();
    uikit::NSUserDefaults::resetStandardUserDefaults();
    std::filesystem::remove(path + ".damaged");
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    auto keys = uikit::NSUserDefaults::standardUserDefaults().dictionaryRepresentation()->allKeys();
    for (const std::string& key : keys)
    {
        PrefsGetInt(key.c_str(), 0);
        PrefsGetFloat(key.c_str(), 0);
        PrefsGetString(key.c_str(), "");
        if (!PrefsHasKey(key.c_str()))
            abort();
    }
    PrefsSetString("fuzz@key", "value");
    if (PrefsGetString("fuzz_key", "") != "value" || !PrefsSynchronize())
        abort();
    PrefsDeleteAll();
    if (PrefsHasKey("fuzz_key"))
        abort();
    return 0;
}
