#pragma once
// A folder for the user's run-time files (the panel's lock and socket) when
// the desktop gives none (no XDG_RUNTIME_DIR). It lies in a folder that every
// user can write to, /tmp, so whoever comes first could make it: it is used
// only when it is the user's own directory, mode 0700, not a link. A name
// taken by another user's folder, link or file is taken back where the system
// lets the user remove it; else the next name of a fixed row is tried, so
// that every start of the same user still meets the same folder.

#include <QString>
#include <sys/types.h>

// How many names of the row are tried: Base/tz4panel-UID, then with "-1",
// "-2", ... appended.
constexpr int PrivateFolderNames = 8;

// The user's folder under Base, made (or taken back, or mended: mode 0700)
// as needed; empty when none of the row can be the user's.
QString PrivateFolderIn(const QString &Base, uid_t User);
