#pragma once
// The floating "Data" window in which chart windows show the values under
// the cursor, one tab-aligned line per value. It sizes itself to its lines,
// keeps its colours under the registry key "DataWindow", hides when its
// last client goes and, like the palettes, only hides when closed.
#include <functional>
#include <string>
#include <vector>

#include "base/Colors.h"
#include "core/forms/SubjectForms.h"

class QListWidget;
class QMenu;

namespace mivo {

// The system metrics the height of the data window is made of.
struct TDataWindowMetrics {
  int CaptionHeight = 0;
  int FrameHeight = 0;
  int BorderHeight = 0;
};
// The window height for Lines lines of ItemHeight pixels.
int DataWindowHeight(int Lines, int ItemHeight, const TDataWindowMetrics& Metrics);

class TfrmDataWindow : public TSimpleSubjectForm {
  Q_OBJECT
public:
  static constexpr int kHelpContext = 1550;
  static constexpr int kItemHeight = 13;
  static constexpr int kTabWidth = 72;
  static constexpr TColor kDefaultBackground = 9402724;

  explicit TfrmDataWindow(QWidget* Owner = nullptr);
  ~TfrmDataWindow() override;

  bool AutoResize = true;
  TColor BackgroundColour = clGray;
  TColor FontColour = clWhite;
  std::string SettingsKey;
  std::vector<QWidget*> Clients;  // not owned

  void AddClient(QWidget* Window);
  void RemoveClient(QWidget* Window);
  void AutoSizeHeight();
  void LoadSettings();
  void ApplyColours();
  // The lines shown, tabs separating the columns.
  void SetLines(const std::vector<std::string>& Lines);

  // The width the longest line needs.
  int LinesWidth() const;
  QListWidget* DataValues() const { return lstDataValues; }
  QMenu* PopupMenu() const { return popupMenu_; }
  TDataWindowMetrics Metrics() const;

  // The "Data Window Properties" dialog of the chart windows: given the
  // window, it answers true when the user accepted new settings (which it
  // has put into AutoResize and the colours). Empty: "Properties" does nothing.
  static std::function<bool(TfrmDataWindow&)> PropertiesDialog;
  // Help by context number; empty does nothing.
  static std::function<void(int)> ShowHelp;

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  QListWidget* lstDataValues = nullptr;
  QMenu* popupMenu_ = nullptr;
  bool placed_ = false;  // first shown at the palettes' place
};

}  // namespace mivo
