#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Tovra/DisplayManager.h"
#include "Classes/TovraAppController.h"
#include "Classes/UI/SplashScreen.h"
#include "EngineShell/ScreenManagerIPhone.h"
#include "Kits/UIKit/NSBundle.h"
#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/RunLoop.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"
#include "Kits/UIKit/UIDevice.h"
#include "Platform/iOS/DeviceInfo.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/PlayerLifecycle.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"

// The managers the entry points read (build settings: the API list and the pause state; player
// settings: the background behaviour), for one test.
class ShellManagers
{
public:
    ShellManagers()
    {
        PlayerSettings::InitializeClass();
        settings = NewObjectWithLabel<BuildSettings>(kMemBaseObject, kMemBaseObject);
        player = NewObjectWithLabel<PlayerSettings>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(settings);
        Object::AssignNewInstanceID(player);
        SetGlobalManagerSlot(kBuildSettings, settings);
        SetGlobalManagerSlot(kPlayerSettings, player);
    }
    ~ShellManagers()
    {
        SetPlayerPause(kPlayerRunning);
        SetGlobalManagerSlot(kBuildSettings, nullptr);
        SetGlobalManagerSlot(kPlayerSettings, nullptr);
        Object::DeleteObjectNow(settings);
        Object::DeleteObjectNow(player);
    }
    ShellManagers(const ShellManagers&) = delete;
    ShellManagers& operator=(const ShellManagers&) = delete;
    BuildSettings* settings;
    PlayerSettings* player;
};

// An application controller whose window and main view tests make themselves (no engine).
class ShellTestController : public TovraAppController
{
public:
    void Adopt()
    {
        _window = std::make_unique<uikit::UIWindow>(uikit::UIScreen::mainScreen().bounds);
        _ownedTovraView = createTovraView();
        _tovraView = _ownedTovraView.get();
    }
    // Frames and the deferred start are counted, not run (no engine here).
    int repaints = 0;
    int starts = 0;
    void repaint() override
    {
        ++repaints;
        checkOrientationRequest();
    }
    void startTovra() override { ++starts; }
    void SetRootView() { _rootView = _tovraView; }
    void SetMainDisplay(DisplayConnection* display) { _mainDisplay = display; }
    // Told at the end of every frame the shell runs.
    std::function<void()> frameRun;
    void didRunFrame() override
    {
        if (frameRun) frameRun();
    }
};

// A fresh shell for each test: its state, the application, the run loop, the screens, a bundle
// folder with the property list given, and failed assertions recorded instead of ending the run.
class ShellFixture
{
public:
    explicit ShellFixture(const std::string& infoEntries = "", uikit::DeviceProfile profile = uikit::DeviceProfile())
    {
        m_SavedProfile = uikit::GetDeviceProfile();
        uikit::SetDeviceProfile(profile);
        uikit::UIScreen::ResetScreens();
        std::string pattern = (std::filesystem::temp_directory_path() / "tovra-shell-XXXXXX").string();
        m_Bundle = mkdtemp(pattern.data());
        std::ofstream(m_Bundle + "/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << infoEntries << "</dict></plist>\n";
        uikit::NSBundle::SetMainBundlePath(m_Bundle);
        ResetDeviceInfo();
        ResetShellState();
        ResetIOSScreenState();
        RotationHandlerTable().Clear();
        uikit::UIApplication::sharedApplication().Reset();
        uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
        uikit::UIView::setAnimationsEnabled(true);
        uikit::SetAssertionHandler([this](const char* condition, const char*, int) { assertions.push_back(condition); });
        const uikit::UIDevice& device = uikit::UIDevice::currentDevice();
        Shell().OSVersion70OrNewer = device.SystemVersionAtLeast("7.0");
        Shell().OSVersion80OrNewer = device.SystemVersionAtLeast("8.0");
    }
    ~ShellFixture()
    {
        HideActivityIndicator();
        HideSplashScreen();
        uikit::UIApplication::sharedApplication().Reset();
        DisplayManager::Destroy();
        uikit::NSNotificationCenter::defaultCenter().RemoveAllObservers();
        uikit::NSRunLoop::mainRunLoop().Reset(std::make_shared<uikit::VirtualClock>());
        uikit::SetAssertionHandler(nullptr);
        RotationHandlerTable().Clear();
        ResetShellState();
        ResetIOSScreenState();
        uikit::NSBundle::SetMainBundlePath("");
        uikit::SetDeviceProfile(m_SavedProfile);
        uikit::UIScreen::ResetScreens();
        ResetDeviceInfo();
        std::filesystem::remove_all(m_Bundle);
    }
    ShellFixture(const ShellFixture&) = delete;
    ShellFixture& operator=(const ShellFixture&) = delete;

    // Installs a controller as the application's delegate and answers it.
    ShellTestController& InstallController()
    {
        auto controller = std::make_unique<ShellTestController>();
        ShellTestController* raw = controller.get();
        uikit::UIApplication::sharedApplication().SetDelegate(std::move(controller));
        raw->Adopt();
        return *raw;
    }

    const std::string& Bundle() const { return m_Bundle; }
    std::vector<std::string> assertions;

private:
    std::string m_Bundle;
    uikit::DeviceProfile m_SavedProfile;
};
