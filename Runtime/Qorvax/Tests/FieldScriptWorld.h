#pragma once
// The script-component world with the serialization tests' assemblies opened too, for script
// components of their classes (FieldTransferTests' Linked among them).
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/Tests/ScriptComponentTestSupport.h"
#include "Runtime/Qorvax/Tests/ScriptSerializationTestClasses.h"

namespace script_tests
{
class FieldScriptWorld : public ScriptWorld
{
protected:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        SerializationTests::EnsureSerializationTestWorld();
        m_Manager.reset();
        m_Manager = std::make_unique<bridge_tests::ReadyManager>(std::vector<std::string>{
            "TovraEngine.dll", "ScriptTests.dll", "SerializationTests.dll", "FieldTransferTests.dll"});
        GetCoreScriptingClasses();
    }
};
} // namespace script_tests
