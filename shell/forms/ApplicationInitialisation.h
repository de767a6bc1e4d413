#pragma once
// The second half of the start-up: the fundamentals database, the option
// models, the main tool bars and the registrations that fill the program's
// kind registries. A registration that fails ends the program at once.
#include <functional>
#include <string>
#include <vector>

namespace mivo {

class TfrmMain;

// The registration routine of each kind registry. Drawing tools are ours;
// the others belong to subsystems that install theirs at start-up (until
// then the step does nothing but leave its name in Calls).
struct TRegistrationSteps {
  std::function<void()> ChartSeries, Indicators, DrawingTools, Hilites, Scanners, Reports;
};
TRegistrationSteps& RegistrationSteps();
// The names of the steps run so far ("series", "indicators", "drawing tools",
// "hilites", "scanners", "reports"), in order.
std::vector<std::string>& RegistrationCalls();

// How a fatal registration failure ends the process (tests catch it).
extern std::function<void(int Code)> TerminateProcessHook;

class TApplicationInitialisation {
public:
  // Needs the main frame (MainForm()); returns also when the fundamentals
  // check closed it.
  static void InitialiseApplication();
  static bool EnsureFundamentalDatabase();
  static void SetupMainToolbars();
  // The items SetupMainToolbars hides always and the ones it shows.
  static const std::vector<std::string>& AlwaysHiddenItems();
  static const std::vector<std::string>& ShownItems();
  // An action, a sub-menu or a bar button of the frame by its name.
  static void SetItemVisible(TfrmMain& Frame, const std::string& Name, bool Visible);
  static int VisibleFlag(bool Visible) { return Visible ? 2 : 0; }

  static void InitialiseChartSeries();
  static void InitialiseIndicators();
  static void InitialiseDrawingTools();
  static void InitialiseHilites();
  static void InitialiseScanners();
  static void InitialiseReports();

  // The fundamentals subsystem sets this to EnsureFundamentalDatabase when
  // it is part of the program; without it there is no database to ensure.
  static std::function<bool()> FundamentalDatabaseCheck;
  // The folder holding "Settings/FundDB.db3" (the program's folder unless set).
  static std::string SeedFolder;
};

}  // namespace mivo
