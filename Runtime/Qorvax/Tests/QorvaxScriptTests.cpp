#include <gtest/gtest.h>

#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/QorvaxScriptCache.h"
#include "Runtime/Qorvax/Tests/ScriptComponentTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"

using namespace script_tests;
using bridge_tests::ClassPtr;

namespace
{
// The stored layout of script assets written before the assembly name was split.
struct VersionOneScript
{
    std::string m_Name = "Mover";
    int m_ExecutionOrder = 7;
    Hash128 m_PropertiesHash{1, 2};
    std::string m_ClassName = "Mover";
    std::string m_Namespace;
    std::string m_AssemblyIdentifier;
    bool m_IsEditorScript = false;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        QorvaxScript::TransferScriptString(transfer, m_Name, "m_Name");
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
        transfer.Transfer(m_PropertiesHash, "m_PropertiesHash");
        QorvaxScript::TransferScriptString(transfer, m_ClassName, "m_ClassName");
        QorvaxScript::TransferScriptString(transfer, m_Namespace, "m_Namespace");
        QorvaxScript::TransferScriptString(transfer, m_AssemblyIdentifier, "m_AssemblyIdentifier");
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript");
    }
};

template <class T> dynamic_array<UInt8> WriteRoot(T& data, const char* className)
{
    dynamic_array<UInt8> buffer;
    MemoryCacheWriter writer(buffer);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    transfer.TransferRoot(data, className);
    transfer.CompleteWriting();
    return buffer;
}

class QorvaxScriptAsset : public ScriptWorld
{
public:
    QorvaxScript& NewAsset()
    {
        auto* script = static_cast<QorvaxScript*>(
            Object::Produce(QorvaxScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(script->GetInstanceID());
        return *script;
    }
};
} // namespace

TEST_F(QorvaxScriptAsset, BinaryFormRoundTripsAndBindsAfterLoad)
{
    QorvaxScript& source = ScriptFor(ClassPtr<LifecycleScript>());
    source.SetName("LifecycleScript");
    source.SetExecutionOrder(-20);
    dynamic_array<UInt8> bytes;
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.SetupWrite(writer);
        source.TransferBinaryWrite(transfer);
        transfer.CompleteWriting();
    }
    QorvaxScript& read = NewAsset();
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, bytes.size());
    read.TransferBinaryRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    EXPECT_EQ(read.GetExecutionOrder(), -20);
    EXPECT_EQ(read.GetFullName(), "ScriptTests.LifecycleScript");
    EXPECT_EQ(read.GetAssemblyName(), "ScriptTests.dll");
    EXPECT_EQ(read.GetClass(), nullptr) << "not bound before its after-load step";
    EXPECT_EQ(read.GetScriptKind(), kScriptKindNotInitialized);

    read.AwakeAfterLoad(2);
    EXPECT_EQ(read.GetClass(), nullptr) << "mode 2: the loading thread bound it";
    read.AwakeAfterLoadThreaded();
    EXPECT_EQ(read.GetClass(), ClassPtr<LifecycleScript>());
    EXPECT_EQ(read.GetScriptCache(), source.GetScriptCache());
    EXPECT_EQ(read.GetScriptKind(), kScriptKindQorvaxBehaviour);
}

TEST_F(QorvaxScriptAsset, TypeTreeListsTheFieldsOfVersionFour)
{
    QorvaxScript& script = ScriptFor(ClassPtr<LifecycleScript>());
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    script.TransferTypeTreeBuild(build);
    EXPECT_STREQ(tree.Root().GetType(), "QorvaxScript");
    EXPECT_EQ(tree.GetNode(0).m_Version, 4);
    std::vector<std::string> fields;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        if (tree.GetNode(i).m_Level == 1)
        {
            TypeTreeIterator it(&tree, i);
            fields.push_back(std::string(it.GetName()) + ":" + it.GetType());
        }
    EXPECT_EQ(fields,
              (std::vector<std::string>{"m_Name:string", "m_ExecutionOrder:int", "m_PropertiesHash:Hash128",
                                        "m_ClassName:string", "m_Namespace:string", "m_AssemblyName:string",
                                        "m_IsEditorScript:bool"}));
}

TEST_F(QorvaxScriptAsset, VersionOneIdentifiersBecomeAssemblyAndNamespace)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* nameSpace;
    };
    const Case cases[] = {
        {"Tovra Engine Special", "TovraEngine.dll", "TovraEngine"},
        {"Tovra Editor Special", "TovraEditor.dll", "TovraEditor"},
        {"CSharp", "Assembly - CSharp.dll", "Game"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        VersionOneScript old;
        old.m_AssemblyIdentifier = c.identifier;
        old.m_Namespace = "Game";
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        build.TransferRoot(old, "QorvaxScript");
        const dynamic_array<UInt8> bytes = WriteRoot(old, "QorvaxScript");

        QorvaxScript& read = NewAsset();
        MemoryCacheReader reader(bytes);
        TypeTreeReadTransfer transfer(0);
        transfer.SetupRead(reader, tree.Root(), 0, bytes.size());
        read.TransferTypeTreeRead(transfer);
        EXPECT_EQ(read.GetAssemblyName(), c.assembly);
        EXPECT_EQ(read.GetNameSpace(), c.nameSpace);
        EXPECT_EQ(read.GetClassName(), "Mover");
        EXPECT_EQ(read.GetExecutionOrder(), 7);
        EXPECT_EQ(read.GetPropertiesHash(), Hash128(1, 2));
    }
}

TEST_F(QorvaxScriptAsset, RunTimeScriptsAreRegisteredWithAZeroHash)
{
    QorvaxScriptSet& scripts = (*m_Manager)->m_Scripts;
    QorvaxScript& made = ScriptFor(ClassPtr<LifecycleScript>());
    EXPECT_EQ(made.GetFullName(), "ScriptTests.LifecycleScript");
    EXPECT_EQ(made.GetAssemblyName(), "ScriptTests.dll");
    EXPECT_FALSE(made.GetPropertiesHash().IsValid());
    EXPECT_TRUE(made.BooleanClassQuery());
    EXPECT_EQ(made.GetDefinedName(), "LifecycleScript");
    EXPECT_EQ(scripts.count(PPtr<QorvaxScript>(&made)), 1u);
    EXPECT_EQ(made.GetClass(), ClassPtr<LifecycleScript>());
    EXPECT_EQ(FindQorvaxScriptByClass(scripts, ClassPtr<LifecycleScript>()), &made);
    EXPECT_EQ(FindQorvaxScriptByClassName(scripts, "LifecycleScript"), &made);

    QorvaxScript& global = NewAsset();
    global.Init("", "Loose", "", "Game.dll", false);
    EXPECT_EQ(global.GetFullName(), "Loose") << "the global namespace adds nothing";
    global.Rebind();
    EXPECT_EQ(global.GetClass(), nullptr);
    EXPECT_EQ(global.GetScriptKind(), kScriptKindNoClass);
}

TEST_F(QorvaxScriptAsset, LookupsDropScriptsThatWereUnloaded)
{
    QorvaxScriptSet& scripts = (*m_Manager)->m_Scripts;
    QorvaxScript& gone = ScriptFor(ClassPtr<OtherScript>());
    QorvaxScript& kept = ScriptFor(ClassPtr<ScriptableScript>());
    const size_t before = scripts.size();
    Object::DeleteObjectNow(&gone);
    EXPECT_EQ(FindQorvaxScriptByClass(scripts, ClassPtr<OtherScript>()), nullptr);
    EXPECT_EQ(scripts.size(), before - 1);
    EXPECT_EQ(FindQorvaxScriptByClassName(scripts, "ScriptableScript"), &kept);
}
