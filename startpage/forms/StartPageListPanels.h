#pragma once
// Two list panels of the panel start page that reopen saved work with a
// double click: the chart pages and split-screen pages below "Chart Pages",
// and the user's quote lists.
#include <string>

#include "core/ChartPageUnit.h"
#include "startpage/forms/StartPageFormBase.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

inline constexpr int kChartPageImage = 101, kSplitScreenImage = 208, kQuoteListImage = 100;

class TfrmStartPageChartPages : public TStartPageFormBase {
  Q_OBJECT
public:
  explicit TfrmStartPageChartPages(QWidget* Owner = nullptr);
  std::string ClassName() const override { return "TfrmStartPageChartPages"; }
  void OpenFocused();
  TChartItemList Files;
  QTreeWidget* vstChartPages;

private:
  TStartPageColumnView view_;
};

class TftmStartPageQuotePages : public TStartPageFormBase {
  Q_OBJECT
public:
  explicit TftmStartPageQuotePages(QWidget* Owner = nullptr);
  std::string ClassName() const override { return "TftmStartPageQuotePages"; }
  void LoadSettings(TObjectFilerObject& Entry) override;
  void SaveSettings(TObjectFilerObject& Entry) override;
  void OpenFocused();
  QTreeWidget* vstWatchLists;

private:
  TStartPageColumnView view_;
};

// Adds both panels to the start page's panel classes.
void RegisterStartPageListPanels();

}  // namespace mivo
