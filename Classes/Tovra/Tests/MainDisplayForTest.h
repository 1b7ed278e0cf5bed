#pragma once
#include "Classes/Tovra/DisplayManager.h"
#include "Classes/UI/TovraView.h"
#include "Kits/EAGL/EAGLContext.h"
#include "Kits/UIKit/Views.h"
#include "Platform/iOS/ShellGLES.h"

// The main display on a small window of its own, rendering started and its context current, for
// what draws through the main display's context (the video texture cache). Needs the shell's
// rendering started; destroys the display manager when it goes.
class MainDisplayForTest
{
public:
    MainDisplayForTest() : m_Window(uikit::CGRectMake(0, 0, 64, 48)), m_View(uikit::CGRectMake(0, 0, 64, 48))
    {
        DisplayManager::Initialize();
        DisplayManager::Instance().mainDisplay()->createWithWindow(&m_Window, &m_View);
        DisplayManager::Instance().mainDisplay()->initRendering();
        m_Current = GetMainGLContext() != nullptr && eagl::EAGLContext::setCurrentContext(GetMainGLContext());
    }
    ~MainDisplayForTest() { DisplayManager::Destroy(); }
    MainDisplayForTest(const MainDisplayForTest&) = delete;
    MainDisplayForTest& operator=(const MainDisplayForTest&) = delete;

    // The main display's context exists and is current.
    bool Current() const { return m_Current; }

private:
    uikit::UIWindow m_Window;
    TovraView m_View;
    bool m_Current = false;
};
