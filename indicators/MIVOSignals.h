#pragma once
// Signals: named conditions on an indicator's plot values, evaluated day by
// day after every calculation into one bit set per calendar day. Charts draw
// events as markers and conditions as shaded bands; the scanner and the
// back-tester ask whether the selected signals hold at a date.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "base/DateTime.h"
#include "core/SeriesData.h"

namespace mivo {

class TObjectFilerObject;
class TPlot;
class TPlotList;

// The evaluation rows: row 0 is the evaluated day, rows 1.. earlier valued
// days; one column per plot (in plot order) and, when the group includes the
// close, one more holding the bar's Close.
struct TSignalRows {
  int RowCount = 0;
  int ColumnCount = 0;
  std::vector<double> Values;  // RowCount x ColumnCount

  bool HasColumn(int Column) const { return Column >= 0 && Column < ColumnCount; }
  double At(int Row, int Column) const {
    return Values[static_cast<std::size_t>(Row) * static_cast<std::size_t>(ColumnCount) +
                  static_cast<std::size_t>(Column)];
  }
  double& At(int Row, int Column) {
    return Values[static_cast<std::size_t>(Row) * static_cast<std::size_t>(ColumnCount) +
                  static_cast<std::size_t>(Column)];
  }
  void Resize(int Rows, int Columns);
};

// Signal kinds.
enum TSignalKind : std::uint8_t { skBearishCondition, skBearishEvent, skBullishCondition, skBullishEvent };

inline constexpr TColor kBullishSignalColor = RGBColor(0, 128, 0);
inline constexpr TColor kBearishSignalColor = RGBColor(255, 0, 0);

class TSignal {
public:
  TSignal();
  virtual ~TSignal() = default;
  TSignal(const TSignal&) = delete;
  TSignal& operator=(const TSignal&) = delete;

  // True when the signal holds for row 0; false in the base.
  virtual bool Evaluate(const TSignalRows& Rows) const;
  // Marks the columns Evaluate reads, of Read.size() (every one in the
  // base): a group fills only the columns its signals read.
  virtual void MarkColumnsRead(std::vector<char>& Read) const;
  // A new signal of the same class with this one's settings.
  virtual std::unique_ptr<TSignal> Clone() const;
  virtual void LoadFromFiler(const TObjectFilerObject& Object);
  virtual void SaveToFiler(TObjectFilerObject& Object) const;

  // Copies everything but DefaultColor.
  void Assign(const TSignal& Source);
  bool IsEvent() const { return Kind == skBearishEvent || Kind == skBullishEvent; }
  bool IsCondition() const { return !IsEvent(); }

  // The tests signal classes are built from. A column outside the rows
  // answers false, so a signal never reads past its evaluation row.
  static bool IsAbove(const TSignalRows& Rows, int A, double Level);
  static bool IsAboveColumn(const TSignalRows& Rows, int A, int B);
  static bool IsBelow(const TSignalRows& Rows, int A, double Level);
  static bool IsBelowColumn(const TSignalRows& Rows, int A, int B);
  static bool CrossedAbove(const TSignalRows& Rows, int A, int B);
  static bool CrossedBelow(const TSignalRows& Rows, int A, int B);
  static bool CrossedAboveLevel(const TSignalRows& Rows, int A, double Level);
  static bool CrossedBelowLevel(const TSignalRows& Rows, int A, double Level);

  TColor Color = clBlack;
  TColor DefaultColor = clBlack;
  bool DefaultVisible = false;
  int Bit = 0;
  std::string Name;
  std::string Parameters;
  bool Selected = false;
  TSignalKind Kind = skBearishCondition;
  int Transparency = 90;
  bool Visible = false;

protected:
  // A new empty instance of the concrete class (Clone copies into it).
  virtual std::unique_ptr<TSignal> CreateInstance() const;
};

// Sets the name, bit and kind, and the kind's colour as colour and default colour.
void SetSignal(TSignal& Signal, const char* Name, int Bit, TSignalKind Kind);

// Signal classes whose only difference is their constructor and test.
template <typename T>
class TSignalOf : public TSignal {
protected:
  std::unique_ptr<TSignal> CreateInstance() const override { return std::make_unique<T>(); }
};

class TSignalList {
public:
  int Add(std::unique_ptr<TSignal> Signal);
  TSignal* GetItem(int Index) const;  // nullptr out of range
  int IndexOfName(const std::string& Name) const;
  int Count() const { return static_cast<int>(Items_.size()); }
  void Clear() { Items_.clear(); }
  void LoadFromFiler(const TObjectFilerObject& ListObject);
  void SaveToFiler(TObjectFilerObject& ListObject) const;

private:
  std::vector<std::unique_ptr<TSignal>> Items_;
};

namespace kinds {
class TSignalStream;
}

class TSignalGroup {
public:
  TSignalGroup() = default;
  virtual ~TSignalGroup() = default;
  TSignalGroup(const TSignalGroup&) = delete;
  TSignalGroup& operator=(const TSignalGroup&) = delete;

  // The bit set of a day; 0 outside the span.
  virtual int GetBits(TDateTime Date) const;
  virtual int GetLastDate() const;
  virtual int GetFirstDate() const;
  // One bit set per day from the first date to the last.
  const std::vector<int>& DayBits() const;
  // The last day an event signal held; 0 for none.
  TDateTime GetLastEventDate() const;

  void SetBits(TDateTime Date, int Value);
  // Days First to Last, none of them holding a signal.
  void SetSpan(int First, int Last);
  void Assign(const TSignalGroup& Source);
  // Date 0 stands for the last evaluated day.
  bool AllSelectedAt(TDateTime Date) const;
  void SelectSignal(int Index, bool Flag);
  std::string SelectedNames() const;
  // Evaluates every signal on every day of the first plot's span. The work
  // is done when the bits are first read (the plots stay as they are until
  // then; the closes the signals read are kept).
  void Evaluate(const TMIVOPriceDataRecordArray& Records, int Last, const TPlotList& Plots);
  // The first and last day the bits cover, known before the work is done.
  void SpanOf(int& First, int& Last) const;
  // The bit sets of days From to To (0 outside the span). Before the bits
  // are first read this works out those days alone, from the valued days
  // just before them, and leaves the group as it is: a chart's paint needs
  // the few hundred days it shows, not every day of the series.
  void BitsOver(int From, int To, std::vector<int>& Out) const;

  bool IncludeClose = false;
  bool SingleSelection = false;
  int RowCount = 1;
  std::string Title;
  std::string Name;
  TSignalList Signals;

private:
  friend class kinds::TSignalStream;
  // What an evaluation gives: filled on the first read after it, under
  // SettleLock_, so readers on several threads (a chart's paint beside a
  // scanner) all wait for one evaluation and then only read.
  mutable std::vector<int> Bits;
  mutable int FirstDate = 0;
  mutable int LastDate = 0;
  mutable TDateTime LastEventDate = 0;
  // An evaluation not yet done: its plots and the closes of its records.
  mutable std::atomic<const TPlotList*> Pending_{nullptr};
  mutable std::mutex SettleLock_;
  std::vector<std::pair<TDateTime, double>> PendingCloses_;
  std::vector<char> ColumnsRead_;  // kept from one calculation to the next
  void Settle() const;
  void EvaluateNow(const TPlotList& Plots) const;
  // Days From to To into Out[0 ..], on Rows; LastEvent becomes the later
  // of itself and the last of those days an event held.
  void EvaluateDays(const TPlotList& Plots, int From, int To, int* Out, TDateTime& LastEvent, TSignalRows& Rows) const;
  mutable TSignalRows Rows_;  // reused by every evaluation
};

class TIndicatorSignalGroup : public TSignalGroup {
public:
  // The chart draws only the event markers of LastEventDate.
  bool DrawMostRecentOnly = false;
};

// One colour channel of a band pixel: Transparency percent of the background
// shows through the signal's colour.
inline int BlendChannel(int Background, int Signal, int Transparency) {
  return (Background * Transparency + Signal * (100 - Transparency)) / 100;
}
TColor BlendColor(TColor Background, TColor Signal, int Transparency);

}  // namespace mivo
