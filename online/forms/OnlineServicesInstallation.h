#pragma once

namespace mivo {

// Usage reporting, the community ratings and the downloader's history copy
// window of the online services.
void InstallOnlineServices();

}  // namespace mivo
