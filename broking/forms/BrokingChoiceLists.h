#pragma once
// Drop-down lists of the broking enumerations: filled from a set, each value
// shown in a short or a long text, read and set by value.
#include <QComboBox>

#include <cstdint>
#include <string>

#include "broking/BrokingTypes.h"

namespace mivo::broking {

enum TDisplayMode { dmShort, dmLong };

class TBrCustomCombo : public QComboBox {
  Q_OBJECT
public:
  explicit TBrCustomCombo(QWidget* parent = nullptr);
  ~TBrCustomCombo() override;

  // While set the list does nothing at all (a placeholder while laying out).
  bool Debug = false;
  TDisplayMode DisplayMode() const { return mode_; }
  void SetDisplayMode(TDisplayMode mode);
  // The value of the selected item; 0 with nothing selected.
  int SelectedValue() const;
  // Raises EBrokerError with the list's text when the value is not offered.
  void SelectValue(int value);
  bool Offers(int value) const;
  std::uint32_t ValueSet() const { return set_; }
  // The drop-down width: the widest item text plus 8.
  int DropDownWidth() const;
  void showPopup() override;

protected:
  void Fill(std::uint32_t set);
  virtual int HighestValue() const = 0;
  virtual std::string ShortText(int value) const = 0;
  virtual std::string LongText(int value) const = 0;
  virtual const char* NotAssignedText() const = 0;

private:
  QString Caption(int value) const;
  std::uint32_t set_ = 0;
  TDisplayMode mode_ = dmShort;
  bool destroying_ = false;
};

class TBrCountryCombo : public TBrCustomCombo {
  Q_OBJECT
public:
  using TBrCustomCombo::TBrCustomCombo;
  void SetCountries(TBCountrySet set) { Fill(set); }
  TBCountrySet Countries() const { return ValueSet(); }
  TBCountry SelectedCountry() const { return static_cast<TBCountry>(SelectedValue()); }
  void SelectCountry(TBCountry c) { SelectValue(c); }

protected:
  int HighestValue() const override { return kLastCountry; }
  std::string ShortText(int v) const override { return CountryEnumName(v).substr(2); }
  std::string LongText(int v) const override { return TBrokingCountry(v).DisplayText(); }
  const char* NotAssignedText() const override { return "This country is not assigned to the combo box."; }
};

class TBrDurationCombo : public TBrCustomCombo {
  Q_OBJECT
public:
  using TBrCustomCombo::TBrCustomCombo;
  void SetDurations(TBOrderDurationSet set) { Fill(set); }
  TBOrderDurationSet Durations() const { return static_cast<TBOrderDurationSet>(ValueSet()); }
  TBOrderDuration SelectedDuration() const { return static_cast<TBOrderDuration>(SelectedValue()); }
  void SelectDuration(TBOrderDuration d) { SelectValue(d); }

protected:
  int HighestValue() const override { return bdDate; }
  std::string ShortText(int v) const override { return TBrokingOrderDuration(v).Code(); }
  std::string LongText(int v) const override { return TBrokingOrderDuration(v).DisplayText(); }
  const char* NotAssignedText() const override { return "This duration is not assigned to the combo box."; }
};

class TBrPriceCombo : public TBrCustomCombo {
  Q_OBJECT
public:
  using TBrCustomCombo::TBrCustomCombo;
  void SetPrices(TBOrderPriceSet set) { Fill(set); }
  TBOrderPriceSet Prices() const { return static_cast<TBOrderPriceSet>(ValueSet()); }
  TBOrderPrice SelectedPrice() const { return static_cast<TBOrderPrice>(SelectedValue()); }
  void SelectPrice(TBOrderPrice p) { SelectValue(p); }

protected:
  int HighestValue() const override { return kLastPrice; }
  std::string ShortText(int v) const override { return TBrokingOrderPrice(v).Code(); }
  std::string LongText(int v) const override { return TBrokingOrderPrice(v).DisplayText(); }
  const char* NotAssignedText() const override { return "This price is not assigned to the combo box."; }
};

class TBrOrderActionCombo : public TBrCustomCombo {
  Q_OBJECT
public:
  using TBrCustomCombo::TBrCustomCombo;
  void SetActions(TBOrderActionSet set) { Fill(set); }
  TBOrderActionSet Actions() const { return static_cast<TBOrderActionSet>(ValueSet()); }
  TBOrderAction SelectedAction() const { return static_cast<TBOrderAction>(SelectedValue()); }
  void SelectAction(TBOrderAction a) { SelectValue(a); }

protected:
  int HighestValue() const override { return baBTOC; }
  std::string ShortText(int v) const override { return TBrokingOrderAction(v).Code(); }
  std::string LongText(int v) const override { return TBrokingOrderAction(v).DisplayText(); }
  const char* NotAssignedText() const override { return "This action is not assigned to the combo box."; }
};

}  // namespace mivo::broking
