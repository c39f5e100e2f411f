/*
 * Makes type names readable and keeps the process-wide list of reset callbacks that singletons
 * join on first use.
 */
#include "foundation/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace Zuv {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

namespace {
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
} // namespace

void RegisterSingletonReset(void (*reset)()) { Resets().push_back(reset); }

// The list is kept, since each singleton type registers only once.
void ResetAllSingletons() {
    for (auto r : Resets()) r();
}

} // namespace Zuv
