#pragma once
// The process-wide registries through which series, indicator, highlighter
// and drawing-tool kinds are created by caption, and the unit-level chart
// state beside them: the chart settings key and the clipboard format names.
// Registries are made on first use and filled once at start-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chart/DrawingTool.h"
#include "chart/Series.h"
#include "platform/Registry.h"

namespace mivo {

class TSeriesAgent {
public:
  using TFactory = std::function<std::unique_ptr<TSeries>()>;
  explicit TSeriesAgent(TFactory Factory) : Factory_(std::move(Factory)) {}
  virtual ~TSeriesAgent() = default;
  // A new series of the agent's kind, owned by the caller.
  virtual std::unique_ptr<TSeries> CreateSeries();
  // Before a series is replaced by one of this kind: kinds with parameters
  // prepare a fresh copy and, when asked, let the user edit it; false ends
  // the change.
  virtual bool ConfirmParameters(TSeries* /*OldSeries*/, bool /*AskParameters*/) { return true; }
  // Gives a new series of this kind the parameters prepared above.
  virtual void ApplyParameters(TSeries* /*NewSeries*/) {}

private:
  TFactory Factory_;
};

template <typename T>
std::unique_ptr<TSeriesAgent> MakeSeriesAgent() {
  return std::make_unique<TSeriesAgent>([] { return std::unique_ptr<TSeries>(new T()); });
}

// Caption -> agent. Sorted lists keep captions in order and ignore a second
// caption equal to one present (ignoring case); unsorted lists keep
// registration order. The list owns its agents.
class TSeriesAgentList {
public:
  explicit TSeriesAgentList(bool Sorted) : Sorted_(Sorted) {}
  // Answers the position; -1 when a sorted list ignored it as a duplicate.
  int Add(const std::string& Caption, std::unique_ptr<TSeriesAgent> Agent);
  // Position of the caption ignoring case; -1 when absent.
  int IndexOf(std::string_view Caption) const;
  // Position of exactly that caption; -1 when absent.
  int IndexOfExact(std::string_view Caption) const;
  TSeriesAgent* Find(std::string_view Caption) const;  // ignoring case
  TSeriesAgent* Agent(int Index) const;                 // nullptr out of range
  const std::string& Caption(int Index) const;
  int Count() const { return static_cast<int>(Items_.size()); }
  bool Sorted() const { return Sorted_; }
  void Clear();

private:
  struct Entry {
    std::string Caption;
    std::unique_ptr<TSeriesAgent> Agent;
  };
  bool Sorted_;
  std::vector<Entry> Items_;
};

TSeriesAgentList& ChartSeriesTypes();
TSeriesAgentList& OverlayIndicators();
TSeriesAgentList& WindowIndicators();
TSeriesAgentList& HiLiteAgents();

// The first agent whose caption matches, searched through the given lists in order.
TSeriesAgent* FindSeriesAgent(std::initializer_list<TSeriesAgentList*> Lists, std::string_view Caption,
                              bool IgnoreCase);

class TDrawingToolAgent {
public:
  using TFactory = std::function<std::unique_ptr<TDrawingTool>()>;
  // ClassName names the kind's resources: the palette bitmap (upper case)
  // and the cursor (upper case + "_CURSOR").
  TDrawingToolAgent(TFactory Factory, std::string ClassName, std::string Caption, std::string Article,
                    bool Listed);
  virtual ~TDrawingToolAgent() = default;
  // A new tool of the agent's kind, without owner.
  virtual std::unique_ptr<TDrawingTool> CreateTool();

  const std::string& ClassName() const { return ClassName_; }
  const std::string& Caption() const { return Caption_; }
  const std::string& Article() const { return Article_; }
  bool Listed() const { return Listed_; }
  // The screen cursor index shown while the kind is placed; 0 for the default cursor.
  int Cursor() const { return Cursor_; }
  // Name of the palette bitmap resource; empty when the resource is missing.
  const std::string& ButtonBitmap() const { return ButtonBitmap_; }

private:
  TFactory Factory_;
  std::string ClassName_;
  std::string Caption_;
  std::string Article_;
  bool Listed_;
  int Cursor_ = 0;
  std::string ButtonBitmap_;
};

template <typename T>
std::unique_ptr<TDrawingToolAgent> MakeDrawingToolAgent(std::string ClassName, std::string Caption,
                                                        std::string Article, bool Listed) {
  return std::make_unique<TDrawingToolAgent>([] { return std::unique_ptr<TDrawingTool>(new T()); },
                                             std::move(ClassName), std::move(Caption), std::move(Article),
                                             Listed);
}

// Resource presence for tool kinds, answered by the window layer (which holds
// the bitmaps and cursors); without an answer no resource exists.
struct TChartResourceLookup {
  std::function<bool(const std::string&)> HasBitmap;
  std::function<bool(const std::string&)> HasCursor;
  // Whether the screen already holds a cursor other than the default at an index.
  std::function<bool(int)> CursorInUse;
  // Installs a cursor resource at an index.
  std::function<void(const std::string&, int)> InstallCursor;
};
void SetChartResourceLookup(TChartResourceLookup Lookup);
// The first cursor index tool kinds take (the text cursor holds 50 itself
// only when the window layer installs it there).
inline constexpr int kFirstToolCursorIndex = 50;
inline constexpr int kTextCursorIndex = 50;

// A list of agents, owning or not.
class TDrawingToolAgentList {
public:
  explicit TDrawingToolAgentList(bool Owns) : Owns_(Owns) {}
  ~TDrawingToolAgentList();
  TDrawingToolAgentList(const TDrawingToolAgentList&) = delete;
  TDrawingToolAgentList& operator=(const TDrawingToolAgentList&) = delete;

  void Add(TDrawingToolAgent* Agent);
  TDrawingToolAgent* GetAgent(int Index) const;  // nullptr out of range
  int Count() const { return static_cast<int>(Items_.size()); }

protected:
  void FreeAll();

private:
  bool Owns_;
  std::vector<TDrawingToolAgent*> Items_;
};

class TDrawingToolRegister : public TDrawingToolAgentList {
public:
  TDrawingToolRegister() : TDrawingToolAgentList(true) {}
  ~TDrawingToolRegister();

  // Appends to the flat list and to the group (found ignoring case, made when missing).
  void AddAgent(const std::string& GroupCaption, std::unique_ptr<TDrawingToolAgent> Agent);
  // Registers only a caption not yet present (ignoring case); true when added.
  bool Register(const std::string& GroupCaption, std::unique_ptr<TDrawingToolAgent> Agent);
  int IndexOf(std::string_view Caption) const;       // ignoring case; -1 when none
  TDrawingToolAgent* FindAgent(std::string_view Caption) const;  // exact, group by group
  int IndexOfListed(int N) const;
  int ListedCount() const;
  int GroupCount() const { return static_cast<int>(Groups_.size()); }
  const std::string& GroupName(int Index) const;
  TDrawingToolAgentList* Group(int Index) const;  // nullptr out of range
  void Clear();

private:
  struct GroupEntry {
    std::string Caption;
    std::unique_ptr<TDrawingToolAgentList> Agents;
  };
  std::vector<GroupEntry> Groups_;
};

TDrawingToolRegister& DrawingToolRegister();

// Frees every registry's agents and empties the registries (end of the run; tests).
void FreeChartRegistries();

// The registry key of the chart defaults: the settings base key + "Charts".
std::string ChartsKey();
// Where the chart reads its registry defaults (the user's hive unless set).
std::shared_ptr<platform::TRegistryHive> ChartRegistryHive();
void SetChartRegistryHive(std::shared_ptr<platform::TRegistryHive> Hive);

inline constexpr const char* CF_CHART_SERIES = "CF_CHART_SERIES";
inline constexpr const char* CF_CHART_DRAWING_TOOL = "CF_CHART_DRAWING_TOOL";

}  // namespace mivo
