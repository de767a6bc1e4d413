#include "reports/ReportForms.h"

#include "base/Formatting.h"

namespace mivo {

void TMIVOReportForm::HandlePreview(TQuickReport& report) {
  if (Preview_) Preview_->ShowPages(report);
}

void TMIVOReportForm::HandleBeforePrint(TQuickReport&, bool& print) {
  if (!Refreshing && AsksParameters()) print = AskParameters();
  // The report fills in any case; a cancelled one is left without pages.
  FillReport();
}

void TMIVOReportForm::SetReport(TQuickReport* report) {
  Report_ = report;
  if (!report) return;
  report->OnPreview = [this](TQuickReport& r) { HandlePreview(r); };
  report->BeforePrint = [this](TQuickReport& r, bool& print) { HandleBeforePrint(r, print); };
}

void TMIVOReportForm::RefreshReport() {
  if (!Report_) return;
  Refreshing = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{Refreshing};
  Report_->Prepare();
  Report_->Preview();
}

void AddReportPageBands(TQuickReport& report, const std::string& title, const std::string& footerText) {
  report.ReportTitle = title;
  TReportBand& header = report.AddBand(rbPageHeader, 30);
  header.Add(riLabel, title, 0, 400, Qt::AlignLeft, true).FontSize = 12;
  // The right-hand items end at the right margin of either orientation.
  const int right = static_cast<int>(report.PageSize().width()) - 72;
  header.Add(riDateTime, "", right - 223, 223, Qt::AlignRight);
  TReportBand& footer = report.AddBand(rbPageFooter, 18);
  footer.Frame = true;
  footer.Add(riLabel, footerText, 0, 300);
  footer.Add(riPageNumber, "Page ", right - 223, 223, Qt::AlignRight);
}

std::vector<TReportEntry>& ReportRegistry() {
  static std::vector<TReportEntry> registry;
  return registry;
}

void RegisterReport(const std::string& name, TReportFormClass formClass) {
  ReportRegistry().push_back({name, std::make_unique<TMIVOReportFormAgent>(std::move(formClass))});
}

int ReportIndexOf(const std::string& name) {
  const auto& r = ReportRegistry();
  for (size_t i = 0; i < r.size(); ++i)
    if (SameText(r[i].Name, name)) return static_cast<int>(i);
  return -1;
}

namespace {
std::vector<std::pair<std::string, TReportFormClass>>& StartupReports() {
  static std::vector<std::pair<std::string, TReportFormClass>> reports;
  return reports;
}
}  // namespace

void AddStartupReport(const std::string& name, TReportFormClass formClass) {
  StartupReports().emplace_back(name, std::move(formClass));
}

void RegisterReports() {
  for (const auto& [name, formClass] : StartupReports())
    if (ReportIndexOf(name) < 0) RegisterReport(name, formClass);
}

}  // namespace mivo
