#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kits/UIKit/Foundation.h"
#include "Kits/UIKit/Views.h"

// Text entry: the single-line field, the multi-line view, toolbars with bar items, and the
// system keyboard that comes up while an editor is first responder. The keyboard is simulated:
// it slides in at the bottom of the key window (or the main screen) and posts the system's
// notifications; tests type, tap items and move the keyboard through the calls below.
namespace uikit
{
extern const char* const UIKeyboardDidShowNotification;
extern const char* const UIKeyboardWillHideNotification;
extern const char* const UIKeyboardDidChangeFrameNotification;
extern const char* const UITextFieldTextDidEndEditingNotification;
// userInfo key: an NSRectValue, the keyboard's final frame in window coordinates.
extern const char* const UIKeyboardFrameEndUserInfoKey;

class NSRectValue : public NSObject
{
public:
    explicit NSRectValue(CGRect rect) : m_Rect(rect) {}
    CGRect CGRectValue() const { return m_Rect; }

private:
    CGRect m_Rect;
};

enum UIKeyboardType
{
    UIKeyboardTypeDefault = 0,
    UIKeyboardTypeASCIICapable = 1,
    UIKeyboardTypeNumbersAndPunctuation = 2,
    UIKeyboardTypeURL = 3,
    UIKeyboardTypeNumberPad = 4,
    UIKeyboardTypePhonePad = 5,
    UIKeyboardTypeNamePhonePad = 6,
    UIKeyboardTypeEmailAddress = 7,
};
enum UITextAutocorrectionType
{
    UITextAutocorrectionTypeDefault = 0,
    UITextAutocorrectionTypeNo = 1,
    UITextAutocorrectionTypeYes = 2,
};
enum UIKeyboardAppearance
{
    UIKeyboardAppearanceDefault = 0,
    UIKeyboardAppearanceAlert = 1,
};
enum UITextAutocapitalizationType
{
    UITextAutocapitalizationTypeNone = 0,
    UITextAutocapitalizationTypeWords = 1,
    UITextAutocapitalizationTypeSentences = 2,
    UITextAutocapitalizationTypeAllCharacters = 3,
};
enum UIReturnKeyType
{
    UIReturnKeyDefault = 0,
    UIReturnKeyDone = 9,
};

struct UITextInputTraits
{
    UIKeyboardType keyboardType = UIKeyboardTypeDefault;
    UITextAutocorrectionType autocorrectionType = UITextAutocorrectionTypeDefault;
    bool secureTextEntry = false;
    UIKeyboardAppearance keyboardAppearance = UIKeyboardAppearanceDefault;
    UITextAutocapitalizationType autocapitalizationType = UITextAutocapitalizationTypeSentences;
    UIReturnKeyType returnKeyType = UIReturnKeyDefault;
};

// Byte offsets into the UTF-8 text.
struct NSRange
{
    size_t location = 0, length = 0;
};

class UITextField;
class UITextFieldDelegate
{
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldChangeCharacters(UITextField*, NSRange, const std::string&) { return true; }
    virtual bool textFieldShouldReturn(UITextField*) { return true; }
};

class UITextField : public UIView, public UITextInputTraits
{
public:
    explicit UITextField(CGRect frame = {}) : UIView(frame) {}
    ~UITextField() override;
    enum BorderStyle
    {
        BorderNone = 0,
        BorderRoundedRect = 3,
    };
    enum ViewMode
    {
        ViewModeNever = 0,
        ViewModeWhileEditing = 1,
    };
    std::string text;
    std::string placeholder;
    UITextFieldDelegate* delegate = nullptr;
    BorderStyle borderStyle = BorderNone;
    double fontSize = 17;
    ViewMode clearButtonMode = ViewModeNever;

    // Typing or pasting at the end of the text; the delegate may refuse it (false).
    bool InsertText(const std::string& typed);
    // The return key; the delegate answers whether it was handled.
    bool PressReturn();

    bool canBecomeFirstResponder() override { return true; }

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
};

class UITextView;
class UITextViewDelegate
{
public:
    virtual ~UITextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(UITextView*) { return true; }
};

class UITextView : public UIView, public UITextInputTraits
{
public:
    explicit UITextView(CGRect frame = {}) : UIView(frame) {}
    ~UITextView() override;
    std::string text;
    UITextViewDelegate* delegate = nullptr;
    double fontSize = 12;
    // Shown above the keyboard while the view edits; not owned.
    UIView* inputAccessoryView = nullptr;

    void InsertText(const std::string& typed) { text += typed; }
    bool canBecomeFirstResponder() override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
};

class UIBarButtonItem : public NSObject
{
public:
    enum SystemItem
    {
        Custom = -1,
        Done = 0,
        Cancel = 1,
    };
    static std::shared_ptr<UIBarButtonItem> WithCustomView(UIView* view);
    static std::shared_ptr<UIBarButtonItem> WithSystemItem(SystemItem item, std::function<void()> action);
    SystemItem systemItem = Custom;
    UIView* customView = nullptr;
    std::function<void()> action;
    // A tap on the item.
    void Tap() const
    {
        if (action)
            action();
    }
};

class UIToolbar : public UIView
{
public:
    explicit UIToolbar(CGRect frame = {}) : UIView(frame) {}
    std::vector<std::shared_ptr<UIBarButtonItem>> items;
    // The first item of the kind; null when there is none.
    const UIBarButtonItem* ItemOf(UIBarButtonItem::SystemItem kind) const;
};

// Wraps changes so they appear at once (immediate here; nesting is counted for tests).
struct CATransaction
{
    static void begin();
    static void commit();
    static int Depth();
};

// The simulated system keyboard.
class SystemKeyboard
{
public:
    static bool IsVisible();
    // Its frame in window coordinates while visible.
    static CGRect Frame();
    static void SetHeight(double height);
    // Moves the visible keyboard (a split or undocked keyboard; off the bottom to dismiss it),
    // posting the frame change.
    static void MoveTo(CGRect frame);
    // Typing on the visible keyboard into the editor that is first responder: a single-line
    // field takes the text up to each line feed and then its return key, a multi-line view takes
    // the line feeds as text. False, typing nothing, without a visible keyboard or an editor.
    static bool Type(const std::string& text);
    // Back to hidden with the default height (tests); posts nothing.
    static void Reset();
};
} // namespace uikit
