/*
 * Implements the drop, key and click handling of the job list, the drop zone and the link labels.
 * Both drop targets accept a drag only when it carries URLs, answer with the copy action, turn the
 * local file URLs into paths with droppedPaths, and emit filesDropped only when at least one path
 * remains. The job list also turns a bare Delete key into deletePressed, and a link label reports
 * every mouse move over it and each left click released inside it.
 */
#include "DropTargets.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace sonvera::morphix {

QStringList droppedPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        // URLs that are not local files, such as web links, are skipped without notice, so a drop
        // of only those emits nothing.
        if (url.isLocalFile()) {
            QString path = url.toLocalFile();
            // A dropped folder comes as one entry, without a trailing separator.
            if (path.size() > 1 && path.endsWith(u'/')) {
                path.chop(1);
            }
            paths << path;
        }
    }
    return paths;
}

namespace {

// Shared by both targets: only URL data gets the copy action; a drag without URLs is ignored and
// shows no drop cursor.
template <typename Event> void acceptCopy(Event* event) {
    if (event->mimeData() && event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace

void JobListView::keyPressEvent(QKeyEvent* event) {
    // Delete with any modifier held falls through to the tree view's own key handling.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit deletePressed();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

JobListView::JobListView(QWidget* parent) : QTreeView(parent) {
    setAcceptDrops(true);
    // The viewport must accept drops as well, because a scroll area delivers drag events to its
    // viewport rather than to the view.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void JobListView::dragEnterEvent(QDragEnterEvent* event) {
    acceptCopy(event);
}
void JobListView::dragMoveEvent(QDragMoveEvent* event) {
    acceptCopy(event);
}

void JobListView::dropEvent(QDropEvent* event) {
    // The drop is accepted before the paths are read, so a drop with URLs but no local files still
    // ends as a copy, just without filesDropped.
    acceptCopy(event);
    const QStringList paths = droppedPaths(event->mimeData());
    if (!paths.isEmpty()) {
        emit filesDropped(paths);
    }
}

DropZone::DropZone(QWidget* parent) : QLabel(parent) {
    setAcceptDrops(true);
}

void DropZone::dragEnterEvent(QDragEnterEvent* event) {
    acceptCopy(event);
}

void DropZone::dropEvent(QDropEvent* event) {
    acceptCopy(event);
    const QStringList paths = droppedPaths(event->mimeData());
    if (!paths.isEmpty()) {
        emit filesDropped(paths);
    }
}

void DropZone::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit clicked();
    }
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event) {
    emit hovered();
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release inside the label counts, so pressing and then dragging off cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

} // namespace sonvera::morphix
