// The manual page vorlix(6), written from the same option table as --help.
#pragma once
#include <cstdio>

namespace CLI {
class App;
}

namespace app {

void WriteManPage(const CLI::App& table, std::FILE* out);

} // namespace app
