// What --autoplay= accepts, and that a pilot's faults shrink as its skill grows and vanish at skill 1.
#include <gtest/gtest.h>

#include "gameplay/AutoPilot.h"

using Snake::AutoPilot;

// Checks the text form of a pilot's style and the faults that its level gives it. A table of
// inputs goes through Style::Parse, and each accepted style is printed with Name and parsed again.
// The second test walks Hand::ForLevel from level 0 upwards and compares neighbouring levels.
TEST(AutoPilotStyle, ParsesThePilotNames) {
    struct Case {
        const char* text;
        bool ok;
        AutoPilot::Skill skill;
        float level;
    };
    // Rows marked false carry a filler skill and level that are not compared. Accepted levels run
    // from 0 to 1 inclusive; exponents, trailing letters and a capital S are refused.
    const Case cases[] = {
        {"", true, AutoPilot::Skill::Good, 1},         {"good", true, AutoPilot::Skill::Good, 1},
        {"bad", true, AutoPilot::Skill::Bad, 1},       {"idle", true, AutoPilot::Skill::Idle, 1},
        {"skill:0", true, AutoPilot::Skill::Good, 0},  {"skill:0.25", true, AutoPilot::Skill::Good, 0.25f},
        {"skill:1", true, AutoPilot::Skill::Good, 1},  {"skill:1.0", true, AutoPilot::Skill::Good, 1},
        {"skill:", false, {}, 0},                      {"skill:1.5", false, {}, 0},
        {"skill:-0.5", false, {}, 0},                  {"skill:0.5x", false, {}, 0},
        {"skill:nan", false, {}, 0},                   {"skill:1e-1", false, {}, 0},
        {"great", false, {}, 0},                       {"Skill:0.5", false, {}, 0},
    };
    for (const Case& c : cases) {
        const auto style = AutoPilot::Style::Parse(c.text);
        // Must stop the test on a mismatch, because the lines below read through style.
        ASSERT_EQ(style.has_value(), c.ok) << c.text;
        if (!style) continue;
        EXPECT_EQ(style->skill, c.skill) << c.text;
        EXPECT_FLOAT_EQ(style->level, c.level) << c.text;
        // The name it prints parses back to the same pilot.
        const auto again = AutoPilot::Style::Parse(style->Name());
        ASSERT_TRUE(again) << style->Name();
        EXPECT_EQ(again->skill, style->skill);
        // Leaves room for a printed level rounded to two decimals.
        EXPECT_NEAR(again->level, style->level, 0.005f);
    }
}

TEST(AutoPilotStyle, FaultsShrinkWithSkillAndVanishAtOne) {
    const AutoPilot::Hand perfect = AutoPilot::Hand::ForLevel(1);
    EXPECT_EQ(perfect.reactionSeconds, 0);
    EXPECT_EQ(perfect.aimError, 0);
    EXPECT_EQ(perfect.hesitation, 0);
    EXPECT_EQ(perfect.freezeSeconds, 0);
    AutoPilot::Hand last = AutoPilot::Hand::ForLevel(0);
    EXPECT_GT(last.reactionSeconds, 0.2f); // a first-time player is well behind
    for (float s : {0.25f, 0.5f, 0.75f, 0.99f}) {
        const AutoPilot::Hand h = AutoPilot::Hand::ForLevel(s);
        EXPECT_LT(h.reactionSeconds, last.reactionSeconds) << s;
        EXPECT_LT(h.aimError, last.aimError) << s;
        EXPECT_LT(h.hesitation, last.hesitation) << s;
        // Each level is compared with the one before it, 0.5 against 0.25 for example, so the
        // faults must fall at every step and not just stay below level 0.
        last = h;
    }
}
