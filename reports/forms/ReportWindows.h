#pragma once
// The "Reports" list a report is chosen from, and the report window that
// previews the chosen report with its tool bar for parameters, refresh,
// zoom, printing and paging.
#include <QDialog>
#include <QWidget>

#include <memory>
#include <string>

#include "core/forms/SubjectForms.h"
#include "reports/ReportForms.h"
#include "shell/kit/forms/GlobalForms.h"

class QAction;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolBar;

namespace mivo {

class TfrmReportList : public QDialog {
  Q_OBJECT
public:
  explicit TfrmReportList(QWidget* owner = nullptr);
  const std::string& ChosenName() const { return name_; }
  TMIVOReportFormAgent* ChosenAgent() const { return agent_; }

private:
  void OpenChosen();
  QListWidget* list_;
  QPushButton* open_;
  std::string name_;
  TMIVOReportFormAgent* agent_ = nullptr;
};

// The embedded preview: one page at a time at a zoom in per cent.
class TReportPreview : public QWidget, public IReportPreview {
  Q_OBJECT
public:
  explicit TReportPreview(QWidget* parent = nullptr);
  void ShowPages(TQuickReport& report) override;
  void Release() { report_ = nullptr; page_ = 1; Relayout(); }
  bool HasPages() const { return report_ && report_->PageCount() > 0; }
  TQuickReport* Report() const { return report_; }
  int PageNumber() const { return page_; }
  void SetPageNumber(int page);
  int PageCount() const { return report_ ? report_->PageCount() : 0; }
  int Zoom() const { return zoom_; }
  void SetZoom(int percent);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void Relayout();
  TQuickReport* report_ = nullptr;
  int page_ = 1;
  int zoom_ = 100;
};

class TfrmReport : public TSubjectForm, public IOpenedWindow {
  Q_OBJECT
public:
  explicit TfrmReport(QWidget* owner = nullptr);
  ~TfrmReport() override;

  void SetReportForm(std::unique_ptr<TMIVOReportForm> form);
  TMIVOReportForm* ReportForm() const { return form_.get(); }
  TReportPreview* Preview() const { return preview_; }

  std::string GetTabCaption() override;
  std::string GetWindowTitle() override;
  std::string GetDescription() override { return GetTabCaption(); }
  std::string GetGroupName() override { return "Report"; }

  void Settings();
  void Refresh();
  void ZoomIn();
  void ZoomOut();
  void PrintSetup();
  void Print();
  void PreviousPage();
  void NextPage();
  void UpdateToolbar();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void PrepareAndPreview();
  std::unique_ptr<TMIVOReportForm> form_;
  QScrollArea* scroll_;
  TReportPreview* preview_;
  QAction *settings_, *refresh_, *zoomIn_, *zoomOut_, *printSetup_, *print_, *previous_, *next_;
};

// The "Report" window class and the "TfrmReportList" dialog the main
// frame's "Portfolio Reports" opens; the portfolio reports' parameter dialog.
void RegisterReportWindows();

}  // namespace mivo
