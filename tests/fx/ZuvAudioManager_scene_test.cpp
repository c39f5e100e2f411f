// Named sounds through the ring of voices, and the stored sound switch.
#include <gtest/gtest.h>

#include "fx/ZuvAudioManager.h"
#include "fx/ZuvMusicSave.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Prefs.h"
#include "support/SceneFixture.h"

using namespace platform;
using Zuv::ZuvAudioManager;
using Zuv::ZuvMusicSave;

// Plays named sounds through one manager and checks which voice each sound gets, and how the
// stored sound switch is read and written. SetUp fills the manager with two rendered clips,
// "Click" and "Win", before it wakes. The static Play calls reach it through the shared instance,
// and m_audioSourceIndex shows whether a call took a voice.
class AudioScene : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        GameObject* go = GameObject::Create("Audio");
        // The sounds must be in the list before the manager wakes, so it stays inactive until they
        // are added.
        go->SetActive(false);
        manager = go->AddComponent<ZuvAudioManager>();
        Tone t;
        for (const char* n : {"Click", "Win"}) {
            Zuv::SoundDesc s;
            s.name = n;
            s.clip = Synth::Render(t);
            manager->sounds.push_back(s);
        }
        go->SetActive(true);
        Step();
    }
    void TearDown() override { SceneFixture::TearDown(); }
    ZuvAudioManager* manager = nullptr;
};

TEST_F(AudioScene, VoicesAreUsedInTurnAndTheEleventhSoundReusesTheFirst) {
    ASSERT_EQ(manager->m_audioSources.size(), 10u);
    for (auto& v : manager->m_audioSources)
        EXPECT_FALSE(v->isPlaying());
    for (int i = 0; i < 11; ++i)
        ZuvAudioManager::Play("Click", 1);
    // The index keeps counting and is not wrapped: the eleventh play uses voice 10 % 10 = 0, and
    // the "Win" below uses 11 % 10 = 1.
    EXPECT_EQ(manager->m_audioSourceIndex, 11);
    EXPECT_EQ(manager->sounds[0].source.get(), manager->m_audioSources[0].get());
    ZuvAudioManager::Play("Win", 0.5f);
    EXPECT_EQ(manager->sounds[1].source.get(), manager->m_audioSources[1].get());
    EXPECT_FLOAT_EQ(manager->m_audioSources[1]->volume(), 0.5f);
}

TEST_F(AudioScene, NamesMatchExactlyAndSoundOffPlaysNothing) {
    ZuvAudioManager::Play("click", 1);
    ZuvAudioManager::Play("Unknown", 1);
    EXPECT_EQ(manager->m_audioSourceIndex, 0);
    ZuvMusicSave::switches().soundIsOn = false;
    ZuvAudioManager::Play("Click", 1);
    EXPECT_EQ(manager->m_audioSourceIndex, 0);
}

TEST_F(AudioScene, StoredSwitchOnlyReadsOnAsOne) {
    struct Case {
        int stored;
        bool on;
    };
    for (auto [stored, on] : {Case{1, true}, Case{0, false}, Case{2, false}}) {
        Prefs::SetInt(ZuvMusicSave::SOUND_ON, stored);
        ZuvMusicSave::Init();
        EXPECT_EQ(ZuvMusicSave::switches().soundIsOn, on) << stored;
    }
    // With no stored value the switch reads as on, unlike a stored 0 or 2.
    Prefs::DeleteKey(ZuvMusicSave::SOUND_ON);
    ZuvMusicSave::Init();
    EXPECT_TRUE(ZuvMusicSave::switches().soundIsOn);
    ZuvMusicSave::ToggleSound();
    // The default of -1 tells a written 0 apart from a missing key.
    EXPECT_EQ(Prefs::GetInt(ZuvMusicSave::SOUND_ON, -1), 0);
}

TEST_F(AudioScene, SecondManagerGivesWayToTheFirst) {
    // Held by a Ref, which tests false once the object is destroyed; a raw pointer would be left
    // dangling.
    Ref<GameObject> second = GameObject::Create("Audio2");
    second->AddComponent<ZuvAudioManager>();
    Step();
    EXPECT_EQ(ZuvAudioManager::instance, manager);
    EXPECT_FALSE(second);
}
