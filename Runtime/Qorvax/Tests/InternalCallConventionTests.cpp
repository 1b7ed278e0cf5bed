#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Kits/Qorvax/Qorvax.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/Tests/EngineTestSupport.h"
#include "Runtime/Qorvax/Tests/ScriptingTestClasses.h"
#include "Runtime/Qorvax/TextAsset.h"

using namespace bridge_tests;

ScriptingStringPtr TextAsset_Get_Custom_PropText(ScriptingObjectPtr self);
ScriptingArrayPtr TextAsset_Get_Custom_PropBytes(ScriptingObjectPtr self);

namespace
{
struct Raised
{
    std::string nameSpace, name, message;
};

template <class F> Raised Catch(F&& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        qorvax::Exception* exception = e.Get();
        return {exception->GetClass()->GetNamespace(), exception->GetClass()->GetName(), exception->GetMessage()};
    }
    return {};
}

class ManagedTextAssetForCalls : public qorvax::Object
{
public:
    int32_t instanceID;
    qorvax::IntPtr cachedPtr;
    qorvax::String* get_text()
    {
        static qorvax::InternalCall<qorvax::String*(ManagedTextAssetForCalls*)> s_Call(
            "TovraEngine.TextAsset::get_text()");
        return s_Call(this);
    }
    QORVAX_CLASS(ManagedTextAssetForCalls, qorvax::Object, "Tests.dll", "BridgeTests", "TextAssetForCalls")
    {
        c.Field("instanceID", &ManagedTextAssetForCalls::instanceID);
        c.Field("cachedPtr", &ManagedTextAssetForCalls::cachedPtr);
    }
};
} // namespace

TEST(InternalCalls, TheGeneratedListIsRegisteredAndFoundByFullSignature)
{
    const char* const argv[] = {""};
    ASSERT_TRUE(QorvaxInitializeRuntime("Managed", "Managed", 1, argv));
    EXPECT_EQ(qorvax::ResolveInternalCall("TovraEngine.TextAsset::get_text()"),
              reinterpret_cast<const void*>(&TextAsset_Get_Custom_PropText));
    EXPECT_EQ(qorvax::ResolveInternalCall("TovraEngine.TextAsset::get_bytes(System.Int32,System.String)"),
              reinterpret_cast<const void*>(&TextAsset_Get_Custom_PropBytes));
    EXPECT_EQ(qorvax::GetRuntimeOption(), 0);
}

TEST(InternalCalls, DestroyedOrNullReceiversRaiseNullReferenceAndChangeNothing)
{
    EnsureEngineForBridgeTests();
    const char* const argv[] = {""};
    QorvaxInitializeRuntime("Managed", "Managed", 1, argv);
    TextAsset* asset = ProduceEngineObject<TextAsset>();
    asset->SetScriptText(std::string("ab\0cd", 5));
    auto* managed = static_cast<ManagedTextAssetForCalls*>(qorvax::ObjectNew(qorvax::ClassOf<ManagedTextAssetForCalls>()));
    ScriptingObjectPtr wrapper = scripting_detail::Engine(managed);
    ASSERT_EQ(BindScriptingWrapper(wrapper, asset), wrapper);

    EXPECT_EQ(qorvax::StringToUTF8(managed->get_text()), "ab") << "text stops at the first zero byte";
    ScriptingArrayPtr bytes = TextAsset_Get_Custom_PropBytes(wrapper);
    ASSERT_EQ(ScriptingArrayLength(bytes), 5u);
    EXPECT_EQ(std::memcmp(ScriptingArrayElementAddress(bytes, 0, 1), "ab\0cd", 5), 0);

    Object::DeleteObjectNow(asset);
    for (ScriptingObjectPtr receiver : {wrapper, ScriptingObjectPtr(nullptr)})
    {
        Raised raised = Catch([&] { TextAsset_Get_Custom_PropText(receiver); });
        EXPECT_EQ(raised.nameSpace + "." + raised.name, "System.NullReferenceException");
        EXPECT_EQ(raised.message, "");
    }
    Raised viaWrapper = Catch([&] { managed->get_text(); });
    EXPECT_EQ(viaWrapper.name, "NullReferenceException");
}

TEST(InternalCalls, RaiseRoutinesFormatIntoAFixedBufferAndNameTheirClasses)
{
    EnsureEngineForBridgeTests();
    const std::string longText(6000, 'x');
    struct Case
    {
        std::function<void()> raise;
        std::string fullName;
        std::string message;
    };
    const Case cases[] = {
        {[&] { RaiseArgumentException("%s", longText.c_str()); }, "System.ArgumentException", longText.substr(0, 5119)},
        {[] { RaiseNullReferenceException("GetRef"); }, "System.NullReferenceException", "GetRef"},
        {[] { RaiseInvalidOperationException("%d items", 3); }, "System.InvalidOperationException", "3 items"},
        {[] { RaiseSecurityException("denied"); }, "System.Security.SecurityException", "denied"},
        {[] { RaiseManagedException("System", "FormatException", "bad %s", "text"); }, "System.FormatException",
         "bad text"},
        {[] { RaiseIfNull(nullptr); }, "System.NullReferenceException", "(null)"},
    };
    for (const Case& c : cases)
    {
        Raised raised = Catch(c.raise);
        EXPECT_EQ(raised.nameSpace + "." + raised.name, c.fullName);
        EXPECT_EQ(raised.message, c.message);
    }
}

TEST(InternalCalls, TovraExceptionComesFromTheEngineAssemblyEvenWithoutOpenAssemblies)
{
    EnsureEngineForBridgeTests();
    {
        ReadyManager manager({"TovraEngine.dll"});
        Raised raised = Catch([] { RaiseTovraException("Transform child out of bounds"); });
        EXPECT_EQ(raised.nameSpace + "." + raised.name, "TovraEngine.TovraException");
        EXPECT_EQ(raised.message, "Transform child out of bounds");
    }
    {
        ReadyManager manager({});
        Raised raised = Catch([] { RaiseTovraException("Internal error."); });
        EXPECT_EQ(raised.message, "Internal error.");
        EXPECT_FALSE(raised.name.empty());
    }
}
