/*
 * Drives a video player component from coroutines, with the source held as either a clip or a
 * path. The public entry points store a source, start playback or toggle it, and playback itself
 * runs through PrepareAndPlay. PlayRoutine and the one-argument PlayVideo both set the player's
 * url before awaiting it, since it prepares whatever url is set.
 */
#include "services/ZuvStreamVideo.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/video/VideoPlayer.h"
#include "services/ZuvCrossPromotionHandler.h"

namespace Zuv {

using namespace platform;

void ZuvStreamVideo::LazySetup() {
    if (m_videoPlayer) return;
    m_videoPlayer = GetComponent<VideoPlayer>();
    if (!m_videoPlayer) m_videoPlayer = gameObject().AddComponent<VideoPlayer>();
    m_videoPlayer->isLooping = false; // no audio: the player has none
}

// LazySetup must run before the loop flag is stored, because on first use it resets isLooping to
// false. Stopping the coroutines first keeps an earlier PlayRoutine from acting on the new source.
void ZuvStreamVideo::Restart(bool loop) {
    LazySetup();
    StopAllCoroutines();
    m_videoPlayer->Stop();
    m_videoPlayer->isLooping = loop;
    m_isPaused = false;
    StartCoroutine(PlayRoutine());
}

void ZuvStreamVideo::PlayVideo(VideoClipPtr v, bool loop) {
    m_videoToPlayPath.reset();
    m_videoToPlay = std::move(v);
    Restart(loop);
}

void ZuvStreamVideo::PlayVideo(const std::string& v, bool loop) {
    m_videoToPlay.reset();
    m_videoToPlayPath = v;
    Restart(loop);
}

Routine ZuvStreamVideo::PlayRoutine() {
    m_firstRun = false;
    LazySetup();
    m_videoPlayer->Stop();
    // The clip wins when both sources are set; with neither, the url is empty.
    m_videoPlayer->url = m_videoToPlay ? m_videoToPlay->path : m_videoToPlayPath.value_or("");
    Log::Info(Str("Video path ", m_videoToPlayPath.value_or("")));
    bool ok = false;
    co_await PrepareAndPlay(ok);
    if (!ok) co_return;
    // A paused video still counts as running, so this wait lasts through a pause.
    while (m_videoPlayer && (m_videoPlayer->isPlaying() || m_videoPlayer->isPaused()))
        co_await NextFrame();
    Log::Info("Done Playing Video");
}

Routine ZuvStreamVideo::PrepareAndPlay(bool& ok) {
    VideoPlayer* player = m_videoPlayer.get();
    player->Prepare();
    // The member is tested before the raw pointer is used, because the component can go away
    // between frames.
    while (m_videoPlayer && !player->isPrepared() && !player->failed())
        co_await NextFrame();
    if (!m_videoPlayer) co_return;
    if (player->failed()) {
        Log::Warning(Str("Video does not play: ", player->url, ": ", player->error()));
        if (auto* handler = ZuvCrossPromotionHandler::_instance) handler->OnVideoBroken(player->url);
        co_return;
    }
    Log::Info("Done Preparing Video");
    if (m_frameImage) m_frameImage->SetSprite(Sprite::Create(player->texture()));
    player->Play();
    Log::Info("Playing Video");
    ok = true;
}

Routine ZuvStreamVideo::PlayVideo(VideoClipPtr v) {
    LazySetup();
    if (v) m_videoToPlay = std::move(v);
    if (!m_videoToPlay) {
        Log::Info("No video to play");
        co_return;
    }
    m_videoPlayer->Stop();
    m_videoPlayer->url = m_videoToPlay->path;
    bool ok = false;
    co_await PrepareAndPlay(ok);
}

void ZuvStreamVideo::SetVideoSource(VideoClipPtr v) {
    // The stored path stays, so setting a null clip makes PlayRoutine fall back to it.
    m_videoToPlay = std::move(v);
}

void ZuvStreamVideo::SetVideoSource(const std::string& url) {
    m_videoToPlay.reset();
    m_videoToPlayPath = url;
}

void ZuvStreamVideo::Play() {
    m_isPaused = false;
    StopAllCoroutines();
    StartCoroutine(PlayRoutine());
}

void ZuvStreamVideo::PlayPause() {
    // The first toggle starts playback, and PlayRoutine then clears the flag. Later toggles do
    // nothing while the player is neither playing nor paused.
    if (m_firstRun) {
        StartCoroutine(PlayRoutine());
        return;
    }
    LazySetup();
    if (m_videoPlayer->isPlaying()) {
        m_videoPlayer->Pause();
        m_isPaused = true;
    } else if (m_videoPlayer->isPaused()) {
        m_videoPlayer->Play();
        m_isPaused = false;
    }
}

} // namespace Zuv
