#include "app/ProgramInstallation.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "platform/ProcessProtection.h"
#include "shell/forms/ProgramMain.h"

int main(int argc, char** argv) {
  // Logins and request texts stay out of core files (a debugging setting may allow them again).
  mivo::platform::KeepCoreDumpsOff();
  mivo::InstallProgram();
  const int result = mivo::RunMivoDesk(argc, argv);
  mivo::TSQLiteThreadProcessor::Free();
  return result;
}
