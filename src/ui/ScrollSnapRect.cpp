/*
 * Turns the content of a scroll view into pages. Start lays the children out and stores, for each
 * page, the content position that centres it; from then on a page number is an index into that
 * list. Drags are passed to the scroll view, and their end picks a page by speed or by nearness.
 * LerpToPage only sets a target, and Update moves the content there over the following frames
 * while the icons follow the nearest page.
 */
#include "ui/ScrollSnapRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace Zuv {

using namespace platform;

namespace {
// The squared distance saves a root, so a limit compared with it has to be squared too.
float Dist2(Vector2 a, Vector2 b) {
    const Vector2 d = a - b;
    return d.x * d.x + d.y * d.y;
}
void NativeSize(Image& img) {
    if (const SpritePtr& s = img.sprite())
        if (RectTransform* r = img.rectTransform()) r->SetSizeDelta(s->rect().size);
}
} // namespace

void ScrollSnapRect::Start() {
    _scrollRectComponent = GetComponent<ScrollRect>();
    _scrollRectRect = GetComponent<RectTransform>();
    if (!_scrollRectComponent || !_scrollRectComponent->content) return;
    _container = _scrollRectComponent->content;
    _pageCount = static_cast<int>(_container->transform().childCount());
    const bool h = _scrollRectComponent->horizontal, v = _scrollRectComponent->vertical;
    if (h != v) {
        _horizontal = h;
    } else {
        Log::Warning("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
        _horizontal = true;
    }
    _lerp = false;
    // The order matters: SetPage needs the stored positions, and the icon images must be collected
    // before one can be marked.
    SetPagePositions();
    SetPage(startingPage);
    InitPageSelection();
    SetPageSelection(startingPage);
    if (nextButton)
        if (auto* b = nextButton->GetComponent<Button>())
            b->onClick().AddListener([self = Ref<ScrollSnapRect>(this)] {
                if (self) self->NextScreen();
            });
    if (prevButton)
        if (auto* b = prevButton->GetComponent<Button>())
            b->onClick().AddListener([self = Ref<ScrollSnapRect>(this)] {
                if (self) self->PreviousScreen();
            });
}

void ScrollSnapRect::SetPagePositions() {
    if (!_container || !_scrollRectRect) return;
    // When the rect has no width yet, the size delta stands in for it.
    const Vector2 view =
        _scrollRectRect->rect().size.x > 0 ? _scrollRectRect->rect().size : _scrollRectRect->sizeDelta();
    const int w = static_cast<int>(view.x), hgt = static_cast<int>(view.y);
    const int n = _pageCount;
    _fastSwipeThresholdMaxLimit = _horizontal ? w : hgt;
    if (_horizontal) {
        _container->SetSizeDelta({static_cast<float>(n * w), static_cast<float>(hgt)});
        _container->SetAnchoredPosition({static_cast<float>(n * w / 2), 0});
    } else {
        _container->SetSizeDelta({static_cast<float>(w), static_cast<float>(n * hgt)});
        _container->SetAnchoredPosition({0, static_cast<float>(n * hgt / 2)});
    }
    _pagePositions.clear();
    int i = 0;
    // Three pages 1000 wide put the children at -1000, 0 and 1000. The content positions that
    // centre them are the opposites: 1000, 0 and -1000. Vertical pages run from top to bottom.
    for (Transform* child : _container->transform().children()) {
        auto* r = child->gameObject().GetComponent<RectTransform>();
        Vector2 p = _horizontal ? Vector2(static_cast<float>(w / 2 - n * w / 2 + i * w), 0)
                                : Vector2(0, static_cast<float>(n * hgt / 2 - hgt / 2 - i * hgt));
        if (r) r->SetAnchoredPosition(p);
        _pagePositions.push_back(-p);
        ++i;
    }
}

void ScrollSnapRect::SetPage(int aPageIndex) {
    // With no pages the clamp's upper bound would be -1, below its lower bound, so this test has
    // to come first.
    if (_pagePositions.empty() || !_container) return;
    aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
    _container->SetAnchoredPosition(_pagePositions[static_cast<size_t>(aPageIndex)]);
    _currentPage = aPageIndex;
}

void ScrollSnapRect::LerpToPage(int aPageIndex) {
    if (_pagePositions.empty()) return;
    aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
    _lerpTo = _pagePositions[static_cast<size_t>(aPageIndex)];
    _lerp = true;
    // The target counts as current at once, so a second NextScreen during the glide goes one page
    // further. Through the clamp, NextScreen on the last page glides back to that same page.
    _currentPage = aPageIndex;
}

void ScrollSnapRect::Update() {
    if (!_lerp || !_container) return;
    // At 60 frames per second a rate of 10 covers a sixth of the remaining way per frame. The cap
    // prevents overshooting on a long frame: 0.2 seconds would give 2.
    const float t = std::min(decelerationRate * Time().deltaTime, 1.f);
    const Vector2 p = _container->anchoredPosition();
    const Vector2 next = p + (_lerpTo - p) * t;
    _container->SetAnchoredPosition(next);
    // The limit is the square of half a unit. Inside it the content lands exactly on the page, and
    // the scroll view is stopped so that its own velocity does not carry the content off again.
    if (Dist2(next, _lerpTo) < 0.25f) {
        _container->SetAnchoredPosition(_lerpTo);
        _lerp = false;
        if (_scrollRectComponent) _scrollRectComponent->StopMovement();
    }
    if (_showPageSelection) SetPageSelection(GetNearestPage());
}

int ScrollSnapRect::GetNearestPage() const {
    if (_pagePositions.empty() || !_container) return _currentPage;
    const Vector2 at = _container->anchoredPosition();
    int nearest = 0;
    float best = Dist2(at, _pagePositions[0]);
    for (size_t i = 1; i < _pagePositions.size(); ++i) {
        const float d = Dist2(at, _pagePositions[i]);
        // Exactly halfway between two pages the lower index wins.
        if (d < best) {
            best = d;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void ScrollSnapRect::InitPageSelection() {
    _showPageSelection = unselectedPage && selectedPage;
    if (!_showPageSelection) return;
    if (!pageSelectionIcons || static_cast<int>(pageSelectionIcons->childCount()) != _pageCount) {
        Log::Warning("Different count of pages and selection icons - will not show page selection");
        _showPageSelection = false;
        return;
    }
    _pageSelectionImages.clear();
    int i = 0;
    for (Transform* child : pageSelectionIcons->children()) {
        auto* img = child->gameObject().GetComponent<Image>();
        if (!img)
            Log::Warning("Page selection icon at position " + std::to_string(i) +
                         " is missing Image component");
        // A missing image is stored as an empty entry, which keeps icon and page numbers aligned.
        _pageSelectionImages.emplace_back(img);
        ++i;
    }
}

void ScrollSnapRect::SetPageSelection(int aPageIndex) {
    // Returning on an unchanged page lets Update and OnDrag call this every frame.
    if (!_showPageSelection || _previousPageSelectionIndex == aPageIndex) return;
    if (_previousPageSelectionIndex >= 0 &&
        _previousPageSelectionIndex < static_cast<int>(_pageSelectionImages.size()))
        if (Image* prev = _pageSelectionImages[static_cast<size_t>(_previousPageSelectionIndex)].get()) {
            prev->SetSprite(unselectedPage);
            NativeSize(*prev);
        }
    if (aPageIndex >= 0 && aPageIndex < static_cast<int>(_pageSelectionImages.size()))
        if (Image* cur = _pageSelectionImages[static_cast<size_t>(aPageIndex)].get()) {
            cur->SetSprite(selectedPage);
            NativeSize(*cur);
        }
    _previousPageSelectionIndex = aPageIndex;
}

void ScrollSnapRect::OnBeginDrag(PointerEventData& e) {
    // A glide still running would pull against the finger.
    _lerp = false;
    _dragging = false;
    if (_scrollRectComponent) _scrollRectComponent->OnBeginDrag(e);
}

void ScrollSnapRect::OnDrag(PointerEventData& e) {
    if (_scrollRectComponent) _scrollRectComponent->OnDrag(e);
    // The first drag event records time and place after the scroll view has handled it, so the
    // movement of that event is not counted in the swipe.
    if (!_dragging) {
        _dragging = true;
        _timeStamp = Time().unscaledTime;
        if (_container) _startPosition = _container->anchoredPosition();
    } else if (_showPageSelection) {
        SetPageSelection(GetNearestPage());
    }
}

void ScrollSnapRect::OnEndDrag(PointerEventData& e) {
    if (_scrollRectComponent) _scrollRectComponent->OnEndDrag(e);
    if (!_container) return;
    const Vector2 at = _container->anchoredPosition();
    // Positive means towards the next page, which is content moving left or, when vertical, up.
    // Going from 0 to -150 in 0.2 seconds gives 150, above the threshold of 100 and below a page
    // width of 1000, so one page is turned.
    const float difference = _horizontal ? _startPosition.x - at.x : at.y - _startPosition.y;
    const float magnitude = std::abs(difference);
    if (Time().unscaledTime - _timeStamp < fastSwipeThresholdTime && magnitude > fastSwipeThresholdDistance &&
        magnitude < _fastSwipeThresholdMaxLimit) {
        if (difference > 0)
            NextScreen();
        else
            PreviousScreen();
    } else {
        LerpToPage(GetNearestPage());
    }
    _dragging = false;
}

} // namespace Zuv
