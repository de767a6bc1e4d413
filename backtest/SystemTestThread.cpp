#include "backtest/SystemTestThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/Currency.h"
#include "base/DateTime.h"
#include "base/Dialogs.h"
#include "base/Exception.h"
#include "base/MainThreadDispatcher.h"
#include "scanner/ABCScannerItems.h"
#include "scanner/ElliottWaveScannerItems.h"

namespace mivo {

namespace {

TPriceBar ToBar(const TMIVOPriceDataRecord& r) {
  TPriceBar b;
  b.Date = r.Date;
  b.Open = r.Open;
  b.High = r.High;
  b.Low = r.Low;
  b.Close = r.Close;
  b.Bid = r.Bid;
  b.Ask = r.Ask;
  b.Volume = r.Volume;
  b.OpenInterest = r.OpenInterest;
  return b;
}

// A security's key: symbol code, exchange and occurrence.
std::string PointKey(const TSymbolRec& r) { return r.Symbol + '\t' + r.Exchange + '\t' + std::to_string(r.Occurrence); }

// The count of an Elliott-wave criterion as the trade keeps it.
TWavePoints TradeWavePoints(const TElliottWaveScannerItem& Item) {
  TWavePoints points;
  for (const TElliottCountPoint& c : Item.CountPoints()) {
    TWavePoint p;
    p.PointDate = c.Date;
    p.Direction = c.Direction;
    p.Length = c.WaveLength;
    p.OscillatorMax = c.OscillatorHigh;
    p.OscillatorMin = c.OscillatorLow;
    p.OscillatorValue = c.OscillatorValue;
    p.Value = c.Price;
    p.WaveBars = c.WaveBars;
    p.BarsToLastDate = c.BarsToLastDate;
    p.VolatilityValue = c.VolatilityValue;
    p.AreaValue = c.AreaValue;
    p.RetExtRatio = c.RetExtRatio;
    p.ComplexCount = c.ComplexCount;
    points.push_back(p);
  }
  return points;
}

}  // namespace

TSystemTestThread::TSystemTestThread(TSystemTest& Test, const std::string& SystemFile, ISystemTestListener* Window,
                                     ISystemTestSource& Source)
    : Test(Test), window_(Window), source_(Source) {
  CurrentDate = Test.StartDate;
  System.LoadFromFile(SystemFile);
  auto bars = [](TScannerCriteriaItemList& items) {
    int n = 1;
    for (int i = 0; i < items.Count(); ++i) n = std::max(n, items.GetItem(i)->GetRequiredBars());
    return n;
  };
  EntryBarsNeeded = std::max(bars(System.LongEntryCriteria.ScanItems), bars(System.ShortEntryCriteria.ScanItems));
  ExitBarsNeeded = std::max(bars(System.LongExitCriteria.ScanItems), bars(System.ShortExitCriteria.ScanItems));
  auto series = [](const TScannerCriteriaItemList& exits, const TScannerCriteriaItemList& entries) {
    std::string a, b;
    exits.GetRequiredSeries(a);
    entries.GetRequiredSeries(b);
    return a + "|" + b;
  };
  longCriteriaText_ = series(System.LongExitCriteria.ScanItems, System.LongEntryCriteria.ScanItems);
  shortCriteriaText_ = series(System.ShortExitCriteria.ScanItems, System.ShortEntryCriteria.ScanItems);
}

TSystemTestThread::~TSystemTestThread() {
  Stop();
  // The worker may be waiting for a call on the main thread: serve it until it ends.
  auto& dispatcher = TMainThreadDispatcher::Instance();
  while (running_ && dispatcher.IsMainThread()) {
    dispatcher.ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Wait();
}

void TSystemTestThread::Start() {
  if (worker_.joinable()) {
    std::lock_guard<std::mutex> g(stateLock_);
    paused_ = false;
    wake_.notify_all();
    return;
  }
  running_ = true;
  worker_ = std::thread([this] {
    // Below normal priority: a Linux thread has its own nice value.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
    Execute();
    running_ = false;
    if (window_) TMainThreadDispatcher::Instance().Post([w = window_, t = &Test] { w->TestThreadTerminated(*t); });
  });
}

void TSystemTestThread::Pause() { paused_ = true; }

void TSystemTestThread::Stop() {
  std::lock_guard<std::mutex> g(stateLock_);
  stopped_ = true;
  paused_ = false;
  wake_.notify_all();
}

void TSystemTestThread::Wait() {
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

bool TSystemTestThread::CheckPoint() {
  if (paused_) {
    // A paused window shows where the run stands.
    if (windowBehind_ && !stopped_) Publish(true);
    std::unique_lock<std::mutex> g(stateLock_);
    waiting_ = true;
    wake_.wait(g, [this] { return !paused_ || stopped_; });
    waiting_ = false;
  }
  return !stopped_;
}

std::int32_t TSystemTestThread::ProgressPercent(TDateTime Current, TDateTime Start, TDateTime End) {
  const double span = std::trunc(End - Start);
  if (span <= 0) return 100;  // a test of one day is done once it runs
  return static_cast<std::int32_t>(std::nearbyint(std::trunc(Current - Start) / span * 100));
}

double TSystemTestThread::OpenTradesBalance() const {
  double balance = 0;
  for (int i = 0; i < OpenTrades.Count(); ++i)
    balance += OpenTrades.GetItem(i)->GetCurrentValue() - OpenTrades.GetItem(i)->Brokerage;
  return balance;
}

void TSystemTestThread::UpdateRunningBalance() { Test.RunningBalance = OpenTradesBalance(); }

void TSystemTestThread::ReportProgress(const TSymbolRec* Security, bool Day) {
  if (Security) lastSecurity_ = Security;
  // Reports come at every day, security and trade. The test takes them at
  // every day and every 64th other one, and the window, which repaints for
  // each and costs a round trip to the main thread, at most 20 times a
  // second; the run's end and a pause bring it up to date.
  if (!Day && (++reports_ & 63) != 0) {
    windowBehind_ = true;
    return;
  }
  // A run nothing watches (the scanner's) skips the round trip altogether.
  const auto now = std::chrono::steady_clock::now();
  Publish(window_ && now - lastWindowUpdate_ >= std::chrono::milliseconds(50));
}

void TSystemTestThread::Publish(bool ToWindow) {
  {
    std::lock_guard<std::mutex> g(testLock_);
    if (ToWindow) UpdateRunningBalance();
    Test.SetProgress(ProgressPercent(CurrentDate, Test.StartDate, Test.EndDate));
    Test.CurrentDate = CurrentDate;
    if (lastSecurity_) Test.CurrentSymbol = lastSecurity_->Symbol;
  }
  windowBehind_ = !ToWindow && window_;
  if (!ToWindow) return;
  lastWindowUpdate_ = std::chrono::steady_clock::now();
  if (window_) TMainThreadDispatcher::Instance().Synchronize([this] { window_->UpdateProgress(Test); });
}

void TSystemTestThread::Message(const std::string& Text, int Type) {
  TMainThreadDispatcher::Instance().Synchronize(
      [&] { MessageDlg(Text, static_cast<TMsgDlgType>(Type), TMsgDlgButtons{mbOK}); });
}

void TSystemTestThread::Execute() {
  try {
    if (Test.PercentDone == 100) {
      std::lock_guard<std::mutex> g(testLock_);
      Test.SetProgress(0);
    }
    StartDay = std::trunc(Test.StartDate);
    EndDay = Test.AutoRun ? std::trunc(Now()) - 1 : std::trunc(Test.EndDate);
    TMainThreadDispatcher::Instance().Synchronize([this] {
      securities_ = source_.Securities(Test);
      // The point information does not change during a run: one look-up per security.
      const TSystemTrade defaults;
      pointInfo_.clear();
      for (const TSymbolRec& security : securities_) {
        TPointInfo info{defaults.PointSize, defaults.PointValue, defaults.PointCurrency};
        source_.PointInfo(security, info.Size, info.Value, info.Currency);
        pointInfo_.push_back(info);
      }
    });
    // Equal securities in the list share their open trades and their point
    // information (the last one read, as by key).
    positions_.clear();
    same_.clear();
    allSecurities_.clear();
    for (std::size_t i = 0; i < securities_.size(); ++i) {
      const int at = positions_.emplace(PointKey(securities_[i]), static_cast<int>(i)).first->second;
      same_.push_back(at);
      pointInfo_[static_cast<std::size_t>(at)] = pointInfo_[i];
      allSecurities_.push_back(&securities_[i]);
    }
    openBySecurity_.assign(securities_.size(), 0);
    blockLookback_ = std::max({EntryBarsNeeded, ExitBarsNeeded, StopLookback(nullptr)});
    blockFirst_ = 0;
    blockLast_ = -1;
    longStopText_ = longCriteriaText_ + "|" + System.LongStops.GetIndicatorKeys();
    shortStopText_ = shortCriteriaText_ + "|" + System.ShortStops.GetIndicatorKeys();
    if (securities_.empty()) {
      Message("Unable to load securities for " + Test.SearchGroupName + ".\rPlease ensure that the quote list exists, "
              "and that your symbols are up to date.",
              mtInformation);
      return;
    }
    for (TDateTime day = StartDay; day <= EndDay && CheckPoint(); day += 1) {
      ReportProgress(nullptr, true);
      CurrentDate = day;
      const int weekday = DayOfWeek(day);  // 1 Sunday ... 7 Saturday
      if (weekday == 1 || weekday == 7) continue;
      OpenTradePass(day);
      EntryPass(day);
      OpenTradePass(day);
    }
    // The test and the window show the run's last report, even one the pace held back.
    if (windowBehind_ && !stopped_) Publish(true);
    if (!stopped_) ReportRefusedEntries();
    std::lock_guard<std::mutex> g(testLock_);
    UpdateRunningBalance();
  } catch (const std::exception& e) {
    LastException = e.what();
    if (!stopped_) Message("An unexpected error occurred during system test. The error which occurred is: " +
                               LastException, mtError);
  }
}

bool TSystemTestThread::LoadBars(const TSymbolRec& Security, int Count) {
  TMIVOPriceDataRecordArray records;
  bool found = false;
  TMainThreadDispatcher::Instance().Synchronize(
      [&] { found = source_.ReadRecords(Security, CurrentDate, std::max(1, Count), records); });
  return TakeBars(records, found, Count);
}

int TSystemTestThread::IndexOf(const TSymbolRec& Security) const {
  if (!securities_.empty() && &Security >= securities_.data() && &Security < securities_.data() + securities_.size())
    return same_[static_cast<std::size_t>(&Security - securities_.data())];
  const auto found = positions_.find(PointKey(Security));
  return found == positions_.end() ? -1 : found->second;
}

int TSystemTestThread::IndexOf(const TSystemTrade& Trade) const {
  const auto found = tradePositions_.find(&Trade);
  return found != tradePositions_.end() ? found->second : IndexOf(Trade.Security);
}

int& TSystemTestThread::OpenCount(const TSystemTrade& Trade) {
  const int at = IndexOf(Trade);
  return at >= 0 ? openBySecurity_[static_cast<std::size_t>(at)] : openElsewhere_[PointKey(Trade.Security)];
}

void TSystemTestThread::ReadBlock(TDateTime Day) {
  // Up to the block's last weekday: no day beyond what the run works on is read.
  TDateTime last = std::min(Day + kBlockDays - 1, EndDay);
  while (last > Day && (DayOfWeek(last) == 1 || DayOfWeek(last) == 7)) last -= 1;
  blockCount_ = blockLookback_ + static_cast<int>(last - Day) + 1;
  const std::vector<int> counts(allSecurities_.size(), blockCount_);
  blockFound_.clear();
  blockFirst_ = Day;
  blockLast_ = last;
  TMainThreadDispatcher::Instance().Synchronize(
      [&] { source_.ReadMany(allSecurities_, counts, last, block_, blockFound_); });
  blockEnd_.assign(allSecurities_.size(), 0);
  blockEndDay_.assign(allSecurities_.size(), -1);
}

std::size_t TSystemTestThread::BlockEnd(std::size_t At, TDateTime Day) {
  const TMIVOPriceDataRecordArray& b = block_[At];
  const TDateTime limit = Day + 0.99999;
  std::size_t end = blockEnd_[At];
  if (blockEndDay_[At] == Day) return end;
  if (blockEndDay_[At] < 0 || blockEndDay_[At] > Day) {
    end = static_cast<std::size_t>(std::upper_bound(b.begin(), b.end(), limit,
                                                    [](TDateTime d, const TMIVOPriceDataRecord& r) {
                                                      return d < r.Date;
                                                    }) -
                                   b.begin());
  } else {
    // The days go forward: the records since the day last asked.
    while (end < b.size() && b[end].Date <= limit) ++end;
  }
  blockEnd_[At] = end;
  blockEndDay_[At] = Day;
  return end;
}

void TSystemTestThread::ReadAhead(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= blockEnd_.size() ||
      static_cast<std::size_t>(Index) >= block_.size())
    return;
  const TMIVOPriceDataRecordArray& b = block_[static_cast<std::size_t>(Index)];
  const std::size_t at = blockEnd_[static_cast<std::size_t>(Index)];
  // The day's record, and the date of the one after it, which tells where the day ends.
  if (at < b.size()) __builtin_prefetch(b.data() + at);
  if (at + 1 < b.size()) __builtin_prefetch(&b[at + 1].Date);
}

bool TSystemTestThread::BlockCovers(int Index, int Count) {
  const TDateTime day = std::trunc(CurrentDate);
  if (Index < 0 || static_cast<std::size_t>(Index) >= allSecurities_.size()) return false;
  if (day < blockFirst_ || day > blockLast_) ReadBlock(day);
  const std::size_t at = static_cast<std::size_t>(Index);
  if (at >= blockFound_.size() || at >= block_.size()) return false;
  if (!blockFound_[at]) return true;
  // Fewer records than asked for: the security's whole history to the
  // block's end, so any window of it is there.
  if (static_cast<int>(block_[at].size()) < blockCount_) return true;
  return static_cast<int>(BlockEnd(at, day)) >= std::max(Count, 1);
}

bool TSystemTestThread::LoadFromBlock(int Index, int Count, bool Convert) {
  // The window is cut from the block straight into the records the rules
  // read: no copy in between, and no swap of arrays just written.
  const std::size_t at = static_cast<std::size_t>(Index);
  raw_.clear();
  bars_.clear();
  if (!blockFound_[at]) return false;
  const TMIVOPriceDataRecordArray& b = block_[at];
  const TDateTime day = std::trunc(CurrentDate);
  const std::size_t end = BlockEnd(at, day);
  // As a read of the day: for one record the day's own, else zeroed.
  if (Count <= 1) {
    raw_.push_back(end > 0 && std::trunc(b[end - 1].Date) == day ? b[end - 1] : TMIVOPriceDataRecord{});
  } else {
    const std::size_t n = std::min(end, static_cast<std::size_t>(Count));
    raw_.insert(raw_.end(), b.begin() + static_cast<std::ptrdiff_t>(end - n), b.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return SettleBars(Count, Convert);
}

bool TSystemTestThread::LoadWindow(const TSymbolRec& Security, int Index, int Count, bool Convert) {
  if (BlockCovers(Index, Count)) return LoadFromBlock(Index, Count, Convert);
  return LoadBars(Security, Count);
}

void TSystemTestThread::Prefetch(const std::vector<const TSymbolRec*>& Securities, const std::vector<int>& Counts) {
  prefetchFound_.clear();
  if (Securities.empty()) return;
  std::vector<int> counts(Counts.size());
  for (std::size_t i = 0; i < Counts.size(); ++i) counts[i] = std::max(1, Counts[i]);
  TMainThreadDispatcher::Instance().Synchronize(
      [&] { source_.ReadMany(Securities, counts, CurrentDate, prefetched_, prefetchFound_); });
}

bool TSystemTestThread::LoadPrefetched(std::size_t Index, int Count, bool Convert) {
  const bool ready = Index < prefetchFound_.size() && Index < prefetched_.size();
  TMIVOPriceDataRecordArray none;
  return TakeBars(ready ? prefetched_[Index] : none, ready && prefetchFound_[Index], Count, Convert);
}

bool TSystemTestThread::TakeBars(TMIVOPriceDataRecordArray& Records, bool Found, int Count, bool Convert) {
  raw_.clear();
  bars_.clear();
  if (!Found) return false;
  raw_.swap(Records);
  return SettleBars(Count, Convert);
}

bool TSystemTestThread::SettleBars(int Count, bool Convert) {
  if (raw_.empty()) return false;
  if (Convert && !ConvertBars()) return false;
  const TDateTime last = raw_.back().Date;
  if (last == 0) return false;
  return Count > 1 || std::trunc(last) == std::trunc(CurrentDate);
}

bool TSystemTestThread::ConvertBars() {
  const std::size_t n = raw_.size();
  bars_.resize(n);
  // A long window gives way to a stop request within a few hundred records.
  constexpr std::size_t kStretch = 256;
  for (std::size_t from = 0; from < n; from += kStretch) {
    if (stopped_) {
      bars_.clear();
      return false;
    }
    const std::size_t to = std::min(n, from + kStretch);
    for (std::size_t i = from; i < to; ++i) bars_[i] = ToBar(raw_[i]);
  }
  return n > 0;
}

int TSystemTestThread::StopLookback(const TSystemTrade* Trade) const {
  int n = 1;
  if (!Trade) {
    for (const TSystemStopList* list : {&System.LongStops, &System.ShortStops})
      for (int i = 0; i < list->Count(); ++i) n = std::max(n, list->GetItem(i)->GetLookbackBars(nullptr));
    return n;
  }
  const TSystemStopList& list = Trade->Long ? System.LongStops : System.ShortStops;
  const int count = std::min(list.Count(), Trade->StopDataList.Count());
  for (int i = 0; i < count; ++i) n = std::max(n, list.GetItem(i)->GetLookbackBars(Trade));
  return n;
}

bool TSystemTestThread::CheckStops(TSystemTrade& Trade) {
  ExitReason.clear();
  const TSystemStopList& list = Trade.Long ? System.LongStops : System.ShortStops;
  const bool fired = list.CheckTradeStops(Trade, bars_, static_cast<int>(bars_.size()) - 1, ExitReason);
  if (list.Count() > 0) Trade.ChartIndicators = Trade.Long ? longStopText_ : shortStopText_;
  return fired;
}

void TSystemTestThread::OpenTradePass(TDateTime Day) {
  bars_.clear();
  PendingExitPass(Day);
  // Trades leave the list only behind the one being worked on, so position i
  // keeps its trade through the pass.
  auto skipped = [&](const TSystemTrade& trade) {
    if (trade.ExitTriggered) return true;
    return std::trunc(trade.EntryData.TradeDate) == std::trunc(Day) &&
           (EntryAction(trade.Long).PriceField == mdfLast || ExitAction(trade.Long).PriceField == mdfFirst);
  };
  // The windows the block does not cover are read in one call.
  heldValid_ = false;
  const std::size_t open = static_cast<std::size_t>(OpenTrades.Count());
  reads_.clear();
  counts_.clear();
  slots_.assign(open, 0);
  tradeCounts_.assign(open, 0);
  tradeIndex_.assign(open, -1);
  fromBlock_.assign(open, 0);
  // The trades' securities first, so that each one's records are asked of
  // the memory well before they are read (a count of 0 marks a trade skipped).
  for (int i = OpenTrades.Count() - 1; i >= 0; --i) {
    const TSystemTrade& trade = *OpenTrades.GetItem(i);
    if (skipped(trade)) continue;
    const std::size_t at = static_cast<std::size_t>(i);
    tradeCounts_[at] = std::max(ExitBarsNeeded, StopLookback(&trade));
    tradeIndex_[at] = IndexOf(trade);
  }
  constexpr int kAhead = 8;
  for (int i = OpenTrades.Count() - 1; i >= 0; --i) {
    if (i >= kAhead) ReadAhead(tradeIndex_[static_cast<std::size_t>(i - kAhead)]);
    const TSystemTrade& trade = *OpenTrades.GetItem(i);
    const std::size_t at = static_cast<std::size_t>(i);
    if (tradeCounts_[at] == 0) continue;
    if (BlockCovers(tradeIndex_[at], tradeCounts_[at])) {
      fromBlock_[at] = 1;
      continue;
    }
    slots_[at] = reads_.size();
    reads_.push_back(&trade.Security);
    counts_.push_back(tradeCounts_[at]);
  }
  Prefetch(reads_, counts_);
  for (int i = OpenTrades.Count() - 1; i >= 0 && CheckPoint(); --i) {
    ReportProgress(nullptr);
    TSystemTrade& trade = *OpenTrades.GetItem(i);
    const TSystemActionItem& entry = EntryAction(trade.Long);
    const TSystemActionItem& exit = ExitAction(trade.Long);
    if (skipped(trade)) continue;
    const std::size_t at = static_cast<std::size_t>(i);
    const bool loaded = fromBlock_[at] ? LoadFromBlock(tradeIndex_[at], tradeCounts_[at])
                                       : LoadPrefetched(slots_[at], tradeCounts_[at]);
    if (!loaded) continue;
    const double brokerage = CurrencyToDouble(Test.Rules.Brokerage);
    bool closed = false, stopped = false;
    {
      std::lock_guard<std::mutex> g(testLock_);
      stopped = CheckStops(trade);
      if (stopped) {
        trade.CloseTrade(bars_.back(), ExitReason, trade.ExitPrice == 0, exit, brokerage, Day);
        closed = true;
      }
    }
    // The criteria read no state of the test: they run outside the lock.
    const bool exitHolds =
        !stopped && Holds(trade.Long ? System.LongExitCriteria.ScanItems : System.ShortExitCriteria.ScanItems,
                          trade.Security, &ExitReason);
    {
      std::lock_guard<std::mutex> g(testLock_);
      if (exitHolds && exit.MinDaysToWait != 0) {
        trade.ExitTriggered = true;
        trade.ExitType = ExitReason;
        auto trigger = std::make_unique<TActiveTrigger>(trade.Security, trade.TradeNumber, Day);
        trigger->SetBar(bars_.back());
        Test.PendingExits.Add(std::move(trigger));
      } else if (exitHolds) {
        trade.CloseTrade(bars_.back(), ExitReason, true, exit, brokerage, Day);
        closed = true;
      }
      trade.UpdateExcursion(bars_.back(), entry.PriceField, exit.PriceField);
      if (closed) RealiseTrade(trade);
    }
    if (closed) ReportProgress(nullptr);
    bars_.clear();
    ReportProgress(nullptr);
  }
}

void TSystemTestThread::RealiseTrade(TSystemTrade& Trade) {
  heldValid_ = false;
  int& open = OpenCount(Trade);
  open = std::max(0, open - 1);
  tradePositions_.erase(&Trade);
  OpenTrades.Remove(&Trade);
  const double V = Trade.SharesBought * Trade.EntryPrice, net = Trade.GetNetProfit(), K = Trade.Brokerage;
  Test.Profit += net;
  Test.Accountbalance += Trade.Long ? V + net + K : -(V - net - K);
}

void TSystemTestThread::PendingExitPass(TDateTime Day) {
  heldValid_ = false;
  for (int i = Test.PendingExits.Count() - 1; i >= 0 && CheckPoint(); --i) {
    TActiveTrigger& waiting = *Test.PendingExits.GetItem(i);
    TSystemTrade* trade = OpenTrades.FindByTradeNumber(waiting.TradeNumber);
    if (!trade) continue;
    const TSystemActionItem& exit = ExitAction(trade->Long);
    const double days = std::trunc(Day) - std::trunc(waiting.ActivatedDay);
    if (days < exit.MinDaysToWait) {
      if (exit.MaxDaysToWait > 0 && days > exit.MaxDaysToWait) {
        std::lock_guard<std::mutex> g(testLock_);
        Test.PendingExits.Delete(i);  // the trade stays marked as exit-triggered
      }
      continue;
    }
    // Waits for a day with a bar.
    if (!LoadWindow(waiting.SymRec, IndexOf(waiting.SymRec), 1)) continue;
    {
      std::lock_guard<std::mutex> g(testLock_);
      // Level 0 exits at the signal day's price, bounded by today's range.
      trade->ExitData.Assign(exit.EnterExitLevel == 0 ? waiting.Bar : bars_.back(), Day);
      trade->CloseTrade(bars_.back(), trade->ExitType, true, exit, CurrencyToDouble(Test.Rules.Brokerage), Day);
      RealiseTrade(*trade);
      Test.PendingExits.Delete(i);
    }
    Publish(true);
  }
  bars_.clear();
}

void TSystemTestThread::EntryPass(TDateTime Day) {
  PendingEntryPass(Day);
  const int count = std::max(EntryBarsNeeded, StopLookback(nullptr));
  for (std::size_t i = 0; i < securities_.size(); ++i) {
    const TSymbolRec& security = securities_[i];
    if (!CheckPoint()) return;
    ReadAhead(static_cast<int>(i) + 8);
    ReportProgress(&security);
    // An entry needs a bar of the day: an older newest bar was judged on its own day.
    // Most windows fail the rules: their bars are made only for an entry.
    if (LoadWindow(security, static_cast<int>(i), count, false) && NewestIsToday()) {
      EvaluateEntry(security, true);
      EvaluateEntry(security, false);
    }
    bars_.clear();
    ReportProgress(&security);
  }
}

void TSystemTestThread::PendingEntryPass(TDateTime Day) {
  heldValid_ = false;
  for (int i = Test.PendingEntries.Count() - 1; i >= 0 && CheckPoint(); --i) {
    TSystemTrade* waiting = Test.PendingEntries.GetItem(i);
    const TSystemActionItem& entry = EntryAction(waiting->Long);
    const double days = std::trunc(Day) - std::trunc(waiting->EntryData.TradeDate);
    const bool ready = days >= entry.MinDaysToWait && (entry.MaxDaysToWait == 0 || days <= entry.MaxDaysToWait);
    if (ready) {
      // A day without a bar keeps the entry for the next one.
      if (!LoadWindow(waiting->Security, IndexOf(*waiting), std::max(EntryBarsNeeded, StopLookback(nullptr))) ||
          !NewestIsToday())
        continue;
      std::unique_ptr<TSystemTrade> trade;
      {
        std::lock_guard<std::mutex> g(testLock_);
        trade = Test.PendingEntries.Release(waiting);  // one chance: it leaves the waiting list either way
      }
      if (FinaliseEntry(trade, bars_.back(), bars_.back())) InitialiseStops(*waiting);
      bars_.clear();
    } else if (entry.MaxDaysToWait > 0 && days > entry.MaxDaysToWait) {
      std::lock_guard<std::mutex> g(testLock_);
      Test.PendingEntries.Remove(waiting);
    }
  }
}

bool TSystemTestThread::Holds(TScannerCriteriaItemList& Items, const TSymbolRec& Security, std::string* Reason,
                              TScannerCriteriaItem** ABCItem, TScannerCriteriaItem** WaveItem) {
  if (Items.Count() == 0) return false;
  const int last = static_cast<int>(raw_.size()) - 1;
  for (int i = 0; i < Items.Count() && !stopped_; ++i) {
    TScannerCriteriaItem* item = Items.GetItem(i);
    std::string text;
    if (!item->EvaluateSymbol(raw_, last, Security, CurrentDate, text) &&
        !item->EvaluatePriceData(raw_, last, Security.Symbol, CurrentDate, text))
      return false;
    if (Reason) *Reason = item->Note.empty() ? item->ItemName : item->Note;
    if (ABCItem && item->ItemName == "ABC Points") *ABCItem = item;
    if (WaveItem && item->ItemName == "Elliott Wave") *WaveItem = item;
  }
  return !stopped_;
}

std::unique_ptr<TSystemTrade> TSystemTestThread::CreateTrade(const TSymbolRec& Security, const TPriceBar& Bar,
                                                            TScannerCriteriaItem* ABCItem, bool Long) {
  auto trade = std::make_unique<TSystemTrade>();
  tradePositions_[trade.get()] = IndexOf(Security);
  trade->Security = Security;
  trade->Long = Long;
  trade->EntryData.Assign(Bar, Bar.Date);
  trade->Brokerage = CurrencyToDouble(Test.Rules.Brokerage);
  trade->CurrentClose = Bar.Close;
  trade->CurrentDate = Bar.Date;
  const TSystemStopList& stops = Long ? System.LongStops : System.ShortStops;
  for (int i = 0; i < stops.Count(); ++i)
    trade->StopDataList.Add(std::make_unique<TStopData>(stops.GetItem(i)->StopType, stops.GetItem(i)->ValueCount));
  if (auto* abc = dynamic_cast<TABCScannerItem*>(ABCItem))
    trade->SetABCFormation(abc->Formation, abc->Series().EntryLimit);
  return trade;
}

void TSystemTestThread::EvaluateEntry(const TSymbolRec& Security, bool Long) {
  TScannerCriteriaItemList& items = Long ? System.LongEntryCriteria.ScanItems : System.ShortEntryCriteria.ScanItems;
  const TSystemActionItem& action = EntryAction(Long);
  TScannerCriteriaItem *abc = nullptr, *wave = nullptr;
  if (!Holds(items, Security, nullptr, &abc, &wave)) return;
  if (bars_.empty() && !ConvertBars()) return;
  // The sizing would refuse a second trade of the security: nothing is made for it.
  if (action.MinDaysToWait == 0 && !Test.Rules.AllowSimultaneousTrades) {
    const int at = IndexOf(Security);
    const auto elsewhere = at >= 0 ? openElsewhere_.end() : openElsewhere_.find(PointKey(Security));
    if (at >= 0 ? openBySecurity_[static_cast<std::size_t>(at)] > 0
                : elsewhere != openElsewhere_.end() && elsewhere->second > 0)
      return;
  }
  // An ABC entry at the "C" level signals on the bar before the newest.
  const TPriceBar& signal =
      abc && action.EnterExitLevel == 2 && bars_.size() > 1 ? bars_[bars_.size() - 2] : bars_.back();
  auto trade = CreateTrade(Security, action.MinDaysToWait != 0 ? signal : bars_.back(), abc, Long);
  trade->ChartIndicators = Long ? longCriteriaText_ : shortCriteriaText_;
  if (auto* counted = dynamic_cast<TElliottWaveScannerItem*>(wave)) trade->AddWaveInfo(TradeWavePoints(*counted));
  if (action.MinDaysToWait != 0) {
    {
      std::lock_guard<std::mutex> g(testLock_);
      Test.PendingEntries.Add(std::move(trade));
    }
    ReportProgress(&Security);
    return;
  }
  TSystemTrade* raw = trade.get();
  if (!FinaliseEntry(trade, bars_.back(), signal)) return;
  InitialiseStops(*raw);
  ReportProgress(&Security);
}

bool TSystemTestThread::FinaliseEntry(std::unique_ptr<TSystemTrade>& Trade, const TPriceBar& Today,
                                      const TPriceBar& Signal) {
  const int known = IndexOf(*Trade);
  std::lock_guard<std::mutex> g(testLock_);
  if (known >= 0) {
    const TPointInfo& info = pointInfo_[static_cast<std::size_t>(known)];
    Trade->PointSize = info.Size;
    Trade->PointValue = info.Value;
    Trade->PointCurrency = info.Currency;
  }
  if (!ComputeEntry(*Trade, Today, Signal)) {
    if (refusal_ < rfCount) ++refusals_[refusal_];
    tradePositions_.erase(Trade.get());
    return false;
  }
  ++entered_;
  TSystemTrade* raw = Trade.get();
  OpenTrades.Add(raw);
  // Added last, as the full sum would add it.
  if (heldValid_) heldValue_ += raw->GetCurrentValue();
  ++OpenCount(*raw);
  Test.AddTrade(std::move(Trade));
  raw->TradeNumber = Test.AllTrades.Count();
  return true;
}

void TSystemTestThread::InitialiseStops(TSystemTrade& Trade) {
  std::lock_guard<std::mutex> g(testLock_);
  const TSystemStopList& stops = Trade.Long ? System.LongStops : System.ShortStops;
  const int count = std::min(stops.Count(), Trade.StopDataList.Count());
  for (int i = 0; i < count; ++i)
    stops.GetItem(i)->InitialiseForTrade(Trade, *Trade.StopDataList.GetItem(i), bars_,
                                         static_cast<int>(bars_.size()) - 1);
}

bool TSystemTestThread::ComputeEntry(TSystemTrade& Trade, const TPriceBar& Today, const TPriceBar& Signal) {
  refusal_ = rfCount;  // none that the run would name
  auto refuse = [this](TRefusal Why) {
    refusal_ = Why;
    return false;
  };
  const TSystemActionItem& action = EntryAction(Trade.Long);
  // Level 0 prices from the entry data: today for an immediate entry, the
  // signal day for a waiting one.
  TPriceBar entryBar;
  entryBar.Open = Trade.EntryData.Open;
  entryBar.High = Trade.EntryData.High;
  entryBar.Low = Trade.EntryData.Low;
  entryBar.Close = Trade.EntryData.Close;
  const TPriceBar& ref = action.EnterExitLevel == 0 ? entryBar : action.EnterExitLevel == 2 ? Signal : Today;
  double P = ref.Close;
  if (action.PriceField == mdfFirst) P = ref.Open;
  else if (action.PriceField == mdfHighLow) P = Trade.Long ? ref.High : ref.Low;
  if (action.Points != 0) {
    P = OffsetPrice(P, action, Trade.PointSize);
    if (action.EnterExitLevel != 2) {
      if (Trade.Long && Today.Open > P) P = Today.Open;
      if (!Trade.Long && Today.Open < P) P = Today.Open;
    } else {
      // The formation's entry limit above (below) C.
      const TABCFormation& f = Trade.ABCFormation;
      const double p = Trade.ABCEntryPercent;
      const double L = Trade.Long ? f.CPrice + p / 100 * (f.BPrice - f.APrice) : f.CPrice - (f.APrice - f.BPrice) * p / 100;
      if (Trade.Long) {
        if (Today.Open > L) {
          if (Today.Low >= L) return refuse(rfPrice);
          P = L;
        } else if (Today.Open > Signal.High) {
          P = Today.Open;
        }
      } else {
        if (Today.Open < L) {
          if (Today.High <= L) return refuse(rfPrice);
          P = L;
        } else if (Today.Open < Signal.Low) {
          P = Today.Open;
        }
      }
    }
  }
  if (Trade.Long ? Today.High < P : Today.Low > P) return refuse(rfPrice);
  // A price at or below 0 is bad data: sizing would divide by it.
  if (!(P > 0)) return refuse(rfPrice);
  Trade.EntryPrice = P;
  Trade.EntryData.Assign(Today, Today.Date);
  Trade.EntryData.PriceField = action.PriceField;
  const TRules& rules = Test.Rules;
  const double C = Test.Accountbalance, M = rules.MinimumAccountBalance;
  const double B2 = 2 * CurrencyToDouble(rules.Brokerage);
  const bool anyway = rules.AllowTransactionsWhenInsufficientFunds;
  if (!(C > 0 || anyway) || !(C > M || anyway)) return refuse(rfBalance);
  if (!rules.AllowSimultaneousTrades && OpenCount(Trade) > 0) return false;
  const double base = rules.UseAvailableBalance ? C : CurrencyToDouble(Test.StartCapital);
  if (!anyway && (P + B2 > base || C - (P + B2) < M)) return refuse(rfOneShare);
  Trade.SharesBought = static_cast<std::int32_t>(std::trunc(rules.SharePercentage / 100 * base / P));
  if (Trade.SharesBought <= 0) return refuse(rfSizing);
  if (!heldValid_) {
    double held = 0;
    for (int i = 0; i < OpenTrades.Count(); ++i) held += OpenTrades.GetItem(i)->GetCurrentValue();
    heldValue_ = held;
    heldValid_ = true;
  }
  const double equity = Test.Profit + CurrencyToDouble(Test.StartCapital) - heldValue_;
  if (equity - Trade.SharesBought * P < M) Trade.SharesBought = 0;
  if (Trade.SharesBought <= 0) return refuse(rfMinimumBalance);
  if (CurrencyToDouble(Test.MinimumTradeValue) > Trade.SharesBought * P) Trade.SharesBought = 0;
  if (Trade.SharesBought <= 0) return refuse(rfMinimumTrade);
  return true;
}

// A run whose rules gave entries but that entered no trade says which
// setting refused them, instead of ending with an empty listing.
void TSystemTestThread::ReportRefusedEntries() {
  if (entered_ > 0) return;
  int refused = 0;
  std::size_t most = 0;
  for (std::size_t i = 0; i < refusals_.size(); ++i) {
    refused += refusals_[i];
    if (refusals_[i] > refusals_[most]) most = i;
  }
  if (refused == 0) return;
  static const char* const kWhy[rfCount] = {
      "the entry price of the entry setup was outside the day's range",
      "the account balance was not above the \"Minimum Account Balance:\"",
      "one share and the brokerage cost more than the account balance (\"Opening Account Balance:\", "
      "\"Brokerage (per trade):\")",
      "the \"Trade Sizing:\" share of the account balance did not buy one share",
      "a trade would have taken the account below the \"Minimum Account Balance:\"",
      "the trade was worth less than the \"Minimum Trade Value ($):\""};
  Message("The entry rules gave " + std::to_string(refused) + (refused == 1 ? " entry" : " entries") +
              ", but no trade was entered: " + kWhy[most] + ".",
          mtInformation);
}

}  // namespace mivo
