/*
 * Turns a transform and a field of view into view and projection matrices and converts points
 * between world, viewport and screen space. World points go through both matrices to viewport
 * coordinates and are then scaled to pixels; the way back rebuilds the view ray from the field of
 * view without inverting a matrix. Both directions must apply the same aspect and lens shift, or
 * picking would miss what is drawn. Enabled cameras sit in a shared registry, which main()
 * searches.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

float Camera::aspect() const {
    if (m_aspect > 0) return m_aspect;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

// At least 1, so aspect() and the screen conversions never divide by zero while the screen has no
// size.
int Camera::pixelWidth() const { return std::max(Screen::width(), 1); }
int Camera::pixelHeight() const { return std::max(Screen::height(), 1); }

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    Vector3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

// Share of the view height the picture is moved up by, so that what sits at the bottom of the view
// (the snake) stays above a banner instead of under it.
float Camera::lensShift() const {
    return std::clamp(static_cast<float>(Screen::bottomInset()) / static_cast<float>(pixelHeight()), 0.f, 0.5f);
}

Matrix4 Camera::projectionMatrix() const {
    Matrix4 p = glm::perspectiveLH_NO(m_fieldOfView * Mathf::Deg2Rad, aspect(), m_near, m_far);
    const float shift = lensShift();
    // Clip space is two units high after the divide, so a shift of 0.1 moves the picture by 0.2;
    // multiplying on the left adds it in proportion to w, which makes it equal at all depths.
    if (shift > 0) p = glm::translate(Matrix4(1), Vector3(0, shift * 2, 0)) * p;
    return p;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector4 clip = viewProjectionMatrix() * Vector4(world, 1);
    float dist = glm::dot(world - transform().position(), transform().forward());
    // A point in the camera's own plane has w near zero and no projection; it reports the view's
    // centre.
    if (std::fabs(clip.w) < 1e-8f) return {0.5f, 0.5f, dist};
    Vector3 ndc = Vector3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, dist};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    // Point on the view ray through the viewport position, `z` units in front of the camera plane.
    float tanHalf = std::tan(m_fieldOfView * Mathf::Deg2Rad * 0.5f);
    float x = (viewport.x * 2 - 1) * tanHalf * aspect();
    // Takes the lens shift back out: with a shift of 0.1, viewport y 0.6 gives 0, the point
    // straight ahead.
    float y = ((viewport.y - lensShift()) * 2 - 1) * tanHalf;
    const Transform& t = transform();
    return t.position() + (t.right() * x + t.up() * y + t.forward()) * viewport.z;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, m_near});
    Vector3 far = ViewportToWorldPoint({viewport.x, viewport.y, m_near + 1});
    return {origin, Normalized(far - origin)};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : RenderRegistry::cameras()) {
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::OnEnable() { RenderRegistry::Add(RenderRegistry::cameras(), this); }
void Camera::OnDisable() { RenderRegistry::Remove(RenderRegistry::cameras(), this); }

} // namespace platform
