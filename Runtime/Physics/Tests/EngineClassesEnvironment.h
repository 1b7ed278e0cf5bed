#pragma once
// Start-up as the engine runs it, for the class, message and manager tables; the physics kit that
// class initialisation starts is stopped again until a test asks for it. A test program adds one
// with ::testing::AddGlobalTestEnvironment.
#include <gtest/gtest.h>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Physics/PhysicsManager.h"

class EngineClassesEnvironment : public ::testing::Environment
{
public:
    // `registerHandlers` adds message handlers of the program's own before the table is built;
    // `registerClasses` adds classes the player does not list.
    explicit EngineClassesEnvironment(void (*registerHandlers)() = nullptr, void (*registerClasses)() = nullptr)
        : m_RegisterHandlers(registerHandlers), m_RegisterClasses(registerClasses)
    {
    }

    void SetUp() override
    {
        RegisterGeneratedClassList();
        if (m_RegisterClasses != nullptr) m_RegisterClasses();
        RegisterAllClasses();
        CreateMessageRegistry();
        if (m_RegisterHandlers != nullptr) m_RegisterHandlers();
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        BuildMessageHandlerTable();
        PhysicsManager::CleanupClass();
    }
    void TearDown() override { CleanupAllClasses(); }

private:
    void (*m_RegisterHandlers)();
    void (*m_RegisterClasses)();
};
