#pragma once
// The looks every list and grid shares: columns wide enough for their
// header and their cells, and a word in the pane while it has no rows.
#include <QString>

class QAbstractItemView;

namespace mivo::platform {

// Each shown column at least as wide as its header and its widest cell (a
// cell up to MaxWidth pixels), so no header or value is cut; a column the
// user or the window made wider keeps its width. Call it again once the
// rows are in.
void FitColumnsToHeaderAndContents(QAbstractItemView* View, int MaxWidth = 360);

// The width the columns' headers and cells need together, with the frame
// and the vertical scroll bar: what a dialog gives its list.
int ColumnsWidth(QAbstractItemView* View);

// The note shown in the middle of the view's pane while its model has no
// rows, hidden as soon as one comes; a second call changes the text.
void SetEmptyNote(QAbstractItemView* View, const QString& Text);
// The note's text while it shows, empty otherwise.
QString ShownEmptyNote(const QAbstractItemView* View);

}  // namespace mivo::platform
