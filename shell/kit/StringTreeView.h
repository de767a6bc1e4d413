#pragma once
// The tree grid with configurable column views: a QTreeView over a simple
// tree of text rows, whose header mirrors a TVTHeader. A column's collection
// index is its logical index in the QHeaderView and its display position its
// visual index; hidden columns are hidden sections that keep their width.
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTreeView>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "settings/StringTreeHeadersUnit.h"

namespace mivo {

// Edit kinds per cell of property trees.
enum TPropertyEditKind : std::uint8_t { ekNone = 0, ekEdit = 1, ekComboList = 2 };

class TStringTreeNode {
public:
  std::vector<std::string> Texts;                 // by column
  std::vector<std::uint8_t> EditKinds;            // by column, columns 0-19
  std::vector<std::unique_ptr<TStringTreeNode>> Children;
  TStringTreeNode* Parent = nullptr;

  std::string Text(int column) const;
  std::uint8_t EditKind(int column) const;
  int Row() const;
};

class TStringTreeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit TStringTreeModel(QObject* parent = nullptr);

  const TVTHeader& Columns() const { return columns_; }
  // New columns (the model is reset).
  void SetColumns(const TVTHeader& header);

  TStringTreeNode* Root() { return &root_; }
  TStringTreeNode* AddChild(TStringTreeNode* parent, std::vector<std::string> texts,
                            std::vector<std::uint8_t> editKinds = {});
  void Clear();
  TStringTreeNode* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const TStringTreeNode* node, int column = 0) const;
  // Stores the text and tells the views.
  void SetNodeText(TStringTreeNode* node, int column, const std::string& text);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  TVTHeader columns_;
  TStringTreeNode root_;
};

class TVirtualStringTree : public QTreeView {
  Q_OBJECT
public:
  explicit TVirtualStringTree(QWidget* parent = nullptr, const QString& name = QString());

  TStringTreeModel* Model() const { return model_; }
  // The header as the user left it: the model's column records with the
  // Qt header's visual order, visibility and widths.
  TVTHeader Header() const;
  // Shows the header: columns, widths, hidden sections and visual order.
  void SetHeader(const TVTHeader& header);
  // Text widths in the header's font.
  TTextWidthFunc TextWidth() const;

  std::int32_t DefaultNodeHeight() const;

private:
  TStringTreeModel* model_;
};

// The header as a view shows it: the columns with the view's visual order,
// visibility and widths.
TVTHeader HeaderOfView(TVTHeader Columns, const QHeaderView& View);
// Shows the columns on the view: widths, hidden sections and visual order.
void ShowHeaderOnView(const TVTHeader& Header, QHeaderView& View);
// Takes a loaded view onto a grid's own columns: caption, width, place and
// visibility of each column the view holds (matched by id); columns the view
// lacks keep theirs, others it holds are left out; places made dense.
void TakeSavedColumns(TVTHeader& Own, const TVTHeader& Saved);

// The column-view operations on a tree (the grid is the tree's objectName
// unless a header name is given).
bool InitStringTreeColumns(TStringTreeHeaders& headers, const std::string& formName, TVirtualStringTree& tree,
                           const TIntArray& ids, int high);
bool InitDrawTreeColumns(TStringTreeHeaders& headers, const std::string& formName, TVirtualStringTree& tree,
                         const TIntArray& ids, int high);
bool InitTreeColumns(TStringTreeHeaders& headers, const std::string& formName, const std::string& headerName,
                     TVirtualStringTree& tree, const TIntArray& ids, int high);
bool AddPresetView(TStringTreeHeaders& headers, const std::string& formName, const std::string& headerName,
                   const std::string& viewName, TVirtualStringTree& tree, const TIntArray& ids, int high);
bool LoadView(TStringTreeHeaders& headers, const std::string& formName, const std::string& viewName,
              const std::string& headerName, TVirtualStringTree& tree, bool useCanvas = true);
void SaveView(TStringTreeHeaders& headers, const std::string& formName, const std::string& viewName,
              const std::string& headerName, const TVirtualStringTree& tree, bool preset);

}  // namespace mivo
