#pragma once
// Three small frames of the information pages: the quote detail of a
// security's last trading day, the stock splits calendar of a month or of
// one symbol, and the embedded help box.
#include <QFrame>
#include <QWidget>

#include <string>

#include "core/SymbolListUnit.h"
#include "startpage/SplitsCalendar.h"

class QLabel;
class QTableWidget;

namespace mivo {

class TSorvaneQuoteDetailFrame : public QWidget {
  Q_OBJECT
public:
  explicit TSorvaneQuoteDetailFrame(QWidget* Parent = nullptr);
  // True: the labels (152 pixels high); False: the overview grid (165).
  void SetMode(bool Labels);
  bool Mode() const { return mode_; }
  void LoadSymbol(const TSymbolRec& Symbol);

  QWidget* pnlLabels;
  QLabel *lblClose, *lblOpen, *lblChange, *lblPercent, *lblHigh, *lblLow, *lblRange, *lblExchange, *lblVolume;
  QLabel *imgUp, *imgDown;
  QTableWidget* grdNorvessaQuoteDetailsView;

private:
  bool mode_ = true;
};

class TSorvaneSplitCalendarFrame : public QWidget, public ISplitCalendarView {
  Q_OBJECT
public:
  explicit TSorvaneSplitCalendarFrame(QWidget* Parent = nullptr);
  ~TSorvaneSplitCalendarFrame() override;
  void ShowMonth(TDateTime Date);
  void ShowSymbol(const TSymbolRec& Symbol);
  void Refresh();
  void RefreshSplits() override { Refresh(); }
  int Month() const { return month_; }
  int Year() const { return year_; }

  QTableWidget* grdRawDataView;

private:
  void Fill();
  int month_ = -1, year_ = -1;
};

class TfraEmbeddedHelp : public QFrame {
  Q_OBJECT
public:
  explicit TfraEmbeddedHelp(QWidget* Parent = nullptr);
  void SetTopic(const std::string& Topic);
  const std::string& Topic() const { return topic_; }
  QLabel* lblTitle;
  QLabel* lblText;

private:
  std::string topic_;
};

inline constexpr const char* kHelpNotAvailable = "Help is not available";

}  // namespace mivo
