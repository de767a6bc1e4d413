#pragma once
// "Interest Rates": the rate curves of every country in one tree, a radio
// mark choosing each country's curve in use, the "User Defined" curve's
// rates edited in place, and "Update" fetching the maker's curves. The
// dialog works on the program's curve lists: OK saves them and lets the
// option underlyings take them again; Cancel, and a close by the window
// frame, reload them from the table.
#include <QDialog>

#include <memory>
#include <string>

#include "base/Formatting.h"
#include "core/ObserverSubjectInterfaces.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mivo {

class TBondRate;
class TRateDownload;

class TfrmBondRates : public QDialog, public IObserver {
public:
  explicit TfrmBondRates(QWidget* Owner = nullptr);
  ~TfrmBondRates() override;
  static constexpr int kHelpContext = 3960;

  // The term each rate column shows (columns 2 to 8).
  static const char* const kColumnTerms[7];

  void ReloadTree();
  // The rate download; Logged adds the request-log entries. False while one
  // runs. The download window calls it unlogged on a dialog it never shows.
  bool StartUpdate(bool Logged);
  void UpdateDone();
  bool Updating() const;
  // The in-place editor's store step for a curve row's rate cell; the
  // conversion error of a text that is not a number is shown and nothing is
  // stored. True when the text was taken.
  bool CommitCell(QTreeWidgetItem* Row, int Column, const QString& Text);
  QString GetCellText(QTreeWidgetItem* Row, int Column) const;
  int GetNodeLevel(QTreeWidgetItem* Row) const;
  // The curve a row stands for; nullptr for a country row.
  TBondRate* GetNodeData(QTreeWidgetItem* Row) const;
  // 253: "Update" follows the router's connection.
  void Update(std::int32_t Code, const std::string& Data) override;
  void RemoteDataChanged(std::int32_t Code);

  // The number conversions of the rate cells (the user's locale).
  TFormatSettings Format = TFormatSettings::Default();

  QTreeWidget* vstRates;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnUpdate;
  QPushButton* btnHelp;

protected:
  void done(int Result) override;
  void reject() override;

private:
  void FillCurveRow(QTreeWidgetItem* Row, TBondRate& Curve, bool Active);
  void MarkChanged(QTreeWidgetItem* Item, int Column);

  std::unique_ptr<TRateDownload> Download_;
  bool Filling_ = false;
};

}  // namespace mivo
