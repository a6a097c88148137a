#pragma once
// The merge list: the ordered files the next merge joins, first entry first. It keeps the
// hidden queue of full paths (`lstFile`) and the visible rows (`LV`: the path and its format
// label) as two lists that normally match; a merge run takes the head of the queue a moment
// before it takes the head row, exactly as the run's steps say. The visible rows are offered
// as a two-column table model ("FileName", "Format") for the window's list view.
#include <QAbstractTableModel>
#include <QStringList>

namespace fusilo {

// True when the path ends in WAV, MP3, OGG (last three characters) or FLAC (last four),
// letter case ignored. Only the end is looked at: no dot needed, nothing trimmed.
bool isAcceptedInput(const QString& path);

// The "Format" column's text: "FLAC" for a path (trimmed) ending in FLAC, otherwise its last
// three characters upper-cased ("E:/clip.aiff" gives "IFF").
QString FormatLabel(const QString& path);

class MergeList : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MergeList(QObject* parent = nullptr);

    // The queue (`lstFile`).
    QStringList files() const { return m_files; }
    int fileCount() const { return static_cast<int>(m_files.size()); }
    QString headFile() const { return m_files.value(0); }
    void removeHeadFile();

    // The rows (`LV`), counted from 0 here.
    struct Row {
        QString text;
        QString format;
    };
    int rowCountVisible() const { return static_cast<int>(m_rows.size()); }
    Row row(int index) const { return m_rows.value(index); }
    void removeHeadRow();

    // Appends to both the queue and the rows, whatever the type.
    void add(const QString& path);
    // Appends the path when it is accepted; returns whether it was.
    bool addIfAccepted(const QString& path);

    // Moves row `index` (from 0) one place up or down in both lists; returns the index the
    // moved row now has, or `index` unchanged when it cannot move (first/last row, no row).
    int moveUp(int index);
    int moveDown(int index);
    // Removes row `index` and queue entry `index`; out of range does nothing.
    void removeAt(int index);
    void clear();
    // Puts files back in front of both lists, in the given order (a failed merge returns the
    // files it had taken).
    void restoreHead(const QStringList& paths);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The number of rows went from zero to some or back (the drop hint follows it).
    void emptinessChanged(bool empty);

private:
    void swapRows(int a, int b);
    void notifyEmptiness(bool wasEmpty);

    QStringList m_files;
    QList<Row> m_rows;
};

} // namespace fusilo
