#pragma once

#include <QString>

class QImage;

// Files the program makes for the user in folders that others may be able
// to write to (a shared video folder, a data volume's root): each is created
// new, never opened where something already holds its name, and never
// through a link planted under that name, so that nothing the user owns can
// be overwritten or truncated by way of such a folder.
class NewFile
{
public:
    // Opens the path as a new, empty file for writing (read and write for
    // everyone the umask allows, close-on-exec). -1 with errno set when it
    // cannot: EEXIST when anything holds the name, a dangling link as well.
    static int create(const QString &strPath);
    // Whether anything holds the name: a file, a folder, a link (also one
    // that leads nowhere) or anything else.
    static bool isTaken(const QString &strPath);
    // Writes the image into a new file in the format its suffix names (or
    // szFormat). False, with nothing of it left behind, when the name is
    // taken (errno EEXIST) or the image cannot be written.
    static bool saveImage(const QImage &image, const QString &strPath, const char *szFormat = nullptr);
    // Removes a file this process created when the writing into it failed.
    static void discard(const QString &strPath);
};
