#pragma once
// The private scratch root that stands where the programs keep their scratch files
// ("tmp", "tmpMerge", "11.txt"): <temp>/sonvera-<uid>, a folder of mode 0700 owned by the
// user. A root that is not such a folder is refused, so no other user can plant or read
// the files the tools write there.
#include <QString>

namespace sonvera {

// The root folder, without a trailing "/".
QString scratchRoot();

// root + "/" + relative ("tmp", "tmp/open.wav", "tmpMerge", "11.txt").
QString scratchPath(const QString& relative);

// Creates the root when it is missing (mode 0700) and checks that it is a real folder
// (not a link) owned by this user with no access for others. On refusal returns false and
// puts a message for the user into *error.
bool ensureScratchRoot(QString* error = nullptr);

// Test seam: use this folder as the root instead (empty text: back to the default).
void setScratchRoot(const QString& folder);

} // namespace sonvera
