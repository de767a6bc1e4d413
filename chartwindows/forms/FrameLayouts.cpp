#include "chartwindows/forms/FrameLayouts.h"

#include <algorithm>
#include <cmath>


namespace mivo {

namespace {
bool SameText(const std::string& A, const char* B) {
  std::string b(B);
  if (A.size() != b.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

void TFrameStep::LoadFromFiler(const TObjectFilerObject& Obj) {
  ContentsName = Obj.ReadString("ContentsName", "");
  // Stored in full, narrowed when read.
  SplitType = static_cast<std::uint8_t>(Obj.ReadInteger("SplitType", 0));
  SplitWindow = Obj.ReadInteger("SplitWindow", 0);
  NewWindowSize = Obj.ReadInteger("NewWindowSize", 50);
  NewWindowSizeType = static_cast<std::uint8_t>(Obj.ReadInteger("NewWindowSizeType", 1));
}

void TFrameStep::SaveToFiler(TObjectFilerObject& Obj) const {
  Obj.WriteString("ContentsName", ContentsName);
  Obj.WriteInteger("SplitType", SplitType);
  Obj.WriteInteger("SplitWindow", SplitWindow);
  Obj.WriteInteger("NewWindowSize", NewWindowSize);
  Obj.WriteInteger("NewWindowSizeType", NewWindowSizeType);
}

TFrameStep* TFrameStepList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<size_t>(Index)].get();
}

void TFrameStepList::LoadFromFiler(const TObjectFilerObject& Obj) {
  for (int i = 0; i < Obj.Objects().Count(); ++i) {
    const TObjectFilerObject* child = Obj.Objects().GetItem(i);
    if (!child || !SameText(child->Name(), "FrameStep")) continue;
    auto step = std::make_unique<TFrameStep>();
    step->LoadFromFiler(*child);
    Add(std::move(step));
  }
}

void TFrameStepList::SaveToFiler(TObjectFilerObject& Obj) const {
  for (const auto& s : Items_) {
    auto child = std::make_unique<TObjectFilerObject>("FrameStep");
    s->SaveToFiler(*child);
    Obj.Objects().Add(std::move(child));
  }
}

void TFrameLayout::AddStep(std::uint8_t SplitType, std::int32_t SplitWindow, std::int32_t NewWindowSize) {
  auto s = std::make_unique<TFrameStep>();
  s->SplitType = SplitType;
  s->SplitWindow = SplitWindow;
  s->NewWindowSize = NewWindowSize;
  s->NewWindowSizeType = 1;
  Steps->Add(std::move(s));
}

void TFrameLayout::LoadFromFiler(TObjectFilerObject& Obj) {
  ContentsName = Obj.ReadString("ContentsName", "");
  Name = Obj.ReadString("Name", Name);
  if (TObjectFilerObject* list = Obj.GetObject("FrameList")) Steps->LoadFromFiler(*list);
}

void TFrameLayout::SaveToFiler(TObjectFilerObject& Obj) const {
  Obj.WriteString("ContentsName", ContentsName);
  Obj.WriteString("Name", Name);
  auto list = std::make_unique<TObjectFilerObject>("FrameList");
  Steps->SaveToFiler(*list);
  Obj.Objects().Add(std::move(list));
}

std::unique_ptr<TFrameLayout> CreateStandardSplitLayout(int Number) {
  auto l = std::make_unique<TFrameLayout>();
  switch (Number) {
    case 0: l->AddStep(1, 1, 50); l->AddStep(0, 1, 50); l->AddStep(0, 2, 50); break;
    case 1: l->AddStep(1, 1, 50); break;
    case 2: l->AddStep(0, 1, 50); break;
    case 3:
      l->AddStep(1, 1, 50); l->AddStep(0, 1, 33); l->AddStep(0, 1, 50);
      l->AddStep(0, 2, 33); l->AddStep(0, 2, 50);
      break;
    default: return nullptr;
  }
  return l;
}

int KeptSplitSize(int Total, std::int32_t Percent) {
  const std::int32_t percent = std::clamp<std::int32_t>(Percent, 0, 100);
  return RoundHalfEven(Total * (100.0 - percent) / 100.0);
}

std::map<int, TLayoutRect> LayoutWindowRects(const TFrameLayout& Layout, int Width, int Height) {
  std::map<int, TLayoutRect> rects;
  rects[1] = TLayoutRect{0, 0, Width, Height};
  int counter = 1;
  for (int i = 0; i < Layout.Steps->Count(); ++i) {
    const TFrameStep* s = Layout.Steps->GetItem(i);
    ++counter;
    auto it = rects.find(s->SplitWindow);
    if (it == rects.end()) continue;  // damaged layouts: the step is skipped
    TLayoutRect p = it->second;
    TLayoutRect kept = p, added = p;
    if (s->SplitType == 0) {
      kept.Width = KeptSplitSize(p.Width, s->NewWindowSize);
      added.Left = p.Left + kept.Width;
      added.Width = p.Width - kept.Width;
    } else {
      kept.Height = KeptSplitSize(p.Height, s->NewWindowSize);
      added.Top = p.Top + kept.Height;
      added.Height = p.Height - kept.Height;
    }
    it->second = kept;
    rects[counter] = added;
  }
  return rects;
}

std::vector<std::vector<int>> LayoutRows(const std::map<int, TLayoutRect>& Rects) {
  std::map<int, std::vector<std::pair<int, int>>> byTop;
  for (const auto& [n, r] : Rects) byTop[r.Top].push_back({r.Left, n});
  std::vector<std::vector<int>> rows;
  for (auto& [top, v] : byTop) {
    std::sort(v.begin(), v.end());
    std::vector<int> row;
    for (auto& [left, n] : v) row.push_back(n);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace mivo
