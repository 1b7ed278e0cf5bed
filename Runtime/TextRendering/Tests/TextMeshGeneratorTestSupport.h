#pragma once
#include "Runtime/Objects/GameManager.h"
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

    TimeManager* m_Time = nullptr;
};
