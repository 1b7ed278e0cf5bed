#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Rendering/Lights/Light.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Transform/Transform.h"

// Classes, messages and manager slots for the light tests, once per program.
class LightsTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RunInitCallbacks();
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        BuildMessageHandlerTable();
    }
    void TearDown() override
    {
        CleanupAllClasses();
        RunCleanupCallbacks();
    }
};

// Game objects with a transform and a light; all of them destroyed after the test.
class LightSceneFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyLightObject(gameObject);
        m_GameObjects.clear();
        SetLinearColorSpace(false);
    }

    static void DestroyLightObject(GameObject* gameObject)
    {
        while (gameObject->GetComponentCount() > 0)
        {
            Component* component = &gameObject->GetComponentAtIndex(0);
            if (Behaviour* behaviour = dynamic_cast<Behaviour*>(component)) behaviour->SetEnabled(false);
            gameObject->GetComponentContainerInternal().erase(
                gameObject->GetComponentContainerInternal().begin());
            component->CleanupBeforeDestroy();
            Object::DeleteObjectNow(component);
        }
        Object::DeleteObjectNow(gameObject);
    }

    Light* MakeLight(int type, const Vector3f& position = Vector3f(0, 0, 0),
                     const Quaternionf& rotation = Quaternionf(), bool active = true)
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
        Transform* transform = static_cast<Transform*>(
            Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(transform);
        Light* light =
            static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        light->Reset();
        light->GetWritableLightData().m_Type = type;
        gameObject->AddComponentInternal(light);
        transform->SetPositionAndRotation(position, rotation);
        m_GameObjects.push_back(gameObject);
        if (active) gameObject->Activate();
        light->AwakeAfterLoad(0);
        return light;
    }

    static Transform& TransformOfLight(Light& light)
    {
        return *static_cast<Transform*>(light.GetGameObjectPtr()->QueryTransform());
    }

    // The project's colour space: linear needs player settings and a device that reads sRGB.
    void SetLinearColorSpace(bool linear)
    {
        if (linear)
        {
            if (m_PlayerSettings == nullptr)
                m_PlayerSettings = static_cast<PlayerSettings*>(
                    Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            m_PlayerSettings->m_ActiveColorSpace = 1;
            SetSRGBSupportQuery([] { return true; });
            SetGlobalManagerSlot(kPlayerSettings, m_PlayerSettings);
        }
        else if (m_PlayerSettings != nullptr)
        {
            SetGlobalManagerSlot(kPlayerSettings, nullptr);
            SetSRGBSupportQuery(nullptr);
            Object::DeleteObjectNow(m_PlayerSettings);
            m_PlayerSettings = nullptr;
        }
    }

    std::vector<GameObject*> m_GameObjects;
    PlayerSettings* m_PlayerSettings = nullptr;
};
