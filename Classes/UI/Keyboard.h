#pragma once
#include <memory>
#include <string>

#include "Kits/UIKit/NSNotificationCenter.h"
#include "Kits/UIKit/TextInput.h"

// The on-screen keyboard scripts open: one controller owns a single-line field on a toolbar and a
// multi-line view with its own toolbar, shows one of them above the system keyboard, follows the
// keyboard's notifications and answers the engine's questions. Main thread.

struct KeyboardParams
{
    const char* text = nullptr;
    const char* placeholder = nullptr;
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

class KeyboardDelegate : public uikit::UITextFieldDelegate, public uikit::UITextViewDelegate
{
public:
    // Asserts when the instance already exists.
    static void Initialize();
    // Made on first use.
    static KeyboardDelegate* Instance();
    // Null until made.
    static KeyboardDelegate* ExistingInstance();
    static void StartReorientation();
    static void FinishReorientation();
    // Drops the instance (tests).
    static void DestroyInstance();

    KeyboardDelegate();
    ~KeyboardDelegate() override;
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    bool active() const { return _active; }
    bool done() const { return _done; }
    bool canceled() const { return _canceled; }
    bool inputHidden() const { return _inputHidden; }
    bool multiline() const { return _multiline; }
    std::string getText() const;
    void setText(const std::string& text);
    uikit::CGRect queryArea() const;

    void setKeyboardParams(const KeyboardParams& params);
    void show();
    void hide();
    void showUI();
    void hideUI();
    void systemHideKeyboard();
    void updateInputHidden();
    void positionInput(uikit::CGRect keyboard, double x, double y);
    void shouldHideInput(bool hide);

    bool textFieldShouldChangeCharacters(uikit::UITextField*, uikit::NSRange, const std::string& replacement) override;
    bool textFieldShouldReturn(uikit::UITextField*) override;
    bool textViewShouldBeginEditing(uikit::UITextView*) override;
    void textInputDone();
    void textInputCancel();

    void keyboardDidShow(const uikit::NSNotification& notification);
    void keyboardWillHide(const uikit::NSNotification& notification);
    void keyboardDidChangeFrame(const uikit::NSNotification& notification);

    uikit::UITextView& TextView() { return *textView; }
    uikit::UITextField& TextField() { return *textField; }
    uikit::UIToolbar& ViewToolbar() { return *viewToolbar; }
    uikit::UIToolbar& FieldToolbar() { return *fieldToolbar; }
    uikit::UIView* EditView() const { return editView; }
    uikit::UIView* InputView() const { return inputView; }

private:
    void setTextInputTraits(uikit::UITextInputTraits& traits, const KeyboardParams& params,
                            uikit::UITextAutocapitalizationType capitalization);
    std::unique_ptr<uikit::UIToolbar> createToolbarWithView(uikit::UIView* view);
    void setTextWorkaround(uikit::UIView* editor, const std::string& text);
    // The keyboard's end frame converted into the main view.
    bool KeyboardFrameInMainView(const uikit::NSNotification& notification, uikit::CGRect& frame) const;

    std::unique_ptr<uikit::UITextView> textView;
    std::unique_ptr<uikit::UIToolbar> viewToolbar;
    std::unique_ptr<uikit::UITextField> textField;
    std::unique_ptr<uikit::UIToolbar> fieldToolbar;
    uikit::UIView* inputView = nullptr;
    uikit::UIView* editView = nullptr;
    uikit::CGRect _area;
    std::string initialText;
    int keyboardType = 0;
    bool _multiline = false;
    bool _inputHidden = false;
    bool _active = false;
    bool _done = false;
    bool _canceled = false;
    bool _rotating = false;
    uikit::ObserverToken observers[4] = {};
};

// True when the text holds a character the single-line field refuses (emoji and pictographs).
bool ContainsEmojiSequence(const std::string& utf8);

// What the keyboard needs of the application controller; it installs its own, else the key
// window's root view and the device's density are used.
extern uikit::UIView* (*KeyboardMainView)();
extern float (*KeyboardScreenDensity)();

void OpenOnScreenKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                          const char* text, const char* placeholder);
void ShowOnScreenKeyboard();
void HideOnScreenKeyboard();
void SetOnScreenKeyboardText(const char* text);
std::string GetOnScreenKeyboardText();
bool IsOnScreenKeyboardActive();
bool IsOnScreenKeyboardDone();
bool WasOnScreenKeyboardCanceled();
void SetOnScreenKeyboardInputHidden(bool hidden);
struct OnScreenKeyboardShell;
// Fills the engine's keyboard calls with this controller's functions (start-up does it once).
void InstallOnScreenKeyboard(OnScreenKeyboardShell& shell);
// One "keyboard" line of the application's event files, its text after "keyboard": "type TEXT"
// types TEXT on the system keyboard ("\n" a line feed, "\\" a backslash), "done" and "cancel" tap
// the items of the toolbar shown with it. False (logged) when no keyboard of the controller is up
// or the line is malformed. Installed as the "keyboard" kind at start-up.
bool SendScriptedKeyboardEvent(const std::string& arguments);
// The hide-input request back to off (tests).
void ResetOnScreenKeyboardRequests();
