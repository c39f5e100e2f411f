// What the event system hands to widgets: the pointer's event data, hit-test results, and the handler
// interfaces a component implements to hear presses, clicks and drags.
#pragma once
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {

class GameObject;
class BaseRaycaster;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    BaseRaycaster* module = nullptr;
    float distance = 0;
    int index = 0;
    int depth = 0;
    int sortingOrder = 0;
    bool isValid() const { return gameObject && module; }
};

struct PointerEventData {
    Vector2 position{0};      // pixels from the bottom-left
    Vector2 pressPosition{0};
    Vector2 delta{0};         // since the last frame
    Ref<GameObject> pointerPress;   // object that got the press (its click handler)
    Ref<GameObject> pointerDrag;    // object that receives drags
    Ref<GameObject> rawPointerPress; // object hit by the press
    RaycastResult pointerCurrentRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

} // namespace platform
