#pragma once
// The back-test run: one system test walked day by day on its own thread.
// The worker changes the test only while holding the test lock; the window
// reads it in UpdateProgress (called on the main thread while the worker
// waits) or under the same lock. Stop and pause take effect at the run's
// check points: every day, every security and every open trade.
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "backtest/TradingSystems.h"
#include "core/SeriesData.h"

namespace mivo {

// The window that started a run.
class ISystemTestListener {
public:
  virtual ~ISystemTestListener() = default;
  // On the main thread, while the worker waits.
  virtual void UpdateProgress(TSystemTest& Test) = 0;
  // On the main thread once the run has ended (queued).
  virtual void TestThreadTerminated(TSystemTest& Test) = 0;
};

// Where the run finds its securities and their records; both calls are
// made on the main thread.
class ISystemTestSource {
public:
  virtual ~ISystemTestSource() = default;
  virtual std::vector<TSymbolRec> Securities(const TSystemTest& Test) = 0;
  // Count 1: the record of Day; otherwise the last Count records on or
  // before Day, oldest first, replacing Out. False when the security is unknown.
  virtual bool ReadRecords(const TSymbolRec& Security, TDateTime Day, int Count, TMIVOPriceDataRecordArray& Out) = 0;
  // One call for many reads (a pass reads all its windows at once, so the
  // run waits for the main thread once per pass, not once per security).
  // Found[i] tells what ReadRecords answered for Securities[i] and Counts[i]
  // into Out[i]; Out may hold more arrays than asked for.
  virtual void ReadMany(const std::vector<const TSymbolRec*>& Securities, const std::vector<int>& Counts,
                        TDateTime Day, std::vector<TMIVOPriceDataRecordArray>& Out, std::vector<char>& Found) {
    // Out never shrinks: its arrays keep their room from pass to pass.
    if (Out.size() < Securities.size()) Out.resize(Securities.size());
    Found.assign(Securities.size(), 0);
    for (std::size_t i = 0; i < Securities.size(); ++i)
      Found[i] = ReadRecords(*Securities[i], Day, Counts[i], Out[i]) ? 1 : 0;
  }
  // The security's point size, point value and point currency; a source
  // that knows none leaves the trade's defaults.
  virtual void PointInfo(const TSymbolRec& /*Security*/, double& /*Size*/, double& /*Value*/,
                         std::string& /*Currency*/) {}
};

class TSystemTestThread {
public:
  // Reads the system file; the run starts with Start.
  TSystemTestThread(TSystemTest& Test, const std::string& SystemFile, ISystemTestListener* Window,
                    ISystemTestSource& Source);
  ~TSystemTestThread();
  TSystemTestThread(const TSystemTestThread&) = delete;
  TSystemTestThread& operator=(const TSystemTestThread&) = delete;

  // Starts the run, or resumes a paused one.
  void Start();
  // The run waits at its next check point until Start.
  void Pause();
  // The run ends at its next check point, paused or not.
  void Stop();
  // Waits for the worker to end.
  void Wait();
  bool Running() const { return running_; }
  bool Paused() const { return paused_; }
  // True while the worker waits at a check point.
  bool WaitingAtCheckPoint() const { return waiting_; }

  // Held by the worker whenever it changes the test.
  std::mutex& TestLock() { return testLock_; }

  // The progress percentage of a day: 100 for a test of one day.
  static std::int32_t ProgressPercent(TDateTime Current, TDateTime Start, TDateTime End);

  TSystemTest& Test;
  TTradingSystem System;
  int EntryBarsNeeded = 1, ExitBarsNeeded = 1;
  TSystemTradeList OpenTrades{false};
  TDateTime StartDay = 0, EndDay = 0, CurrentDate = 0;
  std::string ExitReason;
  std::string LastException;

private:
  void Execute();
  // False once the run is to end; waits here while paused.
  bool CheckPoint();
  // Reports reach the test at every day, and the window, when there is one,
  // at every day and otherwise at a pace (see the definition).
  void ReportProgress(const TSymbolRec* Security, bool Day = false);
  // The progress into the test; with ToWindow also the running balance of
  // the open trades, and the window's update.
  void Publish(bool ToWindow);
  void UpdateRunningBalance();
  double OpenTradesBalance() const;
  bool LoadBars(const TSymbolRec& Security, int Count);
  // The position of the security in the run's list (the first of equal
  // ones); -1 when it is not there.
  int IndexOf(const TSymbolRec& Security) const;
  int IndexOf(const TSystemTrade& Trade) const;
  // The records of every security are read ahead for a block of days in one
  // call to the main thread; a day's window is then cut from them. False
  // when the block cannot give the window (more records than it holds):
  // the window is read on its own then.
  bool BlockCovers(int Index, int Count);
  bool LoadFromBlock(int Index, int Count, bool Convert = true);
  void ReadBlock(TDateTime Day);
  // The window from the block when it covers it, else read on its own.
  bool LoadWindow(const TSymbolRec& Security, int Index, int Count, bool Convert = true);
  int& OpenCount(const TSystemTrade& Trade);
  // Reads the windows of a pass in one call to the main thread.
  void Prefetch(const std::vector<const TSymbolRec*>& Securities, const std::vector<int>& Counts);
  // LoadBars from the prefetched window at that position.
  bool LoadPrefetched(std::size_t Index, int Count, bool Convert = true);
  // Takes the records over as the window's bars; what LoadBars answers.
  // Without Convert the bars are left to ConvertBars (Holds reads the records).
  bool TakeBars(TMIVOPriceDataRecordArray& Records, bool Found, int Count, bool Convert = true);
  // What LoadBars answers for the records now in the window.
  bool SettleBars(int Count, bool Convert);
  // The records as bars; false when the run is being stopped.
  bool ConvertBars();
  bool NewestIsToday() const { return !raw_.empty() && std::trunc(raw_.back().Date) == std::trunc(CurrentDate); }
  int StopLookback(const TSystemTrade* Trade) const;
  void OpenTradePass(TDateTime Day);
  void PendingExitPass(TDateTime Day);
  void EntryPass(TDateTime Day);
  void PendingEntryPass(TDateTime Day);
  bool CheckStops(TSystemTrade& Trade);
  // Every item holds. The items named "ABC Points" and "Elliott Wave" that
  // took part are remembered for the entry.
  bool Holds(TScannerCriteriaItemList& Items, const TSymbolRec& Security, std::string* Reason,
             TScannerCriteriaItem** ABCItem = nullptr, TScannerCriteriaItem** WaveItem = nullptr);
  void EvaluateEntry(const TSymbolRec& Security, bool Long);
  std::unique_ptr<TSystemTrade> CreateTrade(const TSymbolRec& Security, const TPriceBar& Bar,
                                            TScannerCriteriaItem* ABCItem, bool Long);
  // Books the trade when ComputeEntry agrees; false leaves it with the caller.
  bool FinaliseEntry(std::unique_ptr<TSystemTrade>& Trade, const TPriceBar& Today, const TPriceBar& Signal);
  bool ComputeEntry(TSystemTrade& Trade, const TPriceBar& Today, const TPriceBar& Signal);
  void InitialiseStops(TSystemTrade& Trade);
  // The exit books the trade's profit in the account; the trade leaves OpenTrades.
  void RealiseTrade(TSystemTrade& Trade);
  const TSystemActionItem& EntryAction(bool Long) const { return Long ? System.LongEntryAction : System.ShortEntryAction; }
  const TSystemActionItem& ExitAction(bool Long) const { return Long ? System.LongExitAction : System.ShortExitAction; }
  void Message(const std::string& Text, int Type);
  // Why ComputeEntry refused an entry the rules gave; the run names the most
  // frequent one when it entered no trade at all.
  enum TRefusal { rfPrice, rfBalance, rfOneShare, rfSizing, rfMinimumBalance, rfMinimumTrade, rfCount };
  void ReportRefusedEntries();

  std::array<int, rfCount> refusals_{};
  int entered_ = 0;
  TRefusal refusal_ = rfCount;
  std::string longCriteriaText_, shortCriteriaText_;
  ISystemTestListener* window_;
  ISystemTestSource& source_;
  std::vector<TSymbolRec> securities_;
  struct TPointInfo {
    double Size, Value;
    std::string Currency;
  };
  std::vector<TPointInfo> pointInfo_;  // by position in securities_, read with the list
  std::vector<int> same_;  // by position: the first position of an equal security
  std::map<std::string, int> positions_;  // by security key: its first position
  std::unordered_map<const TSystemTrade*, int> tradePositions_;  // the trades this run made
  std::map<std::string, int> openElsewhere_;  // open trades of securities not in the list, by key
  TMIVOPriceDataRecordArray raw_;
  std::vector<TMIVOPriceDataRecordArray> prefetched_;
  std::vector<char> prefetchFound_;
  std::chrono::steady_clock::time_point lastWindowUpdate_{};
  unsigned reports_ = 0;
  const TSymbolRec* lastSecurity_ = nullptr;  // in securities_
  std::vector<int> openBySecurity_;  // open trades by first position
  // The block read ahead: every security's records up to blockLast_ (at
  // most blockCount_ of them), for the days from blockFirst_.
  static constexpr int kBlockDays = 64;
  std::vector<TMIVOPriceDataRecordArray> block_;
  std::vector<char> blockFound_;
  // By security: how many of its block records are dated on or before
  // blockEndDay_ (the day last asked; -1 none yet).
  std::vector<std::size_t> blockEnd_;
  std::vector<TDateTime> blockEndDay_;
  std::size_t BlockEnd(std::size_t At, TDateTime Day);
  // Asks the memory for the security's next block record ahead of its use:
  // a pass goes from security to security, each one's records elsewhere.
  void ReadAhead(int Index) const;
  TDateTime blockFirst_ = 0, blockLast_ = -1;
  int blockCount_ = 0, blockLookback_ = 1;
  std::vector<const TSymbolRec*> allSecurities_;
  // The open trades' value, summed as ComputeEntry sums it, while only new
  // trades change it (within an entry pass).
  double heldValue_ = 0;
  bool heldValid_ = false;
  // A direction's criteria text with its stops' indicator keys.
  std::string longStopText_, shortStopText_;
  std::vector<const TSymbolRec*> reads_;
  std::vector<int> counts_;
  std::vector<std::size_t> slots_;
  std::vector<int> tradeCounts_, tradeIndex_;
  std::vector<char> fromBlock_;
  bool windowBehind_ = false;  // a report since the window's last update did not reach it
  TPriceBarArray bars_;
  std::mutex testLock_;
  std::mutex stateLock_;
  std::condition_variable wake_;
  std::atomic<bool> running_{false}, paused_{false}, stopped_{false}, waiting_{false};
  std::thread worker_;
};

}  // namespace mivo
