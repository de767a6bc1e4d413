#pragma once
// "Chart Pages": the saved chart pages of one security (below "Chart Pages"
// beside the program), one to be chosen and opened by the caller.
#include <QDialog>

#include <cstdint>
#include <string>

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

  std::string FileName, Title;
  QTreeWidget* lstPages = nullptr;
  QPushButton* btnOpen = nullptr;
  QPushButton* btnCancel = nullptr;

private:
  void Choose();
};

}  // namespace mivo
