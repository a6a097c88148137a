#pragma once
// The look and behaviour of the converter's and the merger's file list: a two-column table
// (file name, format) without a tree, one selected row at a time, the name column taking the
// spare width and the format column a fixed one.
#include <QRect>

class QAbstractItemModel;
class QTreeView;

namespace sonvera {

void setUpFileList(QTreeView* view, QAbstractItemModel* model, const QRect& geometry,
                   int formatColumnWidth);

} // namespace sonvera
