// The bundle writer lays script fields out from each class's declared field metadata: the stored
// bytes it makes for a class's values against bytes laid out here by hand, and against the engine's
// own write of a freshly made instance.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tools/sample_bundle_writer/ScriptAssetSet.h"
#include "tools/sample_bundle_writer/ScriptFieldLayout.h"
#include "tools/sample_bundle_writer/ScriptFieldList.h"

namespace
{
// Bytes as a build stores them, written field by field: 1- and 2-byte fields align to 4 after
// themselves, texts and arrays of small elements after their data.
class HandBytes
{
public:
    HandBytes& Byte(int value)
    {
        m_Bytes.push_back(uint8_t(value));
        return Align();
    }
    HandBytes& Int16(int value)
    {
        Put(uint16_t(value));
        return Align();
    }
    HandBytes& Int32(int64_t value)
    {
        Put(uint32_t(value));
        return *this;
    }
    HandBytes& Int64(int64_t value)
    {
        Put(value);
        return *this;
    }
    HandBytes& Singles(std::initializer_list<float> values)
    {
        for (float value : values) Put(value);
        return *this;
    }
    HandBytes& Double(double value)
    {
        Put(value);
        return *this;
    }
    HandBytes& String(const std::string& text)
    {
        Put(int32_t(text.size()));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return Align();
    }
    HandBytes& Reference(int64_t localIdentifier)
    {
        Put(int32_t(0));
        Put(localIdentifier);
        return *this;
    }
    HandBytes& Raw(int value)
    {
        m_Bytes.push_back(uint8_t(value));
        return *this;
    }
    HandBytes& Align()
    {
        while (m_Bytes.size() % 4 != 0) m_Bytes.push_back(0);
        return *this;
    }
    HandBytes& Bytes(std::initializer_list<int> values)
    {
        Put(int32_t(values.size()));
        for (int value : values) m_Bytes.push_back(uint8_t(value));
        return Align();
    }
    const std::vector<uint8_t>& Get() const { return m_Bytes; }

private:
    template <class T> void Put(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (uint8_t byte : bytes) m_Bytes.push_back(byte);
    }
    std::vector<uint8_t> m_Bytes;
};

// FieldReporter's sample values (ScriptFieldList.cpp), written out by hand in field order.
std::vector<uint8_t> FieldReporterByHand(int64_t gameObject, int64_t transform, int64_t partner)
{
    HandBytes b;
    b.Byte(1).Int16(233).Byte(-5).Byte(200).Int16(-1234).Int16(54321);
    b.Int32(42).Int32(4000000000).Int64(-1099511627776).Int64(1099511627776).Singles({0.25f}).Double(3.5);
    b.String("Sample \xc3\xa9t\xc3\xa9").Singles({1, 2, 3}).Singles({4, 5}).Singles({6, 7, 8, 9});
    b.Singles({10, 20, 30, 40}).Singles({0, 0, 0, 1});
    b.Singles({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    b.Singles({1, 2, 3, 0.5f, 0.5f, 0.5f}).Singles({1, 0.5f, 0.25f, 1});
    b.Int32(10 | 20 << 8 | 30 << 16 | 255u << 24).Int32(5);
    // Two keys, clamped at both ends, the default rotation order.
    b.Int32(2).Singles({0, 0, 1, 1, 2, 2, 1, 1}).Int32(2).Int32(2).Int32(4);
    // Two white colour keys, colour and alpha keys at 0 and the end (16-bit times), the two counts.
    for (int i = 0; i < 8; ++i) b.Int32(i < 2 ? 0xFFFFFFFF : 0);
    for (int i = 0; i < 2; ++i) b.Int32(0xFFFF0000).Int32(0).Int32(0).Int32(0);
    b.Raw(2).Raw(2).Align();
    b.Int32(1).Int32(2).Int32(3).Int32(4);
    b.Reference(gameObject).Reference(transform).Reference(partner);
    b.Int32(3).Int32(3).Int32(1).Int32(4);
    b.Int32(3).String("ab").String("").String("cde");
    b.Bytes({1, 0, 1, 1, 0});
    b.Int32(3).Reference(gameObject).Reference(0).Reference(transform);
    b.Int32(2).Singles({0.5f, 1.5f});
    b.Int32(7).String("speed");
    b.String("main").Int32(11).String("armour").Int32(3).Int32(1).Int32(2).Int32(3);
    b.Int32(2).String("first").Int32(1).String("a").Int32(0).String("second").Int32(2).String("b").Int32(1).Int32(9);
    return b.Get();
}

class ScriptFieldLayoutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Scripts.Create({"TovraEngine.dll", "TovraEngine.UI.dll", "SampleScripts.dll"},
                                     {"SampleScripts.FieldReporter", "TovraEngine.UI.Image", "TovraEngine.UI.Text",
                                      "TovraEngine.UI.Button", "TovraEngine.UI.CanvasScaler",
                                      "SampleScripts.TransformDriver"},
                                     {}, error))
            << error;
    }
    void TearDown() override
    {
        for (Tovra::GameObject* go : m_Objects) DestroyGameObjectHierarchy(*go);
    }

    // A game object holding a bound script component of the class.
    QorvaxBehaviour& Component(const char* className)
    {
        Tovra::GameObject* go = CreateGameObject(className, "Transform", nullptr);
        m_Objects.push_back(go);
        AddScriptComponent(*go, *m_Scripts.Find(className));
        return *static_cast<QorvaxBehaviour*>(go->QueryComponentDerivedFrom(QorvaxBehaviour::kClassID));
    }

    // The engine's own bytes of the component's script fields: its write with its instance after
    // its write without.
    static std::vector<uint8_t> EngineScriptBytes(QorvaxBehaviour& behaviour)
    {
        PersistentManagerInterface noFiles;
        PersistentManagerInterface* previous = GetPersistentManagerInterface();
        SetPersistentManagerInterface(&noFiles);
        auto write = [&behaviour] {
            dynamic_array<UInt8> bytes(kMemTempAlloc);
            MemoryCacheWriter cache(bytes);
            BinaryWriteTransfer transfer(kTransferFileReferences);
            transfer.SetupWrite(cache);
            behaviour.TransferBinaryWrite(transfer);
            transfer.CompleteWriting();
            return std::vector<uint8_t>(bytes.begin(), bytes.end());
        };
        const std::vector<uint8_t> whole = write();
        const ScriptingObjectPtr instance = behaviour.GetInstance();
        behaviour.SetCachedManagedObject(nullptr);
        const std::vector<uint8_t> own = write();
        behaviour.SetCachedManagedObject(instance);
        SetPersistentManagerInterface(previous);
        return std::vector<uint8_t>(whole.begin() + std::ptrdiff_t(own.size()), whole.end());
    }

    ScriptAssetSet m_Scripts;
    std::vector<Tovra::GameObject*> m_Objects;
};
} // namespace

TEST_F(ScriptFieldLayoutTest, SampleValuesLayOutAsTheHandWrittenBytes)
{
    ScriptFieldReferences references;
    references.gameObject = 31;
    references.transform = 32;
    references.firstScript = 33;
    TypeTree tree;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(LayOutScriptComponentFields(Component("SampleScripts.FieldReporter"),
                                            SampleScriptFields("SampleScripts.FieldReporter", references), tree,
                                            bytes, error))
        << error;
    EXPECT_EQ(bytes, FieldReporterByHand(31, 32, 33));

    ASSERT_TRUE(LayOutScriptComponentFields(Component("SampleScripts.TransformDriver"),
                                            {{"side", stored::Number(0.5)}, {"turn", stored::Number(-2)}}, tree, bytes,
                                            error))
        << error;
    // The two fields given, then the step as a new instance holds it; private fields are not stored.
    HandBytes driver;
    driver.Singles({0.5f, -2.0f, 0.0f});
    EXPECT_EQ(bytes, driver.Get());
}

// With no values given, every class's fields come out as the engine writes a new instance of it.
TEST_F(ScriptFieldLayoutTest, FieldsLeftAsDeclaredKeepTheInstancesValues)
{
    for (const char* className : {"SampleScripts.FieldReporter", "TovraEngine.UI.Image", "TovraEngine.UI.Text",
                                  "TovraEngine.UI.Button", "TovraEngine.UI.CanvasScaler"})
    {
        QorvaxBehaviour& behaviour = Component(className);
        const std::vector<uint8_t> expected = EngineScriptBytes(behaviour);
        TypeTree tree;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(LayOutScriptComponentFields(behaviour, {}, tree, bytes, error)) << className << ": " << error;
        EXPECT_EQ(bytes, expected) << className;
        EXPECT_EQ(behaviour.GetInstance(), nullptr) << className;
    }
}

TEST_F(ScriptFieldLayoutTest, ValuesThatDoNotFitTheLayoutAreRefused)
{
    using namespace stored;
    const struct
    {
        const char* what;
        NamedValues values;
        const char* reason;
    } cases[] = {
        {"unknown field", {{"nothing", Number(1)}}, "no stored field nothing"},
        {"text for a number", {{"number", Text("1")}}, "number (int) takes no text"},
        {"number for a text", {{"title", Number(1)}}, "title (string) takes a text"},
        {"elements for a reference", {{"owner", Items({})}}, "owner (PPtr<$Object>) takes a reference"},
        {"unresolved target", {{"owner", ReferenceTo("Missing Object")}}, "refers to Missing Object"},
        {"unknown nested field", {{"stat", Fields({{"colour", Number(1)}})}}, "no stored field colour"},
        {"numbers for an array", {{"scores", Numbers({1, 2})}}, "takes no numbers"},
    };
    for (const auto& c : cases)
    {
        TypeTree tree;
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(LayOutScriptComponentFields(Component("SampleScripts.FieldReporter"), c.values, tree, bytes, error))
            << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.rfind("SampleScripts.FieldReporter: ", 0), 0u) << c.what << ": " << error;
    }
}
