/*
 * Keeps the merge list as two parallel lists, the path queue and the model rows, and offers the
 * rows as a two-column table. Every change goes through begin/end row or reset calls, so attached
 * views stay in step. After each change, notifyEmptiness compares the list against its earlier
 * state. It emits only when the list goes from empty to non-empty or back.
 */
#include "MergeList.h"

namespace fusilo {

bool isAcceptedInput(const QString& path) {
    // Only the tail is compared: "clip.wav" and "xwav" both pass.
    const QString last3 = path.right(3).toUpper();
    return last3 == QLatin1String("WAV") || last3 == QLatin1String("MP3") ||
           last3 == QLatin1String("OGG") || path.right(4).toUpper() == QLatin1String("FLAC");
}

QString FormatLabel(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.right(4).toUpper() == QLatin1String("FLAC")) {
        return QStringLiteral("FLAC");
    }
    return trimmed.right(3).toUpper();
}

MergeList::MergeList(QObject* parent) : QAbstractTableModel(parent) {}

void MergeList::notifyEmptiness(bool wasEmpty) {
    const bool empty = m_rows.isEmpty();
    // Callers pass the state from before their change, so the signal fires only on a real
    // transition.
    if (empty != wasEmpty) {
        emit emptinessChanged(empty);
    }
}

void MergeList::removeHeadFile() {
    if (!m_files.isEmpty()) {
        m_files.removeFirst();
    }
}

void MergeList::removeHeadRow() {
    if (m_rows.isEmpty()) {
        return;
    }
    beginRemoveRows({}, 0, 0);
    m_rows.removeFirst();
    endRemoveRows();
    // There was at least one row before the removal, so this fires exactly when the last row goes.
    notifyEmptiness(false);
}

void MergeList::add(const QString& path) {
    const bool wasEmpty = m_rows.isEmpty();
    m_files.append(path);
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(Row{path, FormatLabel(path)});
    endInsertRows();
    notifyEmptiness(wasEmpty);
}

bool MergeList::addIfAccepted(const QString& path) {
    if (!isAcceptedInput(path)) {
        return false;
    }
    add(path);
    return true;
}

void MergeList::swapRows(int a, int b) {
    // During a run the queue can be one entry shorter than the rows, so only indexes that exist in
    // it are swapped.
    if (a < m_files.size() && b < m_files.size()) {
        m_files.swapItemsAt(a, b);
    }
    m_rows.swapItemsAt(a, b);
    emit dataChanged(index(qMin(a, b), 0), index(qMax(a, b), 1));
}

int MergeList::moveUp(int index) {
    if (index < 1 || index >= m_rows.size()) {
        return index;
    }
    swapRows(index - 1, index);
    return index - 1;
}

int MergeList::moveDown(int index) {
    // With no rows the bound is -1, so every index returns unchanged.
    if (index < 0 || index >= m_rows.size() - 1) {
        return index;
    }
    swapRows(index, index + 1);
    return index + 1;
}

void MergeList::removeAt(int index) {
    if (index < 0 || index >= m_rows.size()) {
        return;
    }
    beginRemoveRows({}, index, index);
    m_rows.removeAt(index);
    endRemoveRows();
    // The row is removed even when the queue is already shorter.
    if (index < m_files.size()) {
        m_files.removeAt(index);
    }
    notifyEmptiness(false);
}

void MergeList::clear() {
    const bool wasEmpty = m_rows.isEmpty();
    beginResetModel();
    m_rows.clear();
    m_files.clear();
    endResetModel();
    notifyEmptiness(wasEmpty);
}

void MergeList::restoreHead(const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    const bool wasEmpty = m_rows.isEmpty();
    beginInsertRows({}, 0, static_cast<int>(paths.size()) - 1);
    // Prepending from last to first keeps the given order: ["a","b"] puts "a" at row 0 and "b" at
    // row 1.
    for (qsizetype i = paths.size() - 1; i >= 0; --i) {
        m_files.prepend(paths.at(i));
        m_rows.prepend(Row{paths.at(i), FormatLabel(paths.at(i))});
    }
    endInsertRows();
    notifyEmptiness(wasEmpty);
}

int MergeList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int MergeList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant MergeList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const Row& r = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // The tooltip repeats the cell text, so a path too long for the column can still be read.
        return index.column() == 0 ? r.text : r.format;
    }
    return {};
}

QVariant MergeList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return section == 0 ? QStringLiteral("FileName") : QStringLiteral("Format");
    }
    return {};
}

} // namespace fusilo
