#include "services/SplashGoneDetector.h"

#include "platform/render/Renderer.h"

namespace Zuv {

void SplashGoneDetector::Start() {
    tex = std::make_shared<platform::Texture>(1, 1, platform::Color::Black());
    tex->filterMode = platform::FilterMode::Point;
    StartCoroutine(Probe());
}

platform::Routine SplashGoneDetector::Probe() {
    do {
        co_await platform::EndOfFrame(); // the frame has been drawn, not yet presented
    } while (!ProbePixel());
    splashScreenHidden = true;
    auto callbacks = onSplashScreenHidden; // a callback may change the list
    for (auto& cb : callbacks)
        if (cb) cb();
}

bool SplashGoneDetector::ProbePixel() {
    platform::Renderer* renderer = platform::Renderer::Get();
    if (!renderer || !renderer->CaptureScreen(m_screen) || m_screen.width() <= 0 || m_screen.height() <= 0)
        return true;
    const platform::Color c = m_screen.GetPixel(m_screen.width() / 2, 0);
    tex->SetPixel(0, 0, c);
    tex->MarkDirty();
    return tex->data()[0] == 255;
}

} // namespace Zuv
