// The developer dumps behind `vorlix --dump-level N` and `vorlix --dump-catalogue`: one JSON line per
// level or template. They need a current engine (templates are read from prototypes).
#pragma once
#include <cstdio>

namespace content {

class LevelDump {
public:
    // Prints level N as the game would play it: the designed one for a designed index, else a freshly
    // generated one, with "designed": true or false. Returns the exit code (1 when it cannot be built).
    static int DumpLevel(int id, std::FILE* out);
    static int DumpCatalogue(std::FILE* out);
    // `--test-random`: the generator check over levels 1 to 200 on the engine log (switched on for it);
    // exit 1 when a level has no trap template among its candidates.
    static int TestRandom();
    // `--test-obstacle-dis`: one ring of every template lined up at `dis` (stored as the remembered
    // spacing), or at the remembered spacing when `dis` < 0; one JSON line per ring.
    static int TestObstacleDis(float dis, std::FILE* out);
};

} // namespace content
