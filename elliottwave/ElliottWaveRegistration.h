#pragma once
// Registers "Elliott Wave" and then "Elliott Wave (Long Range)" with the
// highlighter kinds, once (start-up).
namespace mivo {
void RegisterElliottWaveHiLite();
}  // namespace mivo
