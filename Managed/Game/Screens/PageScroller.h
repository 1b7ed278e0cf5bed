#pragma once
// A row of 3D pages along x, one in front (brought forward to frontDepth), slid a page width at a
// time over slideDuration seconds by buttons or the arrow keys; requests during a slide are
// ignored. The front page's index can be stored in the preference store and is laid out again at
// start. The plain variant keeps its own key; the other also spins its front page.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
class PageScrollerPlain : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr int32_t kRightArrow = 275;
    static constexpr int32_t kLeftArrow = 276;

    TovraEngine::GameObject* pageRoot;
    float rootDepth;
    qorvax::Array<TovraEngine::GameObject*>* pages;
    float slideDuration;
    float pageWidth;
    float frontDepth;
    bool canGoNext;
    bool canGoPrevious;
    TovraEngine::Vector3 stepLeft;
    TovraEngine::Vector3 stepRight;
    TovraEngine::Vector3 frontOffset;
    bool moving;
    TovraEngine::GameObject* currentPage;
    float leftLimit;
    float rightLimit;
    int32_t savedIndex;
    qorvax::String* prefKey;
    int32_t currentIndex;
    bool keysEnabled;
    // Set at start when the pages or the sizes cannot be used: the scroller then does nothing.
    bool refused;

    void ctor();
    void Start();
    void Update();
    void ShowPrevious();
    void ShowNext();
    // The front page's index becomes the chosen one, stored under prefKey (the store not flushed).
    void SaveChoice();
    // Lays the pages out again from the chosen index; the page that lands within half a page of
    // x = 0 comes to the front.
    void Arrange();
    // The index error outside the list.
    TovraEngine::GameObject* GetPage(int32_t index);
    TovraEngine::GameObject* get_CurrentPage() { return currentPage; }
    int32_t get_CurrentIndex() { return currentIndex; }
    // A slide's target x lies within half a page of the centre.
    bool IsCentre(float x) const;
    // Called by each page's slide when it ends.
    void SlideEnded() { moving = false; }

    template <class Self, class Builder> static void DescribeMembers(Builder& c)
    {
        using TovraEngine::GameObject;
        c.Field("pageRoot", &Self::pageRoot);
        c.Field("rootDepth", &Self::rootDepth);
        c.Field("pages", &Self::pages);
        c.Field("slideDuration", &Self::slideDuration);
        c.Field("pageWidth", &Self::pageWidth);
        c.Field("frontDepth", &Self::frontDepth);
        c.Field("canGoNext", &Self::canGoNext);
        c.Field("canGoPrevious", &Self::canGoPrevious);
        c.Field("stepLeft", &Self::stepLeft);
        c.Field("stepRight", &Self::stepRight);
        c.Field("frontOffset", &Self::frontOffset);
        c.Field("moving", &Self::moving);
        c.Field("currentPage", &Self::currentPage);
        c.Field("leftLimit", &Self::leftLimit);
        c.Field("rightLimit", &Self::rightLimit);
        c.Field("savedIndex", &Self::savedIndex);
        c.Field("prefKey", &Self::prefKey);
        c.Field("currentIndex", &Self::currentIndex);
        c.Field("keysEnabled", &Self::keysEnabled);
        c.Field("refused", &Self::refused, qorvax::kFieldPrivate);
    }
    QORVAX_CLASS(PageScrollerPlain, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "PageScrollerPlain")
    {
        DescribeMembers<PageScrollerPlain>(c);
        c.Constructor(&PageScrollerPlain::ctor);
        c.Method("Start", &PageScrollerPlain::Start);
        c.Method("Update", &PageScrollerPlain::Update);
        c.Method("ShowPrevious", &PageScrollerPlain::ShowPrevious);
        c.Method("ShowNext", &PageScrollerPlain::ShowNext);
        c.Method("SaveChoice", &PageScrollerPlain::SaveChoice);
        c.Method("Arrange", &PageScrollerPlain::Arrange);
        c.Method("GetPage", &PageScrollerPlain::GetPage);
        c.Property("CurrentPage", &PageScrollerPlain::get_CurrentPage);
        c.Property("CurrentIndex", &PageScrollerPlain::get_CurrentIndex);
    }

protected:
    // Between the arrow keys and the index refresh of a frame.
    virtual void Spin() {}

private:
    // False, logged, for a page list that is missing or empty or a size that is not finite.
    bool Usable();
    void StartSlides(TovraEngine::Vector3 step);
    int32_t IndexOfCurrent();
};

class PageScroller : public PageScrollerPlain
{
public:
    float spinSpeed;

    void ctor();

    QORVAX_CLASS(PageScroller, PageScrollerPlain, "Game.dll", "Game", "PageScroller")
    {
        c.Field("spinSpeed", &PageScroller::spinSpeed);
        c.Constructor(&PageScroller::ctor);
    }

protected:
    void Spin() override;
};

// One page's slide by a step: eased linearly over the scroller's slideDuration of frame time.
class PageSlide : public qorvax::Iterator
{
public:
    PageScrollerPlain* scroller;
    TovraEngine::GameObject* page;
    TovraEngine::Vector3 step;
    TovraEngine::Vector3 start;
    TovraEngine::Vector3 target;
    float t;

    void ctor(PageScrollerPlain* owner, TovraEngine::GameObject* slid, TovraEngine::Vector3 by);
    bool MoveNext() override;

    QORVAX_CLASS(PageSlide, qorvax::Iterator, "Game.dll", "Game", "PageSlide")
    {
        c.Field("scroller", &PageSlide::scroller, qorvax::kFieldPrivate);
        c.Field("page", &PageSlide::page, qorvax::kFieldPrivate);
        c.Field("step", &PageSlide::step, qorvax::kFieldPrivate);
        c.Field("start", &PageSlide::start, qorvax::kFieldPrivate);
        c.Field("target", &PageSlide::target, qorvax::kFieldPrivate);
        c.Field("t", &PageSlide::t, qorvax::kFieldPrivate);
        c.Constructor(&PageSlide::ctor);
        c.VirtualMethod("MoveNext", &PageSlide::MoveNext);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::PageScrollerPlain);
QORVAX_DESCRIBED_IN_SOURCE(Game::PageScroller);
QORVAX_DESCRIBED_IN_SOURCE(Game::PageSlide);
