#pragma once

namespace mivo {

// Usage reporting and the community ratings of the online services.
void InstallOnlineServices();

}  // namespace mivo
