// The player record's JSON and its reset rule.
#include "progress/SaveData.h"

#include <gtest/gtest.h>

namespace {

using Zuv::SaveData;

TEST(SaveData, FreshRecordJsonHasTheSevenKeysInOrderWithoutWhiteSpace) {
    EXPECT_EQ(SaveData().ToJson(),
              "{\"m_videoCount\":0,\"m_currentLevel\":0,\"m_diamond\":0,\"m_skinsOwned\":[0],"
              "\"m_currentSkin\":0,\"m_consecutiveDays\":0,\"m_vortexSkin\":0}");
    SaveData d;
    d.m_videoCount = 1;
    d.m_currentLevel = 2;
    // The negative count comes back as -3: converting to JSON and back does not clamp.
    d.m_diamond = -3;
    d.m_skinsOwned = {0, 7, 11};
    d.m_currentSkin = 7;
    d.m_consecutiveDays = 4;
    d.m_vortexSkin = 2;
    EXPECT_EQ(d.ToJson(),
              "{\"m_videoCount\":1,\"m_currentLevel\":2,\"m_diamond\":-3,\"m_skinsOwned\":[0,7,11],"
              "\"m_currentSkin\":7,\"m_consecutiveDays\":4,\"m_vortexSkin\":2}");
    EXPECT_EQ(SaveData::FromJson(d.ToJson()), d);
}

TEST(SaveData, FieldsAbsentFromTheObjectKeepTheirDefaults) {
    struct Case {
        const char* json;
        int level, diamond;
        std::vector<int32_t> skins;
    };
    // An absent list keeps the default {0}, but a present empty one replaces it and leaves no
    // skins at all. Keys the record does not know, such as extra, are skipped.
    for (const Case& c : {Case{"{}", 0, 0, {0}}, Case{"{\"m_diamond\":5}", 0, 5, {0}},
                          Case{"{\"m_currentLevel\":3,\"m_skinsOwned\":[2,4],\"extra\":true}", 3, 0, {2, 4}},
                          Case{" { \"m_skinsOwned\" : [ ] } ", 0, 0, {}}}) {
        auto d = SaveData::FromJson(c.json);
        ASSERT_TRUE(d) << c.json;
        EXPECT_EQ(d->m_currentLevel, c.level) << c.json;
        EXPECT_EQ(d->m_diamond, c.diamond) << c.json;
        EXPECT_EQ(d->m_skinsOwned, c.skins) << c.json;
        EXPECT_EQ(d->m_currentSkin, 0);
        EXPECT_EQ(d->m_vortexSkin, 0);
    }
}

TEST(SaveData, MalformedObjectsAreNone) {
    // Unlike a missing key, a present key with null or the wrong type rejects the whole object.
    // -2147483649 is one below the int32_t minimum, and the last case is a valid object followed
    // by a stray character.
    for (const char* json :
         {"", "null", "[]", "5", "{\"m_diamond\":null}", "{\"m_skinsOwned\":0}", "{\"m_skinsOwned\":[\"a\"]}",
          "{\"m_currentLevel\":2.5}", "{\"m_diamond\":-2147483649}", "{\"m_diamond\":1}x"})
        EXPECT_FALSE(SaveData::FromJson(json)) << json;
}

TEST(SaveData, ResetKeepsDiamondsAndOwnedSkinsAndRestoresSkinZero) {
    struct Case {
        std::vector<int32_t> owned, want;
    };
    // Skin 0 is appended only when absent and the others keep their order: {3, 5} becomes {3, 5,
    // 0} rather than a sorted list, and {0, 3, 5} gains no duplicate.
    for (const Case& c : {Case{{0, 3, 5}, {0, 3, 5}}, Case{{3, 5}, {3, 5, 0}}, Case{{}, {0}}}) {
        SaveData d;
        d.m_videoCount = 2;
        d.m_currentLevel = 40;
        d.m_diamond = 120;
        d.m_skinsOwned = c.owned;
        d.m_currentSkin = 5;
        d.m_consecutiveDays = 6;
        d.m_vortexSkin = 3;
        d.Reset();
        EXPECT_EQ(d.m_skinsOwned, c.want);
        EXPECT_EQ(d.m_diamond, 120);
        EXPECT_EQ(d.m_consecutiveDays, 6);
        // These four start at 2, 40, 5 and 3, so leaving any one of them untouched while the
        // others are cleared makes the sum nonzero.
        EXPECT_EQ(d.m_videoCount + d.m_currentLevel + d.m_currentSkin + d.m_vortexSkin, 0);
    }
}

} // namespace
