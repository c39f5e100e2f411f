/*
 * Plays each voice through its own OpenAL source, on a device and context this object owns.
 * BufferFor uploads a clip on first use and keeps the buffer under the clip's id until
 * destruction. Pausing acts on the whole device where the extension offers it; otherwise the
 * playing sources are paused one by one and listed in m_pausedSources, so that resuming restarts
 * just those.
 */
#include "platform/audio/openal/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::Create(int voices) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // From here the object owns device and context, so the early return below releases both
    // through the destructor.
    std::unique_ptr<OpenALAudioBackend> b(new OpenALAudioBackend());
    b->m_device = device;
    b->m_context = context;
    // Clears any earlier error, so that the first check in the loop does not blame alGenSources
    // for it.
    alGetError();
    for (int i = 0; i < std::max(voices, 1); ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break; // fewer voices than asked: keep what the device gives
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE); // no 3D placement: every voice plays centred
        alSource3f(s, AL_POSITION, 0, 0, 0);
        b->m_sources.push_back(s);
    }
    if (b->m_sources.empty()) return nullptr;
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
        b->m_pauseDevice = reinterpret_cast<void (*)(void*)>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        b->m_resumeDevice = reinterpret_cast<void (*)(void*)>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    }
    b->m_pausedSources.reserve(b->m_sources.size());
    return b;
}

OpenALAudioBackend::~OpenALAudioBackend() {
    // OpenAL refuses to delete a buffer still attached to a source, so sources are stopped and
    // detached before the buffers go.
    for (unsigned s : m_sources) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    }
    if (!m_sources.empty()) alDeleteSources(static_cast<ALsizei>(m_sources.size()), m_sources.data());
    for (auto& [id, buf] : m_buffers) alDeleteBuffers(1, &buf);
    // A context must not be current when it is destroyed, and it must be gone before its device
    // closes.
    alcMakeContextCurrent(nullptr);
    if (m_context) alcDestroyContext(static_cast<ALCcontext*>(m_context));
    if (m_device) alcCloseDevice(static_cast<ALCdevice*>(m_device));
}

unsigned OpenALAudioBackend::BufferFor(const AudioClip& clip) {
    // The id is the whole key: samples edited after the first upload are not sent again, while a
    // copied or reassigned clip has a new id and gets its own buffer.
    auto it = m_buffers.find(clip.id());
    if (it != m_buffers.end()) return it->second;
    ALuint buf = 0;
    alGenBuffers(1, &buf);
    clip.ToInt16(m_pcm);
    alBufferData(buf, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_pcm.data(),
                 static_cast<ALsizei>(m_pcm.size() * sizeof(int16_t)), clip.sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning(Str("Sound '", clip.name, "' could not be loaded into OpenAL"));
        alDeleteBuffers(1, &buf);
        buf = 0;
    }
    // A failed upload is stored as 0, so the warning appears once per clip and later plays return
    // early.
    m_buffers.emplace(clip.id(), buf);
    return buf;
}

void OpenALAudioBackend::Play(int voice, const AudioClip& clip, float gain, float pitch, bool loop) {
    if (!Valid(voice) || clip.frames() == 0) return;
    unsigned buf = BufferFor(clip);
    if (!buf) return;
    ALuint s = m_sources[static_cast<size_t>(voice)];
    // OpenAL rejects a new AL_BUFFER on a source that is playing or paused.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buf));
    alSourcef(s, AL_GAIN, std::max(gain, 0.f));
    alSourcef(s, AL_PITCH, std::clamp(pitch, 0.01f, 8.f)); // OpenAL refuses a pitch of 0
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(s);
    // A voice started during the fallback pause waits with the others.
    if (m_paused && !m_pauseDevice) {
        alSourcePause(s);
        // A source listed twice would get alSourcePlay twice on resume, and the second call would
        // start it again from the beginning.
        if (std::find(m_pausedSources.begin(), m_pausedSources.end(), s) == m_pausedSources.end())
            m_pausedSources.push_back(s);
    }
}

void OpenALAudioBackend::Stop(int voice) {
    if (!Valid(voice)) return;
    ALuint s = m_sources[static_cast<size_t>(voice)];
    alSourceStop(s);
    // If the source stayed listed, resuming would start the stopped sound again.
    m_pausedSources.erase(std::remove(m_pausedSources.begin(), m_pausedSources.end(), s), m_pausedSources.end());
}

void OpenALAudioBackend::SetGain(int voice, float gain) {
    if (Valid(voice)) alSourcef(m_sources[static_cast<size_t>(voice)], AL_GAIN, std::max(gain, 0.f));
}

void OpenALAudioBackend::SetPitch(int voice, float pitch) {
    // Same limits as in Play: 0 becomes 0.01 and 10 becomes 8.
    if (Valid(voice)) alSourcef(m_sources[static_cast<size_t>(voice)], AL_PITCH, std::clamp(pitch, 0.01f, 8.f));
}

bool OpenALAudioBackend::IsPlaying(int voice) const {
    if (!Valid(voice)) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(m_sources[static_cast<size_t>(voice)], AL_SOURCE_STATE, &state);
    // The fallback pause leaves sources in AL_PAUSED; counting them as playing keeps AudioSystem
    // from treating held voices as free.
    return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenALAudioBackend::SetPaused(bool paused) {
    // A repeated pause must stop here: in the fallback it would clear the list, find nothing
    // playing and leave nothing to resume.
    if (paused == m_paused) return;
    m_paused = paused;
    if (m_pauseDevice && m_resumeDevice) {
        (paused ? m_pauseDevice : m_resumeDevice)(m_device);
        return;
    }
    if (paused) {
        m_pausedSources.clear();
        for (unsigned s : m_sources) {
            ALint state = AL_STOPPED;
            alGetSourcei(s, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) {
                alSourcePause(s);
                m_pausedSources.push_back(s);
            }
        }
    } else {
        // On a paused source alSourcePlay continues from where it was held.
        for (unsigned s : m_pausedSources) alSourcePlay(s);
        m_pausedSources.clear();
    }
}

// The listener's gain multiplies that of every source, so the voices' own gains stay untouched.
void OpenALAudioBackend::SetMasterGain(float gain) { alListenerf(AL_GAIN, std::max(gain, 0.f)); }

} // namespace platform
