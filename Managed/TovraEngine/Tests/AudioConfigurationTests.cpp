// The audio manager's configuration-changed notification reaching the script handler of
// AudioSettings: once per change, with whether the device changed, and never deeper than two
// nested notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/TovraEngine/AudioSettings.h"
#include "Managed/TovraEngine/Tests/ManagedApiTestSupport.h"
#include "Runtime/Audio/AudioManager.h"

namespace
{
namespace te = TovraEngine;

class AudioConfigurationListener : public qorvax::Object
{
public:
    static void OnConfiguration(bool deviceChanged)
    {
        Calls().push_back(deviceChanged ? "device" : "same");
        // A handler that changes the configuration again, as a careless script would.
        if (s_Reraise != nullptr)
        {
            s_Reraise->OnOutputDeviceListChanged(false);
            s_Reraise->DispatchConfigurationChanged();
        }
    }
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    static inline AudioManager* s_Reraise = nullptr;

    QORVAX_CLASS(AudioConfigurationListener, qorvax::Object, "ManagedTests.dll", "ManagedTests",
                 "AudioConfigurationListener")
    {
        c.Method("OnConfiguration", &AudioConfigurationListener::OnConfiguration);
    }
};

struct AudioConfigurationNotification : testing::Test
{
    void SetUp() override
    {
        managed_api_tests::EnsureManagedRuntime();
        AudioConfigurationListener::Calls().clear();
        te::AudioSettings::s_OnAudioConfigurationChanged =
            static_cast<te::AudioConfigurationChangeHandler*>(qorvax::DelegateCreate(
                qorvax::ClassOf<te::AudioConfigurationChangeHandler>(), nullptr,
                qorvax::ClassOf<AudioConfigurationListener>()->GetMethod("OnConfiguration")));
    }
    void TearDown() override
    {
        te::AudioSettings::s_OnAudioConfigurationChanged = nullptr;
        AudioConfigurationListener::s_Reraise = nullptr;
    }
    // Never loaded, so without a kit: the notification needs none.
    AudioManager manager{kMemBaseObject};
};
} // namespace

TEST_F(AudioConfigurationNotification, ADeviceChangeNotifiesTheScriptOnceWithTrue)
{
    manager.DispatchConfigurationChanged();
    EXPECT_TRUE(AudioConfigurationListener::Calls().empty());
    manager.OnOutputDeviceListChanged(true);
    manager.DispatchConfigurationChanged();
    manager.DispatchConfigurationChanged();
    EXPECT_EQ(AudioConfigurationListener::Calls(), std::vector<std::string>{"device"});
    // Each device-list change is one notification, always of a changed device.
    manager.OnOutputDeviceListChanged(false);
    manager.DispatchConfigurationChanged();
    EXPECT_EQ(AudioConfigurationListener::Calls(), (std::vector<std::string>{"device", "device"}));
}

TEST_F(AudioConfigurationNotification, AThirdNestedNotificationLogsTheRecursionAndInvokesNothing)
{
    managed_api_tests::ManagedApiLogRecorder log;
    AudioConfigurationListener::s_Reraise = &manager;
    manager.OnOutputDeviceListChanged(true);
    manager.DispatchConfigurationChanged();
    EXPECT_EQ(AudioConfigurationListener::Calls().size(), 2u);
    int recursionErrors = 0;
    for (const auto& entry : log.Entries())
        recursionErrors += entry.message.find("OnAudioConfigurationChanged is being called recursively") !=
                           std::string::npos;
    EXPECT_EQ(recursionErrors, 1);
    // The depth came back down: a later change is notified again.
    AudioConfigurationListener::s_Reraise = nullptr;
    manager.OnOutputDeviceListChanged(false);
    manager.DispatchConfigurationChanged();
    EXPECT_EQ(AudioConfigurationListener::Calls().size(), 3u);
}
