#pragma once
// One panel of the panel start page: the operations its host calls and the
// look its tree views share.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "settings/StringTreeHeadersUnit.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QVBoxLayout;

namespace mivo {

class TObjectFilerObject;

class TStartPageFormBase : public QWidget {
  Q_OBJECT
public:
  explicit TStartPageFormBase(QWidget* Owner = nullptr);
  // The class name the host looks panels up by.
  virtual std::string ClassName() const = 0;
  virtual void Refresh() {}
  virtual void Update(std::int32_t /*Kind*/, const std::string& /*Text*/) {}
  virtual void LayoutChanged() {}
  virtual void LoadSettings(TObjectFilerObject& /*Entry*/) {}
  virtual void SaveSettings(TObjectFilerObject& /*Entry*/) {}

  // The panel's column layout with its grey header "mvskpHeader" on top,
  // the caption first in Row.
  QVBoxLayout* AddHeader(const char* Caption, QHBoxLayout*& Row);
  // The bordered panel "pnlQuotePageList" (at least 100 high) filling the
  // panel, topped by the bar "pnlTop" in Colour with the white bold title
  // "lblTitle" and the button "cxButton1" "Settings"; returns the panel's
  // column for what goes under the bar.
  QVBoxLayout* AddTitledPanel(const char* Colour, const char* Title, QLabel*& TitleLabel, QPushButton*& Settings);
  // The same bordered panel named PanelName, its bar holding only the
  // title; Bar takes what else goes on it.
  QVBoxLayout* AddTopBarPanel(const char* PanelName, const char* Colour, const char* Title, QLabel*& TitleLabel,
                              QHBoxLayout*& Bar);
  // The browser frame "WebBrowser1" filling the rest of Column, every address
  // offered to Allow first; a label with the reason when the browser cannot load.
  QWidget* AddBrowser(QVBoxLayout* Column, std::function<bool(const std::string& Address)> Allow);
  // Grey bold header 18 high, each column at least its bold caption plus 16.
  static void PrepareHeader(QTreeView* Tree);
  // Rows banded by index (even $EEEAE3, odd white), the selection in the
  // program's selection colour.
  static void AlternateRowErase(QTreeView* Tree);
  // The first row becomes current when none is; then its selection is set.
  static void SelectFocusedNode(QTreeView* Tree, bool Selected);
};

// The form name the panels keep their column views under.
inline constexpr const char* kStartPageViewsForm = "StartPage";

// One panel tree's columns, kept in the view store as the "Default View" of
// the form "StartPage" under the tree's name.
class TStartPageColumnView {
public:
  // Builds the tree's columns from the catalogue entries of the ids (a
  // negative id starts hidden); a width above 0 replaces the catalogue's.
  void Init(QTreeWidget* Tree, const std::vector<int>& Ids, const std::vector<int>& Widths = {});
  // Shows the saved view: captions, widths, hidden columns and order.
  void Load();
  void Save() const;
  const TVTHeader& Columns() const { return columns_; }

private:
  QTreeWidget* tree_ = nullptr;
  TVTHeader columns_;
};

class TStartPageFormBaseList {
public:
  int Count() const { return static_cast<int>(Items_.size()); }
  TStartPageFormBase* GetItem(int Index) const {
    return Index >= 0 && Index < Count() ? Items_[static_cast<std::size_t>(Index)] : nullptr;
  }
  void Add(TStartPageFormBase* Panel) { Items_.push_back(Panel); }

private:
  std::vector<TStartPageFormBase*> Items_;  // not owned
};

}  // namespace mivo
