#pragma once
// Removing a folder with everything in it. Symbolic links are removed as links, never
// followed; a folder that cannot be removed is passed over once, not revisited.
#include <QString>

namespace trimora {

void DeleteFolderTree(const QString& path);

} // namespace trimora
