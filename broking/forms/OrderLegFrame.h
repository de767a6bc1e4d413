#pragma once
// One order of the order entry form: its market, up to four legs with their
// live quotes, the price type, prices, duration and options. The form fills
// the choice lists and reads them back; the frame arranges its panels, shows
// quotes and lets a quoted price be dragged into a price box.
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "broking/forms/BrokingChoiceLists.h"

class QCheckBox;
class QMimeData;

namespace mivo::broking {

// The mime type of a dragged price and the drag's payload.
inline constexpr const char* kPriceMimeType = "application/x-mivo-price";
class TPriceDragObject {
public:
  explicit TPriceDragObject(QString price) : Price(std::move(price)) {}
  QMimeData* MimeData() const;
  static bool Holds(const QMimeData* data);
  static QString PriceOf(const QMimeData* data);
  QString Price;
};

// Last, Bid or Ask: a left press drags the shown price.
class TPriceLabel : public QLabel {
  Q_OBJECT
public:
  using QLabel::QLabel;

protected:
  void mousePressEvent(QMouseEvent* e) override;
};

// A price box: takes a dragged price while it is enabled.
class TPriceEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TPriceEdit(QWidget* parent = nullptr);

protected:
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
};

// A leg description: double-click asks the quote again.
class TLegDescriptionLabel : public QLabel {
  Q_OBJECT
public:
  using QLabel::QLabel;
signals:
  void doubleClicked();

protected:
  void mouseDoubleClickEvent(QMouseEvent*) override { emit doubleClicked(); }
};

class TOrderDetail : public QFrame {
  Q_OBJECT
public:
  explicit TOrderDetail(QWidget* parent = nullptr);

  void SetLegCount(int n);
  int LegCount() const { return legCount_; }
  void SetMarketVisible(bool v);
  void SetPriceVisible(bool v);
  void SetTrailingStopVisible(bool v);
  void SetEditable(bool v);
  bool Editable() const { return editable_; }
  // Leg 1..4; any other number means every leg.
  void ClearLegQuote(int leg);
  void ClearLegDescription(int leg);
  void ClearAll();
  // Prices are fixed-point values with four decimals, given as doubles.
  void ShowLegQuote(int leg, const std::string& description, bool failed, const std::string& unitText,
                    const std::string& currency, std::int64_t volume, double ask, double bid, double last);
  bool IsLegQuoteValid(int leg) const;
  // The symbol each box held when it was entered, kept for the form.
  std::string& RememberedSymbol(int leg) { return remembered_.at(static_cast<std::size_t>(leg - 1)); }

  // Raised after every change of the layout.
  std::function<void(TOrderDetail*)> OnLayoutChanged;

  struct TLeg {
    TBrOrderActionCombo* Action;
    QLineEdit* Symbol;
    QLineEdit* Qty;
    TLegDescriptionLabel* Desc;
    TPriceLabel* Last;
    TPriceLabel* Bid;
    TPriceLabel* Ask;
    QLabel* Vol;
  };
  TLeg& Leg(int n) { return legs_.at(static_cast<std::size_t>(n - 1)); }

  QFrame* pnlMarket;
  QLabel* lblMarket;
  TBrCountryCombo* cbMarket;
  QComboBox* cbMarketDerived;
  QFrame* pnlOrderLegs;
  QLabel *lblLegAction, *lblLegSymbol, *lblLegQty, *lblLegDescription, *lblLegLast, *lblLegBid, *lblLegAsk,
      *lblLegVol;
  QFrame* pnlPrice;
  QLabel* lblPrice;
  TBrPriceCombo* cbPrice;
  QLabel* Label55;
  TBrDurationCombo* cbDuration;
  QCheckBox* cbAllOrNone;
  QLabel* lblPrice1;
  TPriceEdit* edtPrice1;
  QLabel* lblPrice2;
  TPriceEdit* edtPrice2;
  QLabel* lblExpiryDate;
  QDateTimeEdit* dtpExpiryDate;
  QFrame* pnlTrailingStop;
  QCheckBox* chkTrailingStop;

private:
  void Relayout();
  void KeepExpiryInFuture();

  std::array<TLeg, 4> legs_{};
  std::array<bool, 4> quoteValid_{};
  std::array<std::string, 4> remembered_{};
  int legCount_ = 0;
  bool marketShown_ = true, priceShown_ = true, trailingShown_ = false, editable_ = true;
};

}  // namespace mivo::broking
