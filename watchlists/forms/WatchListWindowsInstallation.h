#pragma once

namespace mivo {

// The watch-list window quote lists open in, the list exchange, and the
// catalogues of the user's documents.
void InstallWatchListWindows();

}  // namespace mivo
