/*
 * Holds the queue as a list of path strings and presents it as a two-column table model, with one
 * row per entry. Every change goes through the model's begin/end calls so an attached view follows
 * each added, removed or cleared entry.
 */
#include "JobList.h"

#include "CommandTable.h"

namespace sonvera::morphix {

JobList::JobList(QObject* parent) : QAbstractTableModel(parent) {}

void JobList::add(const QString& path) {
    // New entries always go at the end, as row count().
    beginInsertRows({}, count(), count());
    m_entries.append(path);
    endInsertRows();
}

void JobList::addAll(const QStringList& paths) {
    for (const QString& p : paths) {
        add(p);
    }
}

void JobList::removeAt(int index) {
    if (index < 0 || index >= count()) {
        return;
    }
    beginRemoveRows({}, index, index);
    m_entries.removeAt(index);
    endRemoveRows();
}

void JobList::clear() {
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

int JobList::rowCount(const QModelIndex& parent) const {
    // A flat table: only the root has rows.
    return parent.isValid() ? 0 : count();
}

int JobList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant JobList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const QString& path = m_entries.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // The tooltip shows the same text as the cell.
        return index.column() == 0 ? path : formatLabel(path);
    }
    return {};
}

QVariant JobList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return section == 0 ? QStringLiteral("FileName") : QStringLiteral("Format");
    }
    return {};
}

} // namespace sonvera::morphix
