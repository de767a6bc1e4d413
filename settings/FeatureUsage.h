#pragma once
// Usage recording: every command of the program has an activity number that
// it records before it acts. The usage controller is made on first use;
// recording never disturbs the command that triggered it.
#include <cstdint>
#include <string>

#include "settings/NeighbourServices.h"

namespace mivo {

// The controller, made on first use from the download login (not asked for
// when missing), product number 34 and the folder "Metrics/" of the program
// folder. Nothing when that fails; the next call tries again.
IFeatureUsageController* UsageController();
// The same, but a failure to make it raises (the broker integration's road).
IFeatureUsageController* UsageControllerOrRaise();
// Passes the activity number to the controller; swallows every failure.
void RecordFeatureUsage(std::int32_t Activity) noexcept;
// At the end of the run.
void FreeUsageController();

// Where the login and the program folder come from (the settings object
// unless set); tests point them elsewhere.
struct TUsageEnvironment {
  std::string ProgramFolder;  // ends with '/'
  std::function<std::string()> Login;
};
void SetUsageEnvironment(TUsageEnvironment Environment);

}  // namespace mivo
