#pragma once
// Windows that write what they were opened with (class and symbol or file)
// into one log, for tests of the commands that open them; and a chart-page
// file of one symbol as the chart windows store it.
#include <filesystem>
#include <string>
#include <vector>

#include "core/ObjectFilers.h"
#include "shell/kit/forms/GlobalForms.h"
#include "tests/shell/ShellFormsFixture.h"

namespace mivo::test {

inline std::vector<std::string>& Opened() {
  static std::vector<std::string> log;
  return log;
}

// A window of one class that writes the class and the symbol it was given.
template <const char* Class>
class TRecordingWindow : public TTestWindow, public IOpenedWindow {
public:
  using TTestWindow::TTestWindow;
  void SetSymbol(const TSymbolRec& r) override { Opened().push_back(std::string(Class) + " " + r.Symbol); }
  void SetSecurity(TVKTSecurity* s) override { Opened().push_back(std::string(Class) + " " + s->GetSymbol()); }
  void LoadFile(const std::string&, const std::string& file) override {
    Opened().push_back(std::string(Class) + " file " + std::filesystem::path(file).filename().string());
  }
};

inline void WriteChartPage(const std::filesystem::path& file, const std::string& symbol) {
  TObjectFiler f;
  f.SetFileType("Chart Page");
  f.SetVersion(1.0);
  TObjectFilerObject* base = f.GetObject("Chart")->GetObject("BaseSeries");
  base->WriteString("Symbol", symbol);
  base->WriteString("Exchange", "ASX");
  base->WriteInteger("Occurrence", 1);
  std::filesystem::create_directories(file.parent_path());
  f.SaveToFile(file.string());
}

}  // namespace mivo::test
