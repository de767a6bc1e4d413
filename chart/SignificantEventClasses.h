#pragma once
// Dated events shown beside the price bars: company events (earnings,
// dividends) and the user's orders and fills, grouped by date.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "core/MivoKinds.h"

namespace mivo {

std::string EventKindName(std::uint8_t Kind);

class TEventItem {
public:
  TEventItem() = default;
  virtual ~TEventItem() = default;
  virtual void Assign(const TEventItem& Source);
  virtual std::unique_ptr<TEventItem> Clone() const;
  virtual std::string GetDescription() const { return Description; }

  int MarkerBottom = 0;
  TDateTime Date = 0;
  std::string Name;
  std::string Description;
  int Spare1 = 0;
  int Spare2 = 0;
  std::uint8_t Kind = evNone;  // a TEventKind
  int Extra = 0;
  int MarkerLeft = 0, MarkerRight = 0, MarkerTop = 0;
  bool Visible = true;
};

class TSignificantEventItem : public TEventItem {
public:
  TSignificantEventItem() = default;
  TSignificantEventItem(std::uint8_t Kind, std::uint8_t Change, const std::string& Details, const std::string& URL,
                        const std::string& Name, double Value, TDateTime Date);
  void Assign(const TEventItem& Source) override;
  std::unique_ptr<TEventItem> Clone() const override;
  std::uint8_t Change = 0;  // 0 equal, 1 lower, 2 higher
  std::string URL;
  double Value = 0;
  double SecondValue = 0;
};

class TSymbolTradeEventItem : public TEventItem {
public:
  TSymbolTradeEventItem();
  void Assign(const TEventItem& Source) override;
  std::unique_ptr<TEventItem> Clone() const override;
  std::string GetDescription() const override { return TradeDescription; }
  std::string OrderID;
  int Quantity = 0;
  double Price = 0;
  std::string SpareText;
  std::uint8_t Side = 0;  // 0 buy, 1 sell
  std::string TradeDescription = "No details available.";
  std::string AccountDetail;
  std::string AccountName;
};

std::string TradeSideText(const TSymbolTradeEventItem& Item);

class TEventItemList {
public:
  explicit TEventItemList(TDateTime Date = 0, bool Owns = true);
  ~TEventItemList();
  TEventItemList(const TEventItemList&) = delete;
  TEventItemList& operator=(const TEventItemList&) = delete;
  std::unique_ptr<TEventItemList> Clone() const;

  void Add(TEventItem* Item);  // taken over when the list owns its items
  TEventItem* GetItem(int Index) const;
  int Count() const { return static_cast<int>(Items_.size()); }
  void Clear();
  bool OwnsItems() const { return Owns_; }

  TDateTime Date = 0;
  TDateTime Monday = 0;
  TDateTime Friday = 0;
  TDateTime MonthStart = 0;
  TDateTime MonthEnd = 0;

private:
  bool Owns_;
  std::vector<TEventItem*> Items_;
};

class TEventItemListList {
public:
  explicit TEventItemListList(bool Owns = true) : Owns_(Owns) {}
  virtual ~TEventItemListList();
  TEventItemListList(const TEventItemListList&) = delete;
  TEventItemListList& operator=(const TEventItemListList&) = delete;
  virtual void Assign(const TEventItemListList& Other);

  void Add(TEventItemList* List);
  TEventItemList* GetList(int Index) const;
  int Count() const { return static_cast<int>(Lists_.size()); }
  void Clear();

  void SetFilter(const std::string& Text);
  const std::string& Filter() const { return Filter_; }
  bool IsEventTypeShown(int EventType) const;
  static std::uint8_t EventTypeToKind(int EventType);
  int IndexOfDay(TDateTime Day) const;
  int IndexOfDate(bool MatchWeek, bool MatchMonth, TDateTime Date) const;
  bool HasEventOfKind(std::uint8_t Kind, TDateTime Day) const;
  int IndexOfLastInRange(bool MatchWeek, bool MatchMonth, TDateTime From, TDateTime To) const;
  bool FindEventsAt(int X, int Y, int& ItemIndex, int& ListIndex, std::vector<std::string>& Result) const;

private:
  bool FilterValue(const std::string& Name) const;
  bool Owns_;
  std::vector<TEventItemList*> Lists_;
  std::string Filter_ = "seEarnings=True";
};

// One company event of the fundamentals data.
struct TCompanyEventRow {
  TDateTime StartDate = 0;
  int EventType = 0;
  std::string EventName, URL, Details;
  double Value = 0;
};
// Empties the lists and adds, in start-date order, one list per event whose
// type the filter shows and whose kind that day has none yet; each item's
// change is its value against the previous event's.
void FillCompanyEvents(TEventItemListList& Lists, std::vector<TCompanyEventRow> Rows);

// One order (evTradeOrder) or fill (evTradeFill) of a security at a broker.
struct TTradeEventRow {
  TDateTime Date = 0;
  std::uint8_t Kind = evTradeOrder;
  std::uint8_t Side = 0;  // 0 buy, 1 sell
  int Quantity = 0;
  double Price = 0;
  std::string OrderID, AccountID, AccountName, Description;
};
inline constexpr const char* kUnknownAccount = "Unknown Account";
// Empties the lists and files each order and fill under its day.
void FillTradeEvents(TEventItemListList& Lists, const std::vector<TTradeEventRow>& Rows);

}  // namespace mivo
