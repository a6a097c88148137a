/*
 * Sets a tree view up as a flat file list: no tree decoration, uniform row heights, whole-row
 * single selection, no editing, and the given geometry.
 */
#include "FileListView.h"

#include <QHeaderView>
#include <QTreeView>

namespace sonvera {

void setUpFileList(QTreeView* view, QAbstractItemModel* model, const QRect& geometry,
                   int formatColumnWidth) {
    view->setObjectName(QStringLiteral("LV"));
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setGeometry(geometry);
    // The last section must not stretch, or the fixed-width format column would take the spare
    // width that column 0 is meant to fill.
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    view->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    view->header()->resizeSection(1, formatColumnWidth);
}

} // namespace sonvera
