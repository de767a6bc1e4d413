#pragma once
// Edits one cell of a property tree in place, with a text box or a drop-down
// list chosen by the cell's edit kind, and walks through the tree with Enter,
// Up and Down (and Left and Right across columns when asked).
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <string>

#include "base/Exception.h"

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QWidget;

namespace mivo {

class TStringTreeNode;
class TVirtualStringTree;

MIVO_DECLARE_EXCEPTION(EInvalidCast, Exception);

class TPropertyEditLink : public QObject {
  Q_OBJECT
public:
  explicit TPropertyEditLink(QObject* parent = nullptr);
  ~TPropertyEditLink() override;

  bool ColumnNavigation = false;
  // When not 0, the key that started the edit.
  char InitialChar = 0;
  std::function<void(TStringTreeNode*, int, const std::string&)> OnEdited;
  // Raising an exception refuses the value; the edit goes on.
  std::function<void(TStringTreeNode*, int, const std::string&)> OnValidate;
  std::function<void(TStringTreeNode*, int, std::string&)> OnGetText;
  std::function<void(TStringTreeNode*, int, QComboBox*)> OnFillCombo;
  std::function<void(TStringTreeNode*, int, QRect&)> OnGetBounds;

  // The edit-link operations, in the tree's order.
  bool BeginEdit();
  bool CancelEdit();
  // Commits; True while the edit still runs.
  bool EndEdit();
  void Finish();
  // EInvalidCast for a view that is not one of the program's trees.
  bool PrepareEdit(QAbstractItemView* tree, TStringTreeNode* node, int column);
  QRect GetBounds() const;
  void SetBounds(QRect rect);

  // Commits; returns whether the edit has ended.
  virtual bool TryEndEdit();
  virtual void DoEdited(TStringTreeNode* node, int column, const std::string& text);

  QWidget* Editor() const { return editor_; }
  QLineEdit* TextEditor() const;
  QComboBox* ComboEditor() const;
  bool Stopped() const { return stopped_; }
  TStringTreeNode* Node() const { return node_; }
  int Column() const { return column_; }

  // Prepares, places over the cell and begins an edit; the link belongs to
  // the tree. nullptr when the cell is not editable.
  static TPropertyEditLink* StartEdit(TVirtualStringTree* tree, TStringTreeNode* node, int column,
                                      char initialChar = 0, bool columnNavigation = false,
                                      const std::function<void(TPropertyEditLink&)>& setup = {});

signals:
  void editingEnded();
  void editingCancelled();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool Commit();
  bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
  void ForgetEditor();

  QPointer<QWidget> editor_;
  TVirtualStringTree* tree_ = nullptr;
  TStringTreeNode* node_ = nullptr;
  int column_ = -1;
  bool stopped_ = false;
};

}  // namespace mivo
