#pragma once
// Fills the overlay and window indicator registries at start-up. Running it
// again adds nothing; an emptied registry is filled again.
namespace mivo {

void RegisterIndicators();

}  // namespace mivo
