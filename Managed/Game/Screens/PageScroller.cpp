#include "Managed/Game/Screens/PageScroller.h"

#include <cmath>

#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Input.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Managed/TovraEngine/Time.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
bool Present(te::GameObject* gameObject)
{
    return !te::Object::op_Equality(gameObject, nullptr);
}
} // namespace

void PageScrollerPlain::ctor()
{
    slideDuration = 2.0f;
    pageWidth = 4.0f;
    frontDepth = -4.0f;
    canGoNext = true;
    canGoPrevious = true;
    prefKey = qorvax::StringNew(Literals::kPrefPlainFrontPage);
    keysEnabled = true;
}

void PageScroller::ctor()
{
    PageScrollerPlain::ctor();
    spinSpeed = 50.0f;
    prefKey = qorvax::StringNew(Literals::kPrefFrontPage);
}

bool PageScrollerPlain::Usable()
{
    if (pages == nullptr || pages->Length() == 0)
    {
        te::Debug::LogError(qorvax::StringNew("PageScroller: no pages to show; the scroller does nothing"));
        return false;
    }
    if (!std::isfinite(pageWidth) || pageWidth <= 0.0f || !std::isfinite(frontDepth) || !std::isfinite(rootDepth) ||
        !std::isfinite(slideDuration))
    {
        te::Debug::LogError(qorvax::StringNew(
            "PageScroller: the page width must be a positive number and the depths and the slide's duration finite; "
            "the scroller does nothing"));
        return false;
    }
    return true;
}

void PageScrollerPlain::Start()
{
    refused = !Usable();
    if (refused)
        return;
    stepLeft = {-pageWidth, 0.0f, 0.0f};
    stepRight = {pageWidth, 0.0f, 0.0f};
    frontOffset = {0.0f, 0.0f, frontDepth};
    if (Present(pageRoot))
        pageRoot->get_transform()->set_position({0.0f, 0.0f, rootDepth});
    const int32_t count = pages->Length();
    leftLimit = -pageWidth * float(count);
    rightLimit = pageWidth * float(count);
    const int32_t stored = te::PlayerPrefs::GetInt(prefKey, savedIndex);
    if (stored < 0 || stored >= count)
    {
        te::Debug::LogError(qorvax::StringNew("PageScroller: the stored page " + std::to_string(stored) +
                                              " is not one of the " + std::to_string(count) +
                                              " pages; the first page comes to the front"));
        savedIndex = 0;
    }
    else
        savedIndex = stored;
    Arrange();
}

void PageScrollerPlain::Arrange()
{
    if (refused || pages == nullptr)
        return;
    const int32_t count = pages->Length();
    const float firstX = savedIndex == 0       ? 0.0f
                         : savedIndex == count ? leftLimit
                                               : leftLimit + pageWidth * float(count - savedIndex);
    currentPage = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        te::GameObject* page = (*pages)[i];
        if (!Present(page))
            continue;
        const float x = firstX + float(i) * pageWidth;
        te::Transform* transform = page->get_transform();
        transform->set_position({x, 0.0f, 0.0f});
        if (currentPage == nullptr && IsCentre(x))
        {
            currentPage = page;
            transform->set_position({x, 0.0f, frontDepth});
        }
    }
    currentIndex = IndexOfCurrent();
}

bool PageScrollerPlain::IsCentre(float x) const
{
    return std::fabs(x) < pageWidth * 0.5f;
}

int32_t PageScrollerPlain::IndexOfCurrent()
{
    if (pages == nullptr || currentPage == nullptr)
        return -1;
    for (int32_t i = 0; i < pages->Length(); ++i)
        if ((*pages)[i] == currentPage)
            return i;
    return -1;
}

void PageScrollerPlain::Update()
{
    if (refused || pages == nullptr)
        return;
    const int32_t last = pages->Length() - 1;
    if (te::GameObject* first = (*pages)[0]; Present(first))
    {
        const float x = first->get_transform()->get_position().x;
        if (x > leftLimit && currentIndex != last)
            canGoNext = true;
        if (x == leftLimit)
            canGoNext = false;
    }
    if (te::GameObject* end = (*pages)[last]; Present(end))
    {
        const float x = end->get_transform()->get_position().x;
        if (x < rightLimit && currentIndex != 0)
            canGoPrevious = true;
        if (x == rightLimit)
            canGoPrevious = false;
    }
    if (keysEnabled)
    {
        if (te::Input::GetKeyDown(kLeftArrow) && canGoPrevious && !moving)
            ShowPrevious();
        if (te::Input::GetKeyDown(kRightArrow) && canGoNext && !moving)
            ShowNext();
    }
    Spin();
    currentIndex = IndexOfCurrent();
}

void PageScroller::Spin()
{
    if (Present(currentPage))
        currentPage->get_transform()->Rotate({0.0f, 1.0f, 0.0f}, te::Time::get_deltaTime() * spinSpeed);
}

void PageScrollerPlain::ShowPrevious()
{
    if (refused || pages == nullptr || !canGoPrevious || moving || currentIndex == 0)
        return;
    StartSlides(stepRight);
}

void PageScrollerPlain::ShowNext()
{
    if (refused || pages == nullptr || !canGoNext || moving || currentIndex == pages->Length() - 1)
        return;
    StartSlides(stepLeft);
}

void PageScrollerPlain::StartSlides(te::Vector3 step)
{
    moving = true;
    for (te::GameObject* page : *pages)
        if (Present(page))
            StartCoroutine_Auto(qorvax::New<PageSlide>(this, page, step));
}

void PageScrollerPlain::SaveChoice()
{
    savedIndex = currentIndex;
    te::PlayerPrefs::SetInt(prefKey, savedIndex);
}

te::GameObject* PageScrollerPlain::GetPage(int32_t index)
{
    if (pages == nullptr)
        qorvax::RaiseIndexOutOfRange();
    return (*pages)[index];
}

void PageSlide::ctor(PageScrollerPlain* owner, te::GameObject* slid, te::Vector3 by)
{
    scroller = owner;
    page = slid;
    step = by;
}

bool PageSlide::MoveNext()
{
    if (state == 0)
    {
        start = page->get_transform()->get_position();
        t = 0.0f;
        if (start.z != scroller->frontDepth)
        {
            target = start + step;
            if (scroller->IsCentre(start.x + step.x))
            {
                target = target + scroller->frontOffset;
                scroller->currentPage = page;
            }
        }
        else
            target = {start.x + step.x, start.y + step.y, 0.0f};
        state = 1;
    }
    if (state != 1)
        return false;
    if (t >= 1.0f)
    {
        scroller->SlideEnded();
        state = -1;
        return false;
    }
    // A duration of zero or less ends the slide in its first frame.
    t = scroller->slideDuration > 0.0f ? t + te::Time::get_deltaTime() / scroller->slideDuration : 1.0f;
    if (!te::Object::op_Equality(page, nullptr))
        page->get_transform()->set_position(te::Vector3::Lerp(start, target, t));
    current = nullptr;
    return true;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::PageScrollerPlain);
QORVAX_DESCRIBE_CLASS(Game::PageScroller);
QORVAX_DESCRIBE_CLASS(Game::PageSlide);
