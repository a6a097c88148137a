#pragma once
// The private scratch root that stands where the programs keep their scratch files
// ("tmp", "tmpMerge", "11.txt"), and each program's own folder under it.
//
// The root is <temp>/sonvera-<uid>, a real folder of mode 0700 owned by the user. When
// that name is taken by something else (another user's folder, an open folder, a link, a
// file), the root falls back to $XDG_RUNTIME_DIR/sonvera, and without a private runtime
// folder to a fresh folder made with mkdtemp whose name is recorded in the user's cache
// folder, so that every program of the suite picks the same one. Nobody else can lock the
// user out: the refusal message comes only when no private place can be made at all.
//
// Each program works in a folder of its own under the root (setScratchProgram), so that
// one program's clean-up never deletes another's files. Folders are made again on demand
// when a cleaner removed them while the program ran.
#include <QString>

namespace sonvera {

// The root folder, without a trailing "/".
QString scratchRoot();

// The program's own folder under the root ("<root>/trimora"), or the root itself when no
// program name was set.
QString scratchFolder();

// scratchFolder() + "/" + relative ("tmp", "tmp/open.wav", "tmpMerge", "11.txt").
QString scratchPath(const QString& relative);

// Creates the root when it is missing (mode 0700) and checks that it is a real folder
// (not a link) owned by this user with no access for others; a refused root is replaced by
// the fallbacks above. Returns false, with a message for the user in *error, only when no
// private place can be made.
bool ensureScratchRoot(QString* error = nullptr);

// ensureScratchRoot, then makes scratchPath(relative) and its parents (mode 0700) when
// missing. Returns false with a message when that fails.
bool ensureScratchFolder(const QString& relative, QString* error = nullptr);

// Names the program's own folder under the root ("trimora", "morphix"); it may hold a
// further level ("trimora/1234") where one program runs in several windows.
void setScratchProgram(const QString& name);
QString scratchProgram();

// Test seam: use this folder as the root instead (empty text: back to the default).
void setScratchRoot(const QString& folder);

// Test seam: the folder in which the default root and its mkdtemp fallback are made
// (empty text: QDir::tempPath()). Forgets the root chosen so far.
void setScratchTempBase(const QString& folder);

} // namespace sonvera
