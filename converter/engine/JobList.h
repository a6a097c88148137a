#pragma once
// The queue of files for the next conversion run, in order: each entry is a path exactly as it
// was added (duplicates allowed). As a table model it is also what the list view shows: row n
// is entry n, with the columns "FileName" (the path) and "Format" (its format label), so the
// queue and the visible list can never disagree.
#include <QAbstractTableModel>
#include <QStringList>

namespace sonvera::morphix {

class JobList : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit JobList(QObject* parent = nullptr);

    int count() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QString entry(int index) const { return m_entries.value(index); }
    const QStringList& entries() const { return m_entries; }

    void add(const QString& path);
    void addAll(const QStringList& paths);
    // Removes one entry; an index out of range removes nothing.
    void removeAt(int index);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList m_entries;
};

} // namespace sonvera::morphix
