#pragma once
// The rating dialog of the community: a band from "Strong Sell" to "Strong
// Buy" (or none, which closes the rating), a period and notes; and the
// rating flow that opens it from charts and watch lists.
#include <QDialog>
#include <cstdint>
#include <string>

#include "base/DateTime.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace mivo {

struct TSymbolRec;

class TfrmTrelkRateStock : public QDialog {
  Q_OBJECT
public:
  explicit TfrmTrelkRateStock(QWidget* Parent = nullptr);

  void SetSymbol(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence);
  void SetTitle(const std::string& Description);
  void SetExpiry(TDateTime Expiry) { Expiry_ = Expiry; }
  void SetRatingId(std::int32_t Id);
  void SetBand(std::int32_t Band);
  void SetAverageBand(std::int32_t Band);
  void SetPeriodId(std::int32_t Id);
  void SetEntryDate(TDateTime Date);
  void SetComments(const std::string& Text);

  std::int32_t RatingId() const { return RatingId_; }
  std::int32_t Band() const { return Band_; }
  std::int32_t PeriodId() const { return PeriodId_; }
  TDateTime EntryDate() const { return EntryDate_; }
  bool CloseRating() const { return Close_; }
  // The notes with their lines joined by "|".
  const std::string& Comments() const { return Comments_; }

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void RatingChanged();
  void PeriodChanged();
  void Accept();

  QSlider* tbRating;
  QSlider* tbPeriod;
  QLabel* lblPeriodName;
  QLabel* lblCurrentRating;
  QLabel* lblAverageRating;
  QLabel* lblPeriodStart;
  QLabel* lblPeriodEnd;
  QPlainTextEdit* memNotes;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  std::int32_t RatingId_ = -1;
  std::int32_t Band_ = 0;
  std::int32_t AverageBand_ = 0;
  std::int32_t PeriodId_ = 0;
  TDateTime EntryDate_ = 0;
  TDateTime Expiry_ = 0;
  bool Close_ = false;
  std::string Comments_;
  std::string Symbol_, Exchange_;
  std::int32_t Occurrence_ = 0;
};

// The rating flow: needs a community handle; shows the dialog with the
// user's current rating and, on OK, posts the rating.
void RateSymbol(const TSymbolRec& Record, QWidget* Parent = nullptr);
// Lets the watch lists' rating cells open the rating flow.
void InstallCommunityRatings();

}  // namespace mivo
