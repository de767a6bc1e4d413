#pragma once
// The base of every printed report, the agents that make report forms and
// the process-wide registry of report kinds by display name.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "reports/ReportEngine.h"

namespace mivo {

// Where a report hands its prepared pages (the report window's preview).
class IReportPreview {
public:
  virtual ~IReportPreview() = default;
  virtual void ShowPages(TQuickReport& report) = 0;
};

class TMIVOReportForm {
public:
  TMIVOReportForm() = default;
  virtual ~TMIVOReportForm() = default;
  TMIVOReportForm(const TMIVOReportForm&) = delete;
  TMIVOReportForm& operator=(const TMIVOReportForm&) = delete;

  virtual bool AsksParameters() { return true; }
  virtual void HandlePreview(TQuickReport& report);
  virtual void HandleBeforePrint(TQuickReport& report, bool& print);
  virtual void SetPreview(IReportPreview* preview) { Preview_ = preview; }
  virtual void SetReport(TQuickReport* report);
  virtual void FillReport() = 0;
  virtual void RefreshReport();
  virtual bool AskParameters() = 0;

  TQuickReport* Report() const { return Report_; }
  IReportPreview* Preview() const { return Preview_; }
  bool Refreshing = false;
  int HelpContext = 0;

private:
  IReportPreview* Preview_ = nullptr;
  TQuickReport* Report_ = nullptr;
};

// The footer text of the reports: "Printed By " and the application title.
inline constexpr const char kPrintedByText[] = "Printed By Mivo Desk";

// The page header (the title in bold and the print date and time at the
// right margin) and the framed page footer (its text and "Page " number).
void AddReportPageBands(TQuickReport& report, const std::string& title, const std::string& footer);

using TReportFormClass = std::function<std::unique_ptr<TMIVOReportForm>()>;

class TMIVOReportFormAgent {
public:
  explicit TMIVOReportFormAgent(TReportFormClass formClass) : class_(std::move(formClass)) {}
  virtual ~TMIVOReportFormAgent() = default;
  virtual std::unique_ptr<TMIVOReportForm> CreateReportForm() { return class_(); }

private:
  TReportFormClass class_;
};

template <class T>
TReportFormClass ReportFormClassOf() {
  return [] { return std::unique_ptr<TMIVOReportForm>(std::make_unique<T>()); };
}

struct TReportEntry {
  std::string Name;
  std::unique_ptr<TMIVOReportFormAgent> Agent;
};

// The registry, in registration order; it owns its agents.
std::vector<TReportEntry>& ReportRegistry();
// Appends without looking for the name.
void RegisterReport(const std::string& name, TReportFormClass formClass);
// -1 when absent; the lookup ignores case.
int ReportIndexOf(const std::string& name);
// The start-up registrations: each only when its name is not there yet.
// Reports of later subsystems join through AddStartupReport before it runs.
void RegisterReports();
void AddStartupReport(const std::string& name, TReportFormClass formClass);

}  // namespace mivo
