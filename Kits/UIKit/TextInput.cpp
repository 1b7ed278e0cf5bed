#include "Kits/UIKit/TextInput.h"

#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/UIApplication.h"

namespace uikit
{
const char* const UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const UIKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
const char* const UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
const char* const UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

namespace
{
constexpr double kDefaultKeyboardHeight = 216;

struct KeyboardState
{
    bool visible = false;
    double height = kDefaultKeyboardHeight;
    CGRect frame;
};
KeyboardState gKeyboard;
int gTransactionDepth = 0;

CGSize ScreenSize()
{
    if (UIWindow* window = UIApplication::sharedApplication().keyWindow())
        return window->bounds().size;
    return UIScreen::mainScreen().bounds.size;
}

void PostFrame(const char* name)
{
    auto info = std::make_shared<NSDictionary>(
        NSDictionary::Entries{{UIKeyboardFrameEndUserInfoKey, std::make_shared<NSRectValue>(gKeyboard.frame)}});
    NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr, info);
}

void ShowKeyboard()
{
    if (gKeyboard.visible)
        return;
    CGSize screen = ScreenSize();
    gKeyboard.visible = true;
    gKeyboard.frame = CGRectMake(0, screen.height - gKeyboard.height, screen.width, gKeyboard.height);
    PostFrame(UIKeyboardDidChangeFrameNotification);
    PostFrame(UIKeyboardDidShowNotification);
}

bool IsEditor(UIView* view)
{
    return dynamic_cast<UITextField*>(view) != nullptr || dynamic_cast<UITextView*>(view) != nullptr;
}

// Nothing edits any more: the keyboard slides out.
void HideKeyboardUnlessEditing()
{
    if (!gKeyboard.visible || IsEditor(UIView::FirstResponder()))
        return;
    CGSize screen = ScreenSize();
    gKeyboard.frame = CGRectMake(0, screen.height, screen.width, gKeyboard.height);
    PostFrame(UIKeyboardWillHideNotification);
    gKeyboard.visible = false;
    PostFrame(UIKeyboardDidChangeFrameNotification);
}
} // namespace

UITextField::~UITextField()
{
    resignFirstResponder();
}

bool UITextField::InsertText(const std::string& typed)
{
    if (delegate != nullptr && !delegate->textFieldShouldChangeCharacters(this, NSRange{text.size(), 0}, typed))
        return false;
    text += typed;
    return true;
}

bool UITextField::PressReturn()
{
    return delegate != nullptr && delegate->textFieldShouldReturn(this);
}

void UITextField::didBecomeFirstResponder()
{
    ShowKeyboard();
}

void UITextField::didResignFirstResponder()
{
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidEndEditingNotification, this);
    HideKeyboardUnlessEditing();
}

UITextView::~UITextView()
{
    resignFirstResponder();
}

bool UITextView::canBecomeFirstResponder()
{
    return delegate == nullptr || delegate->textViewShouldBeginEditing(this);
}

void UITextView::didBecomeFirstResponder()
{
    ShowKeyboard();
}

void UITextView::didResignFirstResponder()
{
    HideKeyboardUnlessEditing();
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::WithCustomView(UIView* view)
{
    auto item = std::make_shared<UIBarButtonItem>();
    item->customView = view;
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::WithSystemItem(SystemItem kind, std::function<void()> action)
{
    auto item = std::make_shared<UIBarButtonItem>();
    item->systemItem = kind;
    item->action = std::move(action);
    return item;
}

const UIBarButtonItem* UIToolbar::ItemOf(UIBarButtonItem::SystemItem kind) const
{
    for (const auto& item : items)
        if (item->systemItem == kind)
            return item.get();
    return nullptr;
}

void CATransaction::begin()
{
    ++gTransactionDepth;
}

void CATransaction::commit()
{
    if (gTransactionDepth > 0)
        --gTransactionDepth;
}

int CATransaction::Depth()
{
    return gTransactionDepth;
}

bool SystemKeyboard::IsVisible()
{
    return gKeyboard.visible;
}

CGRect SystemKeyboard::Frame()
{
    return gKeyboard.frame;
}

void SystemKeyboard::SetHeight(double height)
{
    gKeyboard.height = height;
}

void SystemKeyboard::MoveTo(CGRect frame)
{
    if (!gKeyboard.visible)
        return;
    gKeyboard.frame = frame;
    if (frame.origin.y >= ScreenSize().height)
        gKeyboard.visible = false;
    PostFrame(UIKeyboardDidChangeFrameNotification);
}

bool SystemKeyboard::Type(const std::string& text)
{
    if (!gKeyboard.visible)
        return false;
    UIView* responder = UIView::FirstResponder();
    if (auto* view = dynamic_cast<UITextView*>(responder))
    {
        view->InsertText(text);
        return true;
    }
    auto* field = dynamic_cast<UITextField*>(responder);
    if (field == nullptr)
        return false;
    for (size_t start = 0;;)
    {
        const size_t lineFeed = text.find('\n', start);
        const std::string part = text.substr(start, lineFeed == std::string::npos ? std::string::npos : lineFeed - start);
        if (!part.empty())
            field->InsertText(part);
        if (lineFeed == std::string::npos)
            return true;
        // The return key may end the editing: what follows it has no editor to go to.
        field->PressReturn();
        if (UIView::FirstResponder() != field)
            return true;
        start = lineFeed + 1;
    }
}

void SystemKeyboard::Reset()
{
    gKeyboard = KeyboardState();
    gTransactionDepth = 0;
}
} // namespace uikit
