#pragma once
// Walking a folder tree depth first: a folder's own files in listing order, then the whole
// tree of each subfolder in the order met; at most 200 subfolders of any one folder are
// searched. The caller's list is only appended to.
#include <QString>
#include <QStringList>

namespace sonvera {

// `folder` is used as given; entries are folder + "/" + name.
void SearchFolder(const QString& folder, QStringList& list);

} // namespace sonvera
