/*
 * Logs a message unchanged, or as "prefix: message" when the component has a prefix.
 */
#include "engine/ui/debug_log.hpp"

#include "engine/core/log.hpp"

namespace tobbin {

TOBBIN_REGISTER(DebugLog) {
    t.field("prefix", &DebugLog::prefix);
    t.op("Log", &DebugLog::Log);
}

void DebugLog::Log(const std::string& message) {
    log::info(prefix.empty() ? message : prefix + ": " + message);
}

} // namespace tobbin
