#pragma once
#include <vector>

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/TextRendering/Tests/TextLayoutTestSupport.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

using TextRenderingPrivate::TextMeshGenerator;
using TextRenderingPrivate::TextMeshSettings;

// The synthetic font of TextLayoutTest, a time manager whose frames the test advances, and an
// empty generator cache before and after.
class TextMeshGeneratorTest : public TextLayoutTest
{
protected:
    void SetUp() override
    {
        TextLayoutTest::SetUp();
        m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
        SetGlobalManagerSlot(kTimeManager, m_Time);
        TextRenderingPrivate::FlushTextMeshGenerators();
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
        {
            while (gameObject->GetComponentCount() > 0)
            {
                Tovra::Component& component = gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1);
                gameObject->GetComponentContainerInternal().pop_back();
                Object::DeleteObjectNow(&component);
            }
            Object::DeleteObjectNow(gameObject);
        }
        TextRenderingPrivate::FlushTextMeshGenerators();
        SetGlobalManagerSlot(kTimeManager, nullptr);
        DeleteObjectWithLabel(m_Time, kMemBaseObject);
        TextLayoutTest::TearDown();
    }

    TextMeshSettings Text(const char* text) const
    {
        TextMeshSettings settings;
        settings.text = UTF16String(text);
        settings.font = m_Font;
        return settings;
    }
    void AdvanceTo(int frame)
    {
        while (m_Time->GetFrameCount() < frame)
            m_Time->Update();
    }

    // A game object destroyed with the test, components last added first.
    GameObject* NewGameObject()
    {
        auto* gameObject =
            static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_GameObjects.push_back(gameObject);
        return gameObject;
    }

    TimeManager* m_Time = nullptr;
    std::vector<GameObject*> m_GameObjects;
};
