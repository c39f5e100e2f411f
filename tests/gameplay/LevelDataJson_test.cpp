/*
 * Sends one level record through ToJson and FromJson and compares the obstacle fields one by one,
 * then feeds FromJson malformed text and expects an empty result with an error message for each.
 */
#include "gameplay/LevelDataJson.h"

#include <gtest/gtest.h>

using Snake::LevelData;
using Snake::LevelDataJson;

TEST(LevelDataJson, RoundTripsAndRejectsBrokenRecords) {
    LevelData d;
    d.ID = 7;
    d.PipeLength = 1;
    for (int k = 0; k < 3; ++k) {
        Snake::SDObstacleData r;
        r.pi = k == 2 ? -1 : 4;
        r.bh = k;
        // Gives z near 28.33, 61.67 and 95, the spacing of a generated first segment.
        r.p = {0, 0, 28.333332f + 33.333332f * k};
        r.r = {0, 0, -123.5f};
        // 99999999 needs full integer precision: through a 32-bit float it would come back as
        // 100000000.
        r.di = k == 1 ? 99999999 : -1;
        d.m_obstacles.push_back(r);
    }
    auto back = LevelDataJson::FromJson(LevelDataJson::ToJson(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ID, 7);
    ASSERT_EQ(back->m_obstacles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back->m_obstacles[i].pi, d.m_obstacles[i].pi);
        EXPECT_EQ(back->m_obstacles[i].bh, d.m_obstacles[i].bh);
        EXPECT_EQ(back->m_obstacles[i].di, d.m_obstacles[i].di);
        EXPECT_EQ(back->m_obstacles[i].p, d.m_obstacles[i].p);
        EXPECT_EQ(back->m_obstacles[i].r, d.m_obstacles[i].r);
    }
    // In order: not an object, missing fields, bh outside 0 to 3, no p or r, broken syntax,
    // oversized PipeLength.
    for (const char* bad : {"[]", "{\"ID\": 1}", R"({"ID":1,"PipeLength":1,"m_obstacles":[{"pi":0,"bh":9,"di":-1,
                             "p":{"x":0,"y":0,"z":0},"r":{"x":0,"y":0,"z":0}}]})",
                            R"({"ID":1,"PipeLength":1,"m_obstacles":[{"pi":0,"bh":0,"di":-1}]})", "{nope",
                            R"({"ID":1,"PipeLength":100000,"m_obstacles":[]})"}) {
        std::string err;
        EXPECT_FALSE(LevelDataJson::FromJson(bad, &err)) << bad;
        EXPECT_FALSE(err.empty());
    }
}
