// The pure rules of sharing and app requests: the marked rectangle's arithmetic, the time-stamped file
// name, and when two app requests are the same or one is usable at all.
#include <gtest/gtest.h>

#include "services/RequestMessage.h"
#include "services/ZuvNativeShare.h"
#include "services/ZuvScreenShotHelper.h"

using platform::PixelRect;
using platform::ScreenCapture;
using Zuv::ZuvScreenShotHelper;

TEST(ScreenShotRect, MarkersGiveCornerAndFlooredSizes) {
    struct Case {
        platform::Vector2 tl, tr, bl;
        PixelRect want;
    };
    const Case cases[] = {
        {{100, 800}, {400, 800}, {100, 200}, {100, 200, 300, 600}},
        // Sizes are floored to whole pixels; the corner is the top-left's x and the bottom-left's y.
        {{10.7f, 500.9f}, {210.2f, 500.9f}, {10.7f, 100.2f}, {10, 100, 199, 400}},
        // Markers swapped left for right still give a positive width.
        {{400, 800}, {100, 800}, {400, 200}, {400, 200, 300, 600}},
        // Collapsed markers give an empty rectangle.
        {{50, 50}, {50, 50}, {50, 50}, {50, 50, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZuvScreenShotHelper::MarkedRect(c.tl, c.tr, c.bl), c.want);
}

TEST(ScreenShotRect, ClampKeepsOnlyThePartInsideTheFrame) {
    struct Case {
        PixelRect in, want;
    };
    const Case cases[] = {
        {{10, 20, 100, 200}, {10, 20, 100, 200}},
        {{-50, -10, 100, 100}, {0, 0, 50, 90}},     // hangs off the bottom-left
        {{500, 900, 100, 100}, {500, 900, 40, 60}}, // hangs off the top-right of 540x960
        {{600, 100, 50, 50}, {540, 100, 0, 50}},    // wholly outside: nothing to read
        {{0, 0, -20, 30}, {0, 0, 0, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenCapture::Clamp(c.in, 540, 960), c.want);
}

TEST(ScreenShotName, DayMonthYearThenTime) {
    std::tm t{};
    t.tm_mday = 3;
    t.tm_mon = 0;
    t.tm_year = 2027 - 1900;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(Zuv::ZuvNativeShare::TimeStampedName(t), "03-01-2027_09:05:07_screenshot.png");
}

TEST(RequestMessage, ValidNeedsSenderIdAndMessage) {
    struct Case {
        const char *fromID, *id, *message;
        bool valid;
    };
    for (const Case& c : {Case{"1", "r1", "hi", true}, Case{"", "r1", "hi", false},
                          Case{"1", "", "hi", false}, Case{"1", "r1", "", false}}) {
        const Facebook::RequestMessage re{
            .fromName = "", .fromID = c.fromID, .id = c.id, .message = c.message, .func = ""};
        EXPECT_EQ(re.IsValid(), c.valid) << c.fromID << "/" << c.id << "/" << c.message;
    }
}

TEST(RequestMessage, DuplicateBySenderAndDataOrById) {
    auto make = [](std::string from, std::string id, std::string func) {
        return Facebook::RequestMessage{.fromName = "",
                                        .fromID = std::move(from),
                                        .id = std::move(id),
                                        .message = "m",
                                        .func = std::move(func)};
    };
    const auto base = make("7", "r1", "life");
    struct Case {
        Facebook::RequestMessage other;
        bool duplicate;
    };
    const Case cases[] = {
        {make("7", "r2", "life"), true},  // same sender, same data
        {make("8", "r1", "gift"), true},  // same request
        {make("7", "r2", "gift"), false}, // same sender, other data
        {make("8", "r2", "life"), false}, // other sender, same data
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base.IsDuplicate(c.other), c.duplicate) << c.other.fromID << " " << c.other.id;
        EXPECT_EQ(c.other.IsDuplicate(base), c.duplicate) << "symmetric";
    }
}
