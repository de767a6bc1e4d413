#pragma once
// "Detailed information": one expert analysis explained, or the scale of the
// brokers' recommendations. The hosts choose the page and fill the data.
#include <QDialog>

#include <string>

#include "fundamentals/MemoryData.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTextEdit;

namespace mivo {

class TFundamentalData;

class TfrmFundamentalExpertInfo : public QDialog {
  Q_OBJECT
public:
  enum TInfoPage { tsExpert = 0, tsBroker = 1 };
  static constexpr const char* kBrokerText =
      "Each analyst's recommendation is translated to a whole rating from 1 to 5:\n\n"
      "  Strong Buy\t1.0 - 1.5\n  Buy\t\t1.6 - 2.5\n  Hold\t\t2.6 - 3.5\n  Underperform\t3.6 - 4.5\n"
      "  Sell\t\t4.6 - 5.0\n\n"
      "A consensus recommendation is the average of all brokers' ratings, so it need not be a whole "
      "number (for example 2.5).";

  explicit TfrmFundamentalExpertInfo(QWidget* Parent = nullptr);
  void SetPage(TInfoPage Page);
  TInfoPage Page() const;
  // The expert page from the analysis' information ("Author", "AnalysisName", "Description").
  void SetExpertInfo(const TMemoryData& Table);
  void LoadExpertInfo(const TFundamentalData& Data, int AnalysisId);
  const TMemoryData& ExpertInfo() const { return mdExpertInfo_; }

  // The hosts' way of showing it: modal on the expert page of an analysis
  // or on the broker page, freed afterwards.
  static void ShowExpert(QWidget* Owner, const TFundamentalData& Data, int AnalysisId);
  static void ShowBroker(QWidget* Owner);

private:
  QStackedWidget* pcInfoKind_;
  QLabel* lblAuthor_;
  QLabel* lblAnalysisName_;
  QTextEdit* memDescription_;
  QLabel* imgPhoto_;
  TMemoryData mdExpertInfo_;
};

// "Download Custom": how much fundamental history a custom request asks for.
class TfrmDownloadCustomFund : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDownloadCustomFund(QWidget* Parent = nullptr);
  // The number box's months ("Years" times 12); -1 when it holds no whole number.
  int GetMonthsToRequest() const;
  // "Set as Default": the number and the unit become the settings; false
  // (with a message, nothing stored) when the number is no whole number.
  bool SetAsDefault();

  void accept() override;

private:
  bool ReadNumber(int& Value) const;
  QLineEdit* edMonthsToRequest_;
  QComboBox* cbxMonths_;
};

}  // namespace mivo
