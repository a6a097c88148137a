#pragma once
// The two places files can be dropped on: the job list view and the drop zone picture. Both
// take the desktop's file drops (text/uri-list of local files), answer with the copy effect and
// hand on the dropped paths in the order of the drop data, folders included. The Delete key on
// the job list asks for its selected rows to be removed.
#include <QLabel>
#include <QTreeView>

namespace sonvera::morphix {

// The local paths of a drop, in order.
QStringList droppedPaths(const QMimeData* data);

class JobListView : public QTreeView {
    Q_OBJECT
public:
    explicit JobListView(QWidget* parent = nullptr);

signals:
    void filesDropped(const QStringList& paths);
    void deletePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class DropZone : public QLabel {
    Q_OBJECT
public:
    explicit DropZone(QWidget* parent = nullptr);

signals:
    void filesDropped(const QStringList& paths);
    void clicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A label that reports clicks and hovering (the feedback and website links).
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();
    void hovered();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace sonvera::morphix
