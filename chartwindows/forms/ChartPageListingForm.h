#pragma once
// "Chart Pages": the saved chart pages of one security (below "Chart Pages"
// beside the program), one to be chosen and opened by the caller.
#include <QDialog>

#include <cstdint>
#include <string>

#include "core/ObserverSubjectInterfaces.h"

class QTreeWidget;
class QPushButton;

namespace mivo {

class TfrmChartPageListing : public QDialog {
  Q_OBJECT
public:
  explicit TfrmChartPageListing(QWidget* Parent = nullptr);
  // Lists the pages of the security and shows the dialog modally: mrYes
  // when a page was chosen (FileName and Title then name it), else mrCancel.
  int ShowForSymbol(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence);
  // The window that opened it follows it while it runs; it is told with
  // kind 2 and the dialog's name when the dialog ends.
  void Attach(IObserver* Observer) { observers_.Attach(Observer, true); }
  void Detach(IObserver* Observer) { observers_.Detach(Observer); }
  const std::vector<IObserver*>& Observers() const { return observers_.Items(); }
  void done(int Result) override;

  std::string FileName, Title;
  QTreeWidget* lstPages = nullptr;
  QPushButton* btnOpen = nullptr;
  QPushButton* btnCancel = nullptr;

private:
  void Choose();
  TObserverList observers_;
};

}  // namespace mivo
