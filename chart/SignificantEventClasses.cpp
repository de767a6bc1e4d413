#include "chart/SignificantEventClasses.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "base/Formatting.h"

namespace mivo {

std::string EventKindName(std::uint8_t Kind) {
  static const char* const names[] = {"None",        "Reporting",  "Earnings",    "Dividends",
                                      "Trade Entry", "Trade Exit", "Trade Order", "Trade Fill"};
  return Kind < 8 ? names[Kind] : "";
}

void TEventItem::Assign(const TEventItem& s) {
  Date = s.Date;
  Spare1 = s.Spare1;
  Spare2 = s.Spare2;
  Name = s.Name;
  Description = s.GetDescription();
  Kind = s.Kind;
  Extra = s.Extra;
  Visible = s.Visible;
}

std::unique_ptr<TEventItem> TEventItem::Clone() const {
  auto c = std::make_unique<TEventItem>();
  c->Assign(*this);
  return c;
}

TSignificantEventItem::TSignificantEventItem(std::uint8_t kind, std::uint8_t change, const std::string& details,
                                             const std::string& url, const std::string& name, double value,
                                             TDateTime date) {
  Kind = kind;
  Change = change;
  Description = details;
  URL = url;
  Name = name;
  Value = value;
  Date = date;
}

void TSignificantEventItem::Assign(const TEventItem& s) {
  TEventItem::Assign(s);
  if (auto* e = dynamic_cast<const TSignificantEventItem*>(&s)) {
    Change = e->Change;
    URL = e->URL;
    Value = e->Value;
    SecondValue = e->SecondValue;
  }
}

std::unique_ptr<TEventItem> TSignificantEventItem::Clone() const {
  auto c = std::make_unique<TSignificantEventItem>();
  c->Assign(*this);
  return c;
}

TSymbolTradeEventItem::TSymbolTradeEventItem() { Kind = evTradeOrder; }

void TSymbolTradeEventItem::Assign(const TEventItem& s) {
  TEventItem::Assign(s);
  if (auto* e = dynamic_cast<const TSymbolTradeEventItem*>(&s)) {
    OrderID = e->OrderID;
    Quantity = e->Quantity;
    Price = e->Price;
    SpareText = e->SpareText;
    Side = e->Side;
    TradeDescription = e->TradeDescription;
    AccountDetail = e->AccountDetail;
    AccountName = e->AccountName;
  }
}

std::unique_ptr<TEventItem> TSymbolTradeEventItem::Clone() const {
  auto c = std::make_unique<TSymbolTradeEventItem>();
  c->Assign(*this);
  return c;
}

std::string TradeSideText(const TSymbolTradeEventItem& Item) {
  if (Item.Side == 0) return "Buy";
  if (Item.Side == 1) return "Sell";
  return "";
}

// --- TEventItemList -----------------------------------------------------------------------------

TEventItemList::TEventItemList(TDateTime date, bool owns) : Date(date), Owns_(owns) {
  const TDateTime day = std::floor(date);
  const int dow = DayOfWeek(day);  // Sunday = 1
  Monday = day - (dow - 2);
  Friday = day + (6 - dow);
  int y = 0, m = 0, d = 0;
  DecodeDate(day, y, m, d);
  MonthStart = EncodeDate(y, m, 1);
  MonthEnd = (m == 12 ? EncodeDate(y + 1, 1, 1) : EncodeDate(y, m + 1, 1)) - 1;
}

TEventItemList::~TEventItemList() { Clear(); }

void TEventItemList::Clear() {
  if (Owns_)
    for (TEventItem* i : Items_) delete i;
  Items_.clear();
}

void TEventItemList::Add(TEventItem* Item) { Items_.push_back(Item); }

TEventItem* TEventItemList::GetItem(int Index) const {
  return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)] : nullptr;
}

std::unique_ptr<TEventItemList> TEventItemList::Clone() const {
  auto c = std::make_unique<TEventItemList>(Date, true);
  c->Monday = Monday;
  c->Friday = Friday;
  c->MonthStart = MonthStart;
  c->MonthEnd = MonthEnd;
  for (TEventItem* i : Items_) c->Add(i->Clone().release());
  return c;
}

// --- TEventItemListList -------------------------------------------------------------------------

TEventItemListList::~TEventItemListList() { Clear(); }

void TEventItemListList::Clear() {
  if (Owns_)
    for (TEventItemList* l : Lists_) delete l;
  Lists_.clear();
}

void TEventItemListList::Add(TEventItemList* List) { Lists_.push_back(List); }

TEventItemList* TEventItemListList::GetList(int Index) const {
  return Index >= 0 && Index < Count() ? Lists_[static_cast<std::size_t>(Index)] : nullptr;
}

void TEventItemListList::Assign(const TEventItemListList& o) {
  Filter_ = o.Filter_;
  for (TEventItemList* l : o.Lists_) Add(l->Clone().release());
}

bool TEventItemListList::FilterValue(const std::string& Name) const {
  std::stringstream in(Filter_);
  std::string pair;
  while (std::getline(in, pair, ',')) {
    const auto eq = pair.find('=');
    if (eq == std::string::npos) continue;
    auto trim = [](std::string s) {
      const auto a = s.find_first_not_of(" \"");
      const auto b = s.find_last_not_of(" \"");
      return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    if (!SameText(trim(pair.substr(0, eq)), Name)) continue;
    const std::string v = trim(pair.substr(eq + 1));
    return SameText(v, "TRUE") || SameText(v, "T") || v == "1" || v == "-1";
  }
  return false;
}

void TEventItemListList::SetFilter(const std::string& Text) {
  Filter_ = Text;
  const bool earnings = FilterValue("seEarnings"), dividends = FilterValue("seDividends");
  for (TEventItemList* l : Lists_)
    for (int i = 0; i < l->Count(); ++i) {
      TEventItem* e = l->GetItem(i);
      e->Visible = (e->Kind == evEarnings && earnings) || (e->Kind == evDividends && dividends);
    }
}

bool TEventItemListList::IsEventTypeShown(int t) const {
  if (t == 2) return FilterValue("seEarnings");
  if (t == 41) return FilterValue("seDividends");
  return false;
}

std::uint8_t TEventItemListList::EventTypeToKind(int t) {
  return t == 2 ? evEarnings : (t == 41 ? evDividends : evNone);
}

int TEventItemListList::IndexOfDay(TDateTime Day) const {
  for (int i = 0; i < Count(); ++i)
    if (std::floor(Lists_[static_cast<std::size_t>(i)]->Date) == std::floor(Day)) return i;
  return -1;
}

int TEventItemListList::IndexOfDate(bool week, bool month, TDateTime Date) const {
  const TDateTime d = std::floor(Date);
  for (int i = 0; i < Count(); ++i) {
    const TEventItemList* l = Lists_[static_cast<std::size_t>(i)];
    if (std::floor(l->Date) == d) return i;
    if (week && d >= l->Monday && d <= l->Friday) return i;
    if (month && d >= l->MonthStart && d <= l->MonthEnd) return i;
  }
  return -1;
}

bool TEventItemListList::HasEventOfKind(std::uint8_t Kind, TDateTime Day) const {
  const int i = IndexOfDay(Day);
  if (i < 0) return false;
  const TEventItemList* l = GetList(i);
  for (int k = 0; k < l->Count(); ++k)
    if (l->GetItem(k)->Kind == Kind) return true;
  return false;
}

int TEventItemListList::IndexOfLastInRange(bool week, bool month, TDateTime From, TDateTime To) const {
  const TEventItemList* last = nullptr;
  for (const TEventItemList* l : Lists_) {
    const TDateTime d = std::floor(l->Date);
    if (d >= From && d <= To) last = l;
  }
  return last ? IndexOfDate(week, month, last->Date) : -1;
}

bool TEventItemListList::FindEventsAt(int X, int Y, int& ItemIndex, int& ListIndex,
                                      std::vector<std::string>& Result) const {
  ItemIndex = -1;
  ListIndex = -1;
  for (int li = 0; li < Count(); ++li) {
    const TEventItemList* l = GetList(li);
    for (int ii = 0; ii < l->Count(); ++ii) {
      const TEventItem* e = l->GetItem(ii);
      if (!e->Visible) continue;
      if (X >= e->MarkerLeft && X <= e->MarkerRight && Y >= e->MarkerTop && Y <= e->MarkerBottom) {
        Result.push_back(std::to_string(li) + "," + std::to_string(ii));
        ItemIndex = ii;
        ListIndex = li;
      }
    }
  }
  return ListIndex >= 0;
}

void FillCompanyEvents(TEventItemListList& Lists, std::vector<TCompanyEventRow> Rows) {
  Lists.Clear();
  std::stable_sort(Rows.begin(), Rows.end(),
                   [](const TCompanyEventRow& a, const TCompanyEventRow& b) { return a.StartDate < b.StartDate; });
  const TCompanyEventRow* previous = nullptr;
  for (const TCompanyEventRow& r : Rows) {
    if (!Lists.IsEventTypeShown(r.EventType)) continue;
    const std::uint8_t kind = TEventItemListList::EventTypeToKind(r.EventType);
    if (Lists.HasEventOfKind(kind, std::floor(r.StartDate))) continue;
    std::uint8_t change = 0;
    if (previous && r.Value < previous->Value) change = 1;
    if (previous && r.Value > previous->Value) change = 2;
    auto* list = new TEventItemList(r.StartDate, true);
    list->Add(new TSignificantEventItem(kind, change, r.Details, r.URL, r.EventName, r.Value, r.StartDate));
    Lists.Add(list);
    previous = &r;
  }
}

void FillTradeEvents(TEventItemListList& Lists, const std::vector<TTradeEventRow>& Rows) {
  Lists.Clear();
  for (const TTradeEventRow& r : Rows) {
    auto* item = new TSymbolTradeEventItem;
    item->Kind = r.Kind;
    item->Date = r.Date;
    item->Side = r.Side;
    item->Quantity = r.Quantity;
    item->Price = r.Price;
    item->OrderID = r.OrderID;
    item->AccountDetail = r.AccountID;
    item->AccountName = r.AccountName.empty() ? kUnknownAccount : r.AccountName;
    item->Name = r.Description;
    if (!r.Description.empty()) item->TradeDescription = r.Description;
    int at = Lists.IndexOfDay(std::floor(r.Date));
    if (at < 0) {
      Lists.Add(new TEventItemList(r.Date, true));
      at = Lists.Count() - 1;
    }
    Lists.GetList(at)->Add(item);
  }
}

}  // namespace mivo
