/*
 * Hides marker objects and pins screen markers to an edge of the main camera's view. Start places
 * the marker once, and LateUpdate runs Place again each frame, so it follows the camera and the
 * view's size.
 */
#include "services/ZuvMarker.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace Zuv {

using namespace platform;

void ZuvMarker::Start() {
    if (auto* r = GetComponent<MeshRenderer>()) r->SetEnabled(false);
}

void ZuvScreenMarker::Start() {
    ZuvMarker::Start();
    m_camera = Camera::main();
    m_transform = &transform();
    Place();
}

void ZuvScreenMarker::Place() {
    // Tried again on each call while there is no camera, so a marker started before the camera
    // still gets placed.
    if (!m_camera) m_camera = Camera::main();
    if (!m_camera || !m_transform) return;
    const float w = static_cast<float>(m_camera->pixelWidth()),
                h = static_cast<float>(m_camera->pixelHeight());
    Vector3 screen(w / 2, h, m_zOffest);
    // Screen y grows upward: on a 1080 x 1920 view with the default depth, Top is (540, 1920, 10)
    // and Right is (1080, 960, 10).
    switch (marker) {
    case Top:
        screen = {w / 2, h, m_zOffest};
        break;
    case Left:
        screen = {0, h / 2, m_zOffest};
        break;
    case Bottom:
        screen = {w / 2, 0, m_zOffest};
        break;
    case Right:
        screen = {w, h / 2, m_zOffest};
        break;
    }
    m_transform->SetPosition(m_camera->ScreenToWorldPoint(screen));
    m_pos = m_transform->position();
}

} // namespace Zuv
