/*
 * Two fixed tables pair a pattern name with two or three colours, and callers get a const
 * reference to a table that lives until the program ends.
 */
#include "content/ColorPatterns.h"

namespace content {

using platform::Color;

const std::vector<Snake::ColorParten>& ColorPatterns::Light() {
    // Built on the first call, so code that runs during another source file's static
    // initialisation still gets a filled list.
    static const std::vector<Snake::ColorParten> sets{
        {"Sky", {Color::FromHex(0x3FA9F5FF), Color::FromHex(0x7AC943FF), Color::FromHex(0xFFD23FFF)}},
        {"Lagoon", {Color::FromHex(0x20C5B5FF), Color::FromHex(0x4E7CF2FF)}},
        {"Candy", {Color::FromHex(0xB56CF0FF), Color::FromHex(0x43C6F0FF), Color::FromHex(0x9BE15DFF)}},
        {"Meadow", {Color::FromHex(0x5CCB5FFF), Color::FromHex(0xF5D547FF)}},
    };
    return sets;
}

const std::vector<Snake::ColorParten>& ColorPatterns::Dark() {
    static const std::vector<Snake::ColorParten> sets{
        {"Night", {Color::FromHex(0x2E6BE6FF), Color::FromHex(0x8E44D9FF)}},
        {"Neon", {Color::FromHex(0x00E5C8FF), Color::FromHex(0xE6E23AFF), Color::FromHex(0x3D8BFFFF)}},
        {"Forest", {Color::FromHex(0x2FA35AFF), Color::FromHex(0x1F8A99FF)}},
    };
    return sets;
}

} // namespace content
