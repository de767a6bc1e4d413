#pragma once
// The option filters dialog, in which named filters are created, renamed,
// deleted and edited, and the one-button selector option windows show the
// current filter with. Applying saves the filter list and tells its
// observers: 197 for each deleted name, 198 for each filter (a renamed one
// as its previous name, ";" and its name).
#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/ObserverSubjectInterfaces.h"
#include "optionquotes/OptionFilterEditing.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace mivo {

class TfrmStratScanFilters : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 15554;
  static std::function<void(int Context)> ShowHelp;

  explicit TfrmStratScanFilters(QWidget* Owner = nullptr, TOptionFilterList* List = nullptr);

  void SelectFilterName(const std::string& Name);
  std::string CurrentFilterName() const;
  // Raised at the end of every apply.
  std::function<void()> OnApply;

private:
  void Build();
  void FillFilters(const std::string& Select);
  void FilterChanged();
  void EnableEditing(bool Enabled);
  void LoadControls();
  TFilterControls ReadControls() const;
  void StoreControls();
  void SetControls();
  // The name typed, or none when the user cancelled.
  bool AskName(std::string& Name);
  void New();
  void Rename();
  void Delete();
  void Apply();
  TOptionFilter* Selected() const;

  TOptionFilterList& list_;
  int selected_ = -1;
  std::vector<std::string> deleted_;
  bool filling_ = false;

  QComboBox* cbxFilters_ = nullptr;
  QRadioButton* rbtnAllDates_ = nullptr;
  QRadioButton* rbtnSpecifyDates_ = nullptr;
  QRadioButton* rbtnBetween_ = nullptr;
  QRadioButton* rbtnNext_ = nullptr;
  QRadioButton* rbtnAfter_ = nullptr;
  QDateEdit* dtpExpiry1_ = nullptr;
  QDateEdit* dtpExpiry2_ = nullptr;
  QSpinBox* edMonthsNext_ = nullptr;
  QSpinBox* edMonthsAfter_ = nullptr;
  std::array<QCheckBox*, kFilterValueCount> checks_{};
  std::array<QComboBox*, kFilterValueCount> operators_{};
  std::array<QLineEdit*, kFilterValueCount> edits_{};
  QCheckBox* chkLastTraded_ = nullptr;
  QComboBox* cbxLastTraded_ = nullptr;
  QLineEdit* edLastTraded_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnDelete_ = nullptr;
  QPushButton* btnRename_ = nullptr;
  std::vector<QWidget*> editing_;
};

// The selector: one tool button showing the current filter, its drop-down
// offering every filter; clicking the button opens the filters dialog.
class TFrameOptionFilters : public QWidget, public IObserver {
  Q_OBJECT
public:
  explicit TFrameOptionFilters(QWidget* Owner = nullptr, TOptionFilterList* List = nullptr);
  ~TFrameOptionFilters() override;

  void BuildMenu();
  void SelectFilter(const std::string& Name);
  const std::string& FilterName() const { return current_; }
  void Update(std::int32_t Kind, const std::string& Data) override;

  std::function<void(const std::string& Name)> OnFilterChanged;

private:
  void ShowFilters();

  TOptionFilterList& list_;
  std::string current_ = kNoFilterSet;
  int minWidth_ = 0;
  int maxWidth_ = 0;
  QToolButton* btnFilters_ = nullptr;
  QMenu* menu_ = nullptr;
};

}  // namespace mivo
