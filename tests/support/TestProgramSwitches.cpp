// Linked into the build of MivoDesk that tests start, never into the shipped
// program: before its start-up, MIVO_TEST_NOW sets the program's clock and
// MIVO_TEST_DIALOGS=stderr leaves its message boxes to the text fallback
// (written to standard error, each given its default answer).
#include <cstdlib>
#include <string>

#include "base/DateTime.h"
#include "platform/qt/QtDialogs.h"

namespace {

struct TTestProgramSwitches {
  TTestProgramSwitches() {
    mivo::SetTestClock(mivo::ParseTestClock(std::getenv("MIVO_TEST_NOW")));
    const char* boxes = std::getenv("MIVO_TEST_DIALOGS");
    mivo::platform::LeaveDialogsToText(boxes && std::string(boxes) == "stderr");
  }
} gTestProgramSwitches;

}  // namespace
