// A remote-notification payload as a hostile sender may shape it (a property list of any depth and
// kinds): parsed into a record, its user info converted to managed values and back.
#include <cstdlib>
#include <string>

#include "EngineShell/Notifications.h"
#include "EngineShell/PropertyListConversion.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Kits/UIKit/PropertyList.h"
#include "Managed/TovraEngine/TovraException.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        qorvax::Initialize("Fuzz");
        qorvax::ClassOf<TovraEngine::TovraException>();
        return true;
    }();
    (void)started;
    std::string error;
    uikit::id root = uikit::ReadPropertyList(reinterpret_cast<const char*>(data), size, &error);
    auto* payload = uikit::As<uikit::NSDictionary>(root);
    if (payload == nullptr) return 0;
    RemoteNotificationRecord record = ParseRemoteNotificationPayload(*payload);
    if (record.userInfo == nullptr) return 0;
    try
    {
        ScriptingObjectPtr table = NSDictionaryToHashtable(*record.userInfo);
        if (table == nullptr) abort();
        // Everything the payload can carry converts back; nothing raises.
        if (ManagedDictionaryToNSDictionary(table) == nullptr) abort();
    }
    catch (const qorvax::ManagedException&)
    {
        abort();
    }
    ScriptingGCCollect();
    return 0;
}
