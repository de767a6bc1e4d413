#pragma once

namespace mivo {

// The fundamental windows and dialogs, and what the fundamentals database
// asks of the running program: the events pumped during long writes, the
// don't-ask box, the hourglass over long queries.
void InstallFundamentalWindows();

}  // namespace mivo
