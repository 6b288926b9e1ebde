#pragma once

#include <QString>

// Folders the program keeps its working files in, outside the user's own
// tree too (a data volume's root): only one that this user owns and nobody
// else can enter, so that another user cannot read what is written there,
// plant links in it or swap it for a folder of theirs.
class PrivateFolder
{
public:
    // The folder, made (one level, mode 0700) when missing, as the user's
    // private folder: true when it is a folder (not a link) that this user
    // owns; group and others lose their access to one of the user's own.
    // False, and nothing changed, for anything else.
    static bool adopt(const QString &strPath);
    // Whether a folder may hold such a private folder: a folder (a link
    // followed) of this user's or the system's, which no one else may write
    // to unless it is sticky (then no one can move or remove what is not
    // theirs in it).
    static bool isSafeParent(const QString &strPath);
};
