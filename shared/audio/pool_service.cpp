/*
 * Registers the two audio pool services, without fields or operations.
 */
#include "shared/audio/pool_service.hpp"

namespace Quendle::Tools {

TOBBIN_REGISTER(PooledAudioManager) {}
TOBBIN_REGISTER(GlobalSoundEmmiter) {}

} // namespace Quendle::Tools
