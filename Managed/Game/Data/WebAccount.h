#pragma once
// The game's account with its own web service: Login posts two texts (the first under two keys)
// to the login address of the settings asset and keeps the user id the answer gives; the request
// runners post that id with their values. An empty address sends nothing. The component that woke
// last is the account.
//
// Answers are outside data: one that does not parse, is no object or has no usable user id is
// logged and ignored (the id stays as it was).
#include <string>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/Game/Data/ValueReader.h"
#include "Managed/TovraEngine/WWW.h"

namespace Game
{
// What the game reads of its service's answers, apart from the requests that carry them.
class WebAnswer : public qorvax::Object
{
public:
    // The parsed answer (none, a map, a list or a value); none, with the reason, for a text the
    // parser fails on.
    static qorvax::Object* Parse(qorvax::String* text, std::string& problem);
    // The user id of a login answer: the text form of the entry under the user-id key (a number's
    // decimal text, a text as it stands); none, with the reason, for anything else.
    static qorvax::String* UserIdOf(qorvax::String* text, std::string& problem);
    // The entry's text form: a text as it stands, a number's invariant decimal text, a boolean's
    // word; none for another value.
    static qorvax::String* TextOf(qorvax::Object* value);

    QORVAX_CLASS(WebAnswer, qorvax::Object, "Game.dll", "Game", "WebAnswer")
    {
        c.Sealed();
        c.Method("TextOf", &WebAnswer::TextOf);
    }
};

class WebAccount : public SceneSingleton<WebAccount>
{
public:
    qorvax::String* Uid;
    bool LoginBusy;

    static WebAccount* get_Instance() { return get_StoredInstance(); }
    // The login address, read from the settings asset the first time it is asked for.
    static qorvax::String* get_Url();
    qorvax::String* get_Uid() { return Uid; }

    // Unless a login is pending.
    void Login(qorvax::String* first, qorvax::String* second);
    // The answer's integer under the key (0 without one); its text must be a decimal 32-bit
    // integer (FormatException otherwise). GetBool: that integer is not 0.
    static int32_t GetInt(StoredValueMap* answer, qorvax::String* key);
    static bool GetBool(StoredValueMap* answer, qorvax::String* key);

    // The login routine's second step: the id of the answer, or the logged reason there is none.
    void TakeLoginAnswer(TovraEngine::WWW* request);

    QORVAX_CLASS(WebAccount, SceneSingleton<WebAccount>, "Game.dll", "Game", "WebAccount")
    {
        c.StaticField("url", &s_Url, qorvax::kFieldPrivate);
        c.Field("Uid", &WebAccount::Uid);
        c.Field("LoginBusy", &WebAccount::LoginBusy);
        c.Property("Instance", &WebAccount::get_Instance);
        c.Property("Url", &WebAccount::get_Url);
        c.Method("Login", &WebAccount::Login);
        c.Method("GetInt", &WebAccount::GetInt);
        c.Method("GetBool", &WebAccount::GetBool);
    }

private:
    static inline qorvax::String* s_Url = nullptr;
};

// Yields its request, then hands it back to its owner once it is done.
class WebRoutine : public qorvax::Iterator
{
public:
    TovraEngine::WWW* request;

    bool MoveNext() override;
    virtual void Finished() {}

    QORVAX_CLASS(WebRoutine, qorvax::Iterator, "Game.dll", "Game", "WebRoutine")
    {
        c.Abstract();
        c.Field("request", &WebRoutine::request);
        c.VirtualMethod("MoveNext", &WebRoutine::MoveNext);
        c.VirtualMethod("Finished", &WebRoutine::Finished);
    }
};

class LoginRoutine : public WebRoutine
{
public:
    WebAccount* owner;

    void Finished() override { owner->TakeLoginAnswer(request); }

    QORVAX_CLASS(LoginRoutine, WebRoutine, "Game.dll", "Game", "LoginRoutine")
    {
        c.Field("owner", &LoginRoutine::owner);
        c.VirtualMethod("Finished", &LoginRoutine::Finished);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::WebAnswer);
QORVAX_DESCRIBED_IN_SOURCE(Game::WebAccount);
QORVAX_DESCRIBED_IN_SOURCE(Game::WebRoutine);
QORVAX_DESCRIBED_IN_SOURCE(Game::LoginRoutine);
