#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QString>

// Reads a picture the user named (a file chosen, a file in a folder the
// user fills): only a regular file, and only when the size its header
// declares is within kMaxPicturePixels; a larger one is never decoded.
class YkPicture
{
    Q_DECLARE_TR_FUNCTIONS(YkPicture)
public:
    enum Result { Read, NotAFile, TooLarge, Unreadable };

    static Result read(const QString &strPath, QImage *pImage);
    // Whether the header declares a size within the limit (a picture that
    // declares none counts as unreadable).
    static Result check(const QString &strPath);
    // The sentence that tells the user why a picture was not taken; empty
    // for Read.
    static QString message(Result result);
};
