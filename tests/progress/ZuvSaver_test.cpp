// The save envelope: independent vectors, what counts as no save, file naming and crash safety.
#include "progress/ZuvSaver.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/SessionState.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "progress/SaveData.h"
#include "support/SceneFixture.h"

namespace {

using Zuv::SaveData;
using Zuv::ZuvSaver;

// Reads two hex digits for each byte, so "01" becomes 1 and "0a" would become 10. Digits beyond
// the IV's length are ignored. A string that is too short throws from substr or stoi, and for
// FIXED_IV that would happen before any test starts.
ZuvSaver::IV IVFromHex(const std::string& hex) {
    ZuvSaver::IV iv{};
    for (size_t i = 0; i < iv.size(); ++i)
        iv[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return iv;
}

// Passing this as the third argument makes Encrypt repeatable. Calls that leave it out get a
// different envelope each time.
const ZuvSaver::IV FIXED_IV = IVFromHex("0102030405060708");
const char* PASS = "Vorlix-Save"; // the default build setting; the tests are built with it

// Fills a list as well as plain numbers, so the equality checks after a load cover both kinds of
// field.
SaveData SampleRecord() {
    SaveData d;
    d.m_currentLevel = 12;
    d.m_diamond = 345;
    d.m_skinsOwned = {0, 3, 5};
    d.m_currentSkin = 5;
    d.m_consecutiveDays = 2;
    d.m_vortexSkin = 1;
    return d;
}

// Each test gets its own object, and so its own temporary folder. Save, Load and WriteSave all
// meet at ZuvSaver::FilePath() inside it, which lets a test plant any file content and then load
// it through the normal path.
class ZuvSaverTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Paths::SetPersistentDataPath(dir.path()); }
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before a following Load. Opening it discards the earlier content, and binary
    // mode keeps \r\n as written.
    void WriteSave(const std::string& text) { std::ofstream(ZuvSaver::FilePath(), std::ios::binary) << text; }
    testsupport::TempDir dir;
    platform::SessionState session;
};

TEST(ZuvSaverEnvelope, IndependentVectorsDecryptAndReencryptExactly) {
    std::ifstream in(std::string(VORLIX_TESTDATA_DIR) + "/save_envelope_vectors.json");
    ASSERT_TRUE(in) << "missing shared test vectors";
    auto doc = nlohmann::json::parse(in);
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(doc["vectors"].empty());
    for (const auto& v : doc["vectors"]) {
        const std::string pass = v["pass"], plain = v["plain"], file = v["file"];
        // Starts non-empty, so the comparison also shows that decryption replaces the old content
        // and does not append to it.
        std::string out = "junk";
        EXPECT_TRUE(ZuvSaver::TryDecrypt(file, pass, out)) << file;
        EXPECT_EQ(out, plain);
        // Reusing the vector's own IV allows a comparison of the whole envelope, character for
        // character.
        EXPECT_EQ(ZuvSaver::Encrypt(plain, pass, IVFromHex(v["iv"])), file);
    }
}

TEST(ZuvSaverEnvelope, EmptyPlainTextIsOnePaddingBlock) {
    const std::string text = ZuvSaver::Encrypt("", PASS);
    // The envelope is 16 bytes: 8 of IV, as in FIXED_IV, and one 8-byte block. Base64 turns 15 of
    // them into 20 characters and the last one into 4 more.
    EXPECT_EQ(text.size(), 24u);
    std::string out = "x";
    EXPECT_TRUE(ZuvSaver::TryDecrypt(text, PASS, out));
    EXPECT_EQ(out, "");
}

TEST(ZuvSaverEnvelope, MissingArgumentsThrowOnEncryptAndFailQuietlyOnDecrypt) {
    try {
        // Only an absent plain text is refused. An empty one is valid, as the test above shows.
        ZuvSaver::Encrypt(std::nullopt, PASS);
        ADD_FAILURE() << "null plain text accepted";
    } catch (const Zuv::ArgumentNullError& e) {
        EXPECT_STREQ(e.what(), "PlainText NULL");
    }
    // An absent pass phrase and an empty one count as the same mistake and give the same message.
    for (auto pass : {std::optional<std::string_view>{}, std::optional<std::string_view>{""}}) {
        try {
            ZuvSaver::Encrypt("x", pass);
            ADD_FAILURE() << "missing pass phrase accepted";
        } catch (const Zuv::ArgumentNullError& e) {
            EXPECT_STREQ(e.what(), "password NULL");
        }
    }
    // Failure must also empty the output, so it is filled before each call.
    std::string out = "x";
    EXPECT_FALSE(ZuvSaver::TryDecrypt("", PASS, out));
    EXPECT_EQ(out, "");
    out = "x";
    // The envelope itself is good, which leaves the empty pass phrase as the only reason to fail.
    EXPECT_FALSE(ZuvSaver::TryDecrypt(ZuvSaver::Encrypt("abc", PASS), "", out));
    EXPECT_EQ(out, "");
}

TEST(ZuvSaverEnvelope, FreshIVPerSave) {
    // No IV is passed, so the two texts can differ although the input is equal. Decryption needs
    // just the pass phrase because the IV travels inside the envelope.
    const std::string a = ZuvSaver::Encrypt("same", PASS), b = ZuvSaver::Encrypt("same", PASS);
    EXPECT_NE(a, b);
    std::string pa, pb;
    EXPECT_TRUE(ZuvSaver::TryDecrypt(a, PASS, pa));
    EXPECT_TRUE(ZuvSaver::TryDecrypt(b, PASS, pb));
    EXPECT_EQ(pa, "same");
    EXPECT_EQ(pb, "same");
}

TEST_F(ZuvSaverTest, TwoSavesOfOneRecordDifferAndBothLoad) {
    const SaveData d = SampleRecord();
    ASSERT_TRUE(ZuvSaver::Save(d));
    // This copy has to be taken before the second Save, which overwrites the same file.
    const std::string first = *platform::Files::ReadAllText(ZuvSaver::FilePath());
    ASSERT_TRUE(ZuvSaver::Save(d));
    const std::string second = *platform::Files::ReadAllText(ZuvSaver::FilePath());
    EXPECT_NE(first, second);
    for (const std::string& text : {first, second}) {
        WriteSave(text);
        auto loaded = ZuvSaver::Load<SaveData>();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, d);
    }
    // One line of pure Base64, no line break.
    EXPECT_EQ(second.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
}

TEST_F(ZuvSaverTest, MissingFileIsNoSave) {
    EXPECT_FALSE(ZuvSaver::IsExists());
    EXPECT_FALSE(ZuvSaver::Load<SaveData>());
}

TEST_F(ZuvSaverTest, UnreadableFilesLoadAsNone) {
    const std::string good = ZuvSaver::Encrypt(SampleRecord().ToJson(), PASS, FIXED_IV);
    // The first five fail before there is any plain text to parse. Those encrypted with PASS
    // decrypt properly and must be turned down by the record parser: an array in place of an
    // object, a string for a number, a fraction in the list, 4294967296 (2^32, too big for 32
    // bits) and a missing closing brace.
    const std::string cases[] = {
        "",
        " \r\n\t ",
        "not base64 at all!",
        good.substr(0, good.size() - 1),                                      // bad Base64 length
        good.substr(0, 12),                                                   // shorter than IV + one block
        ZuvSaver::Encrypt(SampleRecord().ToJson(), "Other-Phrase", FIXED_IV), // foreign build
        ZuvSaver::Encrypt("[1,2,3]", PASS, FIXED_IV),                         // not a record
        ZuvSaver::Encrypt("{\"m_diamond\":\"many\"}", PASS, FIXED_IV),
        ZuvSaver::Encrypt("{\"m_skinsOwned\":[0,1.5]}", PASS, FIXED_IV),
        ZuvSaver::Encrypt("{\"m_diamond\":4294967296}", PASS, FIXED_IV),
        ZuvSaver::Encrypt("{\"m_diamond\":1", PASS, FIXED_IV),
        good + "AAAA", // four extra cipher bytes
    };
    for (const std::string& text : cases) {
        WriteSave(text);
        // Two demands in one: Load must not throw, and it must return no record.
        EXPECT_NO_THROW(EXPECT_FALSE(ZuvSaver::Load<SaveData>()) << "'" << text << "'");
    }
}

TEST_F(ZuvSaverTest, EveryTruncationAndEveryAlteredByteLoadsAsNone) {
    // Fixed IV, so this is the same envelope on every run.
    const std::string good = ZuvSaver::Encrypt(SampleRecord().ToJson(), PASS, FIXED_IV);
    // Runs from the empty file up to one character short. The full length is left out because that
    // envelope loads.
    for (size_t n = 0; n < good.size(); ++n) {
        WriteSave(good.substr(0, n));
        EXPECT_FALSE(ZuvSaver::Load<SaveData>()) << "truncated to " << n;
    }
    // Alter the decoded bytes (IV and cipher text) one at a time.
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Stops at the padding, since '=' is not in the alphabet and find would return npos.
    for (size_t i = 0; i < good.size() && good[i] != '='; ++i) {
        std::string bad = good;
        // Moves 17 places round the alphabet: 'A' (0) becomes 'R' (17), and '/' (63) becomes 80 %
        // 64 = 16, 'Q'. A step above 16 always changes the top two bits, which may be all that the
        // last character before the padding contributes, so the decoded bytes differ at every
        // position.
        bad[i] = alphabet[(alphabet.find(bad[i]) + 17) % 64];
        WriteSave(bad);
        EXPECT_FALSE(ZuvSaver::Load<SaveData>()) << "altered at " << i;
    }
}

TEST_F(ZuvSaverTest, ByteOrderMarkAndTrailingLineBreakAreTolerated) {
    const SaveData d = SampleRecord();
    const std::string envelope = ZuvSaver::Encrypt(d.ToJson(), PASS);
    // The mark can sit in front of the envelope or inside it, in front of the encrypted JSON, and
    // both places have to be accepted.
    for (const std::string& text :
         {"\xEF\xBB\xBF" + envelope, envelope + "\n", "\xEF\xBB\xBF" + envelope + "\r\n",
          ZuvSaver::Encrypt("\xEF\xBB\xBF" + d.ToJson(), PASS)}) {
        WriteSave(text);
        auto loaded = ZuvSaver::Load<SaveData>();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, d);
    }
}

TEST_F(ZuvSaverTest, ExtendNamesAnotherFile) {
    EXPECT_EQ(ZuvSaver::FilePath(""), ZuvSaver::FilePath());
    EXPECT_EQ(ZuvSaver::FilePath(), dir.File("zuv_savedata"));
    EXPECT_EQ(ZuvSaver::FilePath("_slot2"), dir.File("zuv_savedata_slot2"));
    SaveData other;
    other.m_diamond = 9;
    ASSERT_TRUE(ZuvSaver::Save(other, "_slot2"));
    EXPECT_TRUE(ZuvSaver::IsExists("_slot2"));
    // Saving to a slot must not create the default file.
    EXPECT_FALSE(ZuvSaver::IsExists());
    EXPECT_EQ(ZuvSaver::Load<SaveData>("_slot2")->m_diamond, 9);
}

TEST_F(ZuvSaverTest, DirtyFlagClearsOnlyWhenTheWriteSucceeded) {
    // Set first, so that the cleared flag below can only come from the successful Save.
    ZuvSaver::SetDirty(true);
    ASSERT_TRUE(ZuvSaver::Save(SaveData()));
    EXPECT_FALSE(ZuvSaver::IsDirty());

    // A data folder that is really a file: the write fails, nothing is cleared.
    std::ofstream(dir.File("blocker")) << "x";
    // Nothing can be created beneath a regular file, so this path makes the write fail whatever
    // the user's rights are.
    platform::Paths::SetPersistentDataPath(dir.File("blocker"));
    ZuvSaver::SetDirty(true);
    EXPECT_FALSE(ZuvSaver::Save(SaveData()));
    EXPECT_TRUE(ZuvSaver::IsDirty());
}

TEST_F(ZuvSaverTest, KillDuringSaveLoopNeverLeavesAnUnreadableFile) {
    // Gives the first round a complete file to start from, before any child is killed.
    ASSERT_TRUE(ZuvSaver::Save(SaveData()));
    for (int round = 1; round <= 12; ++round) {
        // The child sends one byte after each finished save, so reading `round` bytes proves that
        // many saves are complete. The parent closes its own write end, so read returns 0 instead
        // of blocking if the child stops early.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            SaveData d;
            for (int i = 1;; ++i) {
                d.m_diamond = i;
                // The record grows with every pass, so later saves write more data.
                d.m_skinsOwned.push_back(i);
                // _exit skips the destructors and exit handlers inherited from the parent, which
                // must not run a second time in the child. The codes 3 and 4 tell a failed save
                // from a failed pipe write.
                if (!ZuvSaver::Save(d)) ::_exit(3);
                const char tick = 1;
                if (::write(pipeFds[1], &tick, 1) != 1) ::_exit(4);
            }
        }
        ::close(pipeFds[1]);
        // Let the child finish `round` saves, then kill it somewhere inside the next one.
        char tick;
        for (int i = 0; i < round; ++i)
            ASSERT_EQ(::read(pipeFds[0], &tick, 1), 1);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFds[0]);
        // True only for a death by signal. A child that left through _exit would make the round
        // meaningless.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped by itself: " << status;
        auto loaded = ZuvSaver::Load<SaveData>();
        ASSERT_TRUE(loaded) << "round " << round;
        // After three ticks the file holds at least 3. It may hold more, because the child keeps
        // saving until the signal arrives.
        EXPECT_GE(loaded->m_diamond, round);
    }
}

} // namespace
