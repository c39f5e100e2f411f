// A pager over a scroll view: the content's children are laid out as equal pages, a fast short swipe
// turns one page, a slow drag settles on the nearest page, optional buttons turn pages and a row of
// icons marks the current page. Add it before the scroll view on the same object: it hears the drags
// first and hands them on.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UIEvents.h"

namespace platform {
class Image;
class RectTransform;
class ScrollRect;
class Transform;
} // namespace platform

namespace Zuv {

class ScrollSnapRect final : public platform::Component,
                             public platform::IBeginDragHandler,
                             public platform::IDragHandler,
                             public platform::IEndDragHandler {
public:
    int startingPage = 0;
    float fastSwipeThresholdTime = 0.3f;  // seconds of unscaled time
    int fastSwipeThresholdDistance = 100; // local units
    float decelerationRate = 10;
    platform::Ref<platform::GameObject> prevButton, nextButton;
    platform::SpritePtr unselectedPage, selectedPage;
    platform::Ref<platform::Transform> pageSelectionIcons;

    void SetPage(int aPageIndex);
    void LerpToPage(int aPageIndex);
    void NextScreen() { LerpToPage(_currentPage + 1); }
    void PreviousScreen() { LerpToPage(_currentPage - 1); }
    int GetNearestPage() const;
    int currentPage() const { return _currentPage; }
    int pageCount() const { return _pageCount; }
    bool gliding() const { return _lerp; }

    void OnBeginDrag(platform::PointerEventData& e) override;
    void OnDrag(platform::PointerEventData& e) override;
    void OnEndDrag(platform::PointerEventData& e) override;

    void Start() override;
    void Update() override;

private:
    void SetPagePositions();
    void InitPageSelection();
    void SetPageSelection(int aPageIndex);

    int _fastSwipeThresholdMaxLimit = 0;
    platform::Ref<platform::ScrollRect> _scrollRectComponent;
    platform::Ref<platform::RectTransform> _scrollRectRect, _container;
    bool _horizontal = true;
    int _pageCount = 0, _currentPage = 0;
    bool _lerp = false;
    platform::Vector2 _lerpTo{0};
    std::vector<platform::Vector2> _pagePositions;
    bool _dragging = false;
    float _timeStamp = 0;
    platform::Vector2 _startPosition{0};
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = -1;
    std::vector<platform::Ref<platform::Image>> _pageSelectionImages;
};

} // namespace Zuv
