#pragma once
// Frame layouts: a window starts with one panel (window 1) and applies split
// steps in order; each step splits one window into the part that keeps its
// number and content and a new empty window with the next number.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Formatting.h"
#include "core/ObjectFilers.h"

class QWidget;

namespace mivo {

struct TFrameStep {
  std::string ContentsName;
  QWidget* Panel = nullptr;  // not owned, not stored
  std::int32_t NewWindowSize = 0;
  std::int32_t SplitWindow = 0;
  std::uint8_t NewWindowSizeType = 0;  // 0 pixels, 1 percent
  std::uint8_t SplitType = 0;          // 0 side by side, 1 one above the other

  virtual ~TFrameStep() = default;
  virtual void LoadFromFiler(const TObjectFilerObject& Obj);
  virtual void SaveToFiler(TObjectFilerObject& Obj) const;
};

class TFrameStepList {
public:
  virtual ~TFrameStepList() = default;
  void Add(std::unique_ptr<TFrameStep> Step) { Items_.push_back(std::move(Step)); }
  TFrameStep* GetItem(int Index) const;
  int Count() const { return static_cast<int>(Items_.size()); }
  void Clear() { Items_.clear(); }
  // Appends the "FrameStep" children of Obj; other children are skipped.
  virtual void LoadFromFiler(const TObjectFilerObject& Obj);
  virtual void SaveToFiler(TObjectFilerObject& Obj) const;

private:
  std::vector<std::unique_ptr<TFrameStep>> Items_;
};

class TFrameLayout {
public:
  TFrameLayout() : Steps(std::make_unique<TFrameStepList>()) {}
  virtual ~TFrameLayout() = default;
  std::string ContentsName;
  QWidget* Panel = nullptr;  // not owned, not stored
  std::string Name;
  std::unique_ptr<TFrameStepList> Steps;

  // Convenience for layouts built in code: a percentage step.
  void AddStep(std::uint8_t SplitType, std::int32_t SplitWindow, std::int32_t NewWindowSize);
  virtual void LoadFromFiler(TObjectFilerObject& Obj);
  virtual void SaveToFiler(TObjectFilerObject& Obj) const;
};

// The most frames (layout steps) a split screen opens with.
inline constexpr int kMaxFrameSteps = 100;

// The standard split-screen layouts 0-3; nullptr for other numbers.
std::unique_ptr<TFrameLayout> CreateStandardSplitLayout(int Number);

// The part of Total that the split window keeps when a step gives the new
// window Percent of it: Total × (100 − Percent) / 100, rounded halves to even.
// A percentage out of 0-100 from a damaged file counts as the nearest end.
int KeptSplitSize(int Total, std::int32_t Percent);

// Where each window ends up when a layout is applied to a client area of the
// given size: window number -> rectangle. Sizes are always taken as percent;
// a step naming no existing window is skipped. Splitters take no room here.
struct TLayoutRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
std::map<int, TLayoutRect> LayoutWindowRects(const TFrameLayout& Layout, int Width, int Height);

// The window numbers laid out in rows (top to bottom), each row left to right,
// grouping windows that share a top edge.
std::vector<std::vector<int>> LayoutRows(const std::map<int, TLayoutRect>& Rects);

}  // namespace mivo
