#pragma once
// Word that the default price database object is going away.
#include <cstdint>

#include "core/ObserverSubjectInterfaces.h"

namespace mivo {

// Told just before the default database object is freed or replaced; every
// security of it goes with it. Holders forget theirs and find them again
// later: they look nothing up while they hear it, since a database made then
// would read folders the caller is about to change. The frame passes it on
// to its windows.
inline constexpr std::int32_t kNotifyPriceDatabaseClosing = 112;

// The subject that tells it (main thread).
TSimpleSubject& DefaultDatabaseEvents();

}  // namespace mivo
