#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/TextInput.h"
#include "Kits/UIKit/UIApplication.h"

using namespace uikit;

namespace
{
struct SeenTouchEvent
{
    std::vector<UITouch> touches;
    std::vector<UITouch> all;
};
std::vector<SeenTouchEvent>* gSeenTouchEvents = nullptr;

class AllTouchesView : public UIView
{
public:
    using UIView::UIView;
    void touchesBegan(const std::vector<UITouch>& t) override { Record(t); }
    void touchesMoved(const std::vector<UITouch>& t) override { Record(t); }
    void touchesEnded(const std::vector<UITouch>& t) override { Record(t); }

private:
    static void Record(const std::vector<UITouch>& t)
    {
        gSeenTouchEvents->push_back({t, UIApplication::sharedApplication().allTouches()});
    }
};

class AllTouchesController : public UIViewController
{
public:
    void loadView() override { setView(std::make_unique<AllTouchesView>()); }
};

class KitTouchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UIApplication::sharedApplication().Reset();
        SystemKeyboard::Reset();
        gSeenTouchEvents = &m_Seen;
        m_Window.setRootViewController(&m_Root);
        m_Window.makeKeyAndVisible();
        SetSystemLogSink([](const std::string&) {});
    }
    void TearDown() override
    {
        SetSystemLogSink(nullptr);
        m_Window.setRootViewController(nullptr);
        UIApplication::sharedApplication().Reset();
        SystemKeyboard::Reset();
        gSeenTouchEvents = nullptr;
    }
    std::vector<SeenTouchEvent> m_Seen;
    UIWindow m_Window{CGRectMake(0, 0, 320, 480)};
    AllTouchesController m_Root;
};
} // namespace

TEST_F(KitTouchTest, FingersKeepTheirIdentityAndTheEventListsEveryFingerDown)
{
    UIApplication& app = UIApplication::sharedApplication();
    for (const char* line : {"touch began 10 20 1", "touch began 30 40 2", "touch moved 15 25 1", "touch ended 30 40 2",
                             "touch ended 15 25"})
        EXPECT_TRUE(app.SendScriptedEvent(line)) << line;
    EXPECT_FALSE(app.SendScriptedEvent("touch began 1 1 0"));
    EXPECT_FALSE(app.SendScriptedEvent("touch began 1 1 x"));
    ASSERT_EQ(m_Seen.size(), 5u);
    EXPECT_EQ(m_Seen[1].touches[0].identity, 2u);
    EXPECT_EQ(m_Seen[1].all.size(), 2u);
    // The moved finger remembers where it was.
    EXPECT_DOUBLE_EQ(m_Seen[2].touches[0].previousLocation.x, 10);
    EXPECT_EQ(m_Seen[2].touches[0].view, m_Root.view());
    // An ending finger is still in its own event's list, and gone from the next.
    EXPECT_EQ(m_Seen[3].all.size(), 2u);
    ASSERT_EQ(m_Seen[4].all.size(), 1u);
    EXPECT_EQ(m_Seen[4].all[0].identity, 1u);
    EXPECT_TRUE(app.allTouches().empty());
}

TEST_F(KitTouchTest, LocationsConvertBetweenNestedViews)
{
    UIView outer(CGRectMake(10, 20, 200, 200));
    UIView inner(CGRectMake(5, 6, 50, 50));
    m_Root.view()->addSubview(&outer);
    outer.addSubview(&inner);
    UITouch touch;
    touch.view = &inner;
    touch.location = {1, 2};
    const CGPoint inRoot = touch.locationInView(m_Root.view());
    EXPECT_DOUBLE_EQ(inRoot.x, 16);
    EXPECT_DOUBLE_EQ(inRoot.y, 28);
    const CGPoint inOuter = touch.locationInView(&outer);
    EXPECT_DOUBLE_EQ(inOuter.x, 6);
    EXPECT_DOUBLE_EQ(inOuter.y, 8);
    EXPECT_DOUBLE_EQ(inner.convertRectFromWindow(CGRectMake(100, 100, 4, 4)).origin.x, 85);
}

TEST_F(KitTouchTest, TheSystemKeyboardFollowsTheEditorsAndPostsItsNotifications)
{
    std::vector<std::string> posted;
    std::vector<ObserverToken> tokens;
    for (const char* name : {UIKeyboardDidShowNotification, UIKeyboardWillHideNotification,
                             UIKeyboardDidChangeFrameNotification, UITextFieldTextDidEndEditingNotification})
        tokens.push_back(NSNotificationCenter::defaultCenter().addObserver(name, [&posted](const NSNotification& n) {
            std::string entry = n.name;
            if (n.userInfo)
                if (const NSRectValue* frame = As<NSRectValue>(n.userInfo->objectForKey(UIKeyboardFrameEndUserInfoKey)))
                    entry += " " + std::to_string(int(frame->CGRectValue().origin.y));
            posted.push_back(entry);
        }));
    UITextField field;
    UITextView view;
    UIView plain;
    EXPECT_FALSE(plain.becomeFirstResponder());
    EXPECT_TRUE(field.becomeFirstResponder());
    EXPECT_TRUE(SystemKeyboard::IsVisible());
    // Moving to another editor keeps the keyboard up.
    EXPECT_TRUE(view.becomeFirstResponder());
    EXPECT_TRUE(view.resignFirstResponder());
    EXPECT_FALSE(SystemKeyboard::IsVisible());
    for (ObserverToken token : tokens)
        NSNotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(posted, (std::vector<std::string>{
                          "UIKeyboardDidChangeFrameNotification 264", "UIKeyboardDidShowNotification 264",
                          "UITextFieldTextDidEndEditingNotification", "UIKeyboardWillHideNotification 480",
                          "UIKeyboardDidChangeFrameNotification 480"}));
}

namespace
{
class MaskedController : public UIViewController
{
public:
    uint32_t supportedInterfaceOrientations() override { return mask; }
    uint32_t mask = 1u << UIInterfaceOrientationPortrait;
};
} // namespace

// The device turns to a side the interface does not allow; once the controller allows it, asking
// for a re-evaluation turns the interface there, and the window's sides swap.
TEST(KitRotationTest, AttemptRotationFollowsTheDeviceOnceTheControllerAllowsIt)
{
    UIApplication& application = UIApplication::sharedApplication();
    application.Reset();
    UIWindow window(CGRectMake(0, 0, 320, 480));
    MaskedController root;
    window.setRootViewController(&root);
    window.makeKeyAndVisible();

    UIViewController::attemptRotationToDeviceOrientation();
    EXPECT_EQ(application.statusBarOrientation(), UIInterfaceOrientationPortrait)
        << "the device never turned";
    application.Rotate(UIInterfaceOrientationLandscapeRight);
    EXPECT_EQ(application.statusBarOrientation(), UIInterfaceOrientationPortrait);
    EXPECT_EQ(window.frame.size.width, 320);

    root.mask |= 1u << UIInterfaceOrientationLandscapeRight;
    UIViewController::attemptRotationToDeviceOrientation();
    EXPECT_EQ(application.statusBarOrientation(), UIInterfaceOrientationLandscapeRight);
    EXPECT_EQ(window.frame.size.width, 480);

    window.setRootViewController(nullptr);
    application.Reset();
}
