#pragma once
// The base of the game's form requests to its web service: Send posts the account's user id, then
// the fields the request kind adds, to an address, one request at a time per component. A request
// counts as pending for 5 s of fixed time at most (IsBusy lets a later send through after that);
// a late answer of an expired request is still handed to OnResponse but leaves the newer
// request's pending state alone. An empty address sends nothing.
#include <string>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Data/WebAccount.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/WWW.h"
#include "Managed/TovraEngine/WebForm.h"

namespace Game
{
class WebRequestRunner : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr float kPendingLimit = 5.0f;

    bool Busy;
    // Fixed-step time of the pending send; 0 when idle.
    float StartTime;
    // Counts the sends, so a routine knows whether it still carries the latest one.
    int32_t sendNumber;

    void Send(qorvax::String* address);
    bool IsBusy();

    virtual void AddFields(TovraEngine::WebForm*& form) { (void)form; }
    virtual void OnResponse(qorvax::Object* response) { (void)response; }

    // The send routine's second step.
    void TakeAnswer(TovraEngine::WWW* request, int32_t number);

    QORVAX_CLASS(WebRequestRunner, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "WebRequestRunner")
    {
        c.Field("Busy", &WebRequestRunner::Busy);
        c.Field("StartTime", &WebRequestRunner::StartTime);
        c.Field("sendNumber", &WebRequestRunner::sendNumber, qorvax::kFieldPrivate);
        c.Method("Send", &WebRequestRunner::Send);
        c.Method("IsBusy", &WebRequestRunner::IsBusy);
        c.VirtualMethod("AddFields", &WebRequestRunner::AddFields);
        c.VirtualMethod("OnResponse", &WebRequestRunner::OnResponse);
    }
};

class SendRoutine : public WebRoutine
{
public:
    WebRequestRunner* owner;
    int32_t number;

    void Finished() override { owner->TakeAnswer(request, number); }

    QORVAX_CLASS(SendRoutine, WebRoutine, "Game.dll", "Game", "SendRoutine")
    {
        c.Field("owner", &SendRoutine::owner);
        c.Field("number", &SendRoutine::number);
        c.VirtualMethod("Finished", &SendRoutine::Finished);
    }
};

// Posts eight values, each under its own key.
class EightValueRequest : public WebRequestRunner
{
public:
    int32_t Value1, Value2, Value3, Value4, Value5, Value6, Value7, Value8;

    void Send(int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5, int32_t v6, int32_t v7, int32_t v8);
    void AddFields(TovraEngine::WebForm*& form) override;
    void OnResponse(qorvax::Object*) override {}

    QORVAX_CLASS(EightValueRequest, WebRequestRunner, "Game.dll", "Game", "EightValueRequest")
    {
        c.Field("Value1", &EightValueRequest::Value1);
        c.Field("Value2", &EightValueRequest::Value2);
        c.Field("Value3", &EightValueRequest::Value3);
        c.Field("Value4", &EightValueRequest::Value4);
        c.Field("Value5", &EightValueRequest::Value5);
        c.Field("Value6", &EightValueRequest::Value6);
        c.Field("Value7", &EightValueRequest::Value7);
        c.Field("Value8", &EightValueRequest::Value8);
        c.Method("Send", &EightValueRequest::Send);
        c.VirtualMethod("AddFields", &EightValueRequest::AddFields);
        c.VirtualMethod("OnResponse", &EightValueRequest::OnResponse);
    }
};

// Keeps six values and posts four of them, with the fixed text second.
class FourValueRequest : public WebRequestRunner
{
public:
    int32_t Value1, Value2, Value3, Value4, Value5, Value6;

    void Send(int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5, int32_t v6);
    void AddFields(TovraEngine::WebForm*& form) override;
    void OnResponse(qorvax::Object*) override {}

    QORVAX_CLASS(FourValueRequest, WebRequestRunner, "Game.dll", "Game", "FourValueRequest")
    {
        c.Field("Value1", &FourValueRequest::Value1);
        c.Field("Value2", &FourValueRequest::Value2);
        c.Field("Value3", &FourValueRequest::Value3);
        c.Field("Value4", &FourValueRequest::Value4);
        c.Field("Value5", &FourValueRequest::Value5);
        c.Field("Value6", &FourValueRequest::Value6);
        c.Method("Send", &FourValueRequest::Send);
        c.VirtualMethod("AddFields", &FourValueRequest::AddFields);
        c.VirtualMethod("OnResponse", &FourValueRequest::OnResponse);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::WebRequestRunner);
QORVAX_DESCRIBED_IN_SOURCE(Game::SendRoutine);
QORVAX_DESCRIBED_IN_SOURCE(Game::EightValueRequest);
QORVAX_DESCRIBED_IN_SOURCE(Game::FourValueRequest);
