/*
 * Prints a roff manual page to an open stream, mixing fixed sections with the description and
 * option list taken from the CLI11 app it is given. Text from the app passes through a small
 * escaping helper, while the literals carry their own roff markup. The sections are written
 * straight through in page order, and the stream stays open for the caller.
 */
#include "app/ManPage.h"

#include <CLI/CLI.hpp>

#include <string>

#include "app/Replay.h"

namespace app {

void WriteManPage(const CLI::App& app, std::FILE* out) {
    // A backslash would start a roff escape and a bare hyphen may be set as a typographic one, so
    // "--seed" becomes "\-\-seed".
    auto roff = [](std::string t) {
        std::string out;
        for (char c : t) {
            if (c == '\\')
                out += "\\e";
            else if (c == '-')
                out += "\\-";
            else
                out += c;
        }
        // Roff takes a line that begins with a dot or an apostrophe as a request; the zero-width
        // "\&" in front makes it plain text again.
        if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
        return out;
    };
    std::fprintf(out, ".TH VORLIX 6 \"\" \"Vorlix %s\" \"Games\"\n", scenes::GameVersion());
    std::fprintf(out, ".SH NAME\nvorlix \\- steer a snake through the rings of a tube\n");
    std::fprintf(out, ".SH SYNOPSIS\n.B vorlix\n[\\fIOPTIONS\\fR]\n");
    std::fprintf(out,
                 ".SH DESCRIPTION\n%s\n.PP\nDrag sideways, or hold the arrow keys, A and D, the d-pad or the "
                 "left stick, to "
                 "spin the snake around the tube and thread it through the gaps of the rings. Space, Enter or "
                 "the pad's A "
                 "start a run; in the menus the arrows or the stick move the focus and Enter or A press. "
                 "Escape or B is "
                 "the back key. F11 or Alt+Enter switches to full screen.\n",
                 roff(app.get_description()).c_str());
    std::fprintf(out, ".SH OPTIONS\n");
    // CLI11 hides an option by giving it an empty group, so the page skips those just as the help
    // does.
    for (const CLI::Option* o :
         app.get_options([](const CLI::Option* o) { return !o->get_group().empty(); })) {
        // The second argument asks for every name of the option, short and long, joined by commas.
        std::string name = o->get_name(false, true);
        const std::string type = o->get_type_name();
        std::fprintf(out, ".TP\n.B %s", roff(name).c_str());
        // A plain flag expects no values, so its minimum is 0 and no placeholder follows the name.
        if (o->get_expected_min() > 0 && !type.empty()) std::fprintf(out, " \\fI%s\\fR", roff(type).c_str());
        std::fprintf(out, "\n%s\n", roff(o->get_description()).c_str());
    }
    std::fprintf(out,
                 ".SH EXIT STATUS\n0 on success; 1 when the game cannot start (no display, a missing or damaged "
                 "assets folder) or a replay diverged; 2 for a bad option or a replay file it refuses; 3 when the "
                 "session ran but its progress could not be saved (a full disk): the last save that succeeded "
                 "is kept.\n");
    std::fprintf(out,
                 ".SH ENVIRONMENT\n.TP\n.B VORLIX_DATA_DIR\nfolder for the save file and preferences\n.TP\n"
                 ".B VORLIX_ASSETS_DIR\nthe game's data, instead of the share/vorlix folder next to the binary\n.TP\n"
                 ".B VORLIX_PROMO_HOST\nfile host of the cross\\-promotion list and videos, as \\fB\\-\\-promo\\-host\\fR\n.TP\n"
                 ".B VORLIX_OFFLINE\nset to 1: behave as if there were no internet connection, as \\fB\\-\\-offline\\fR\n");
}

} // namespace app
