#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>

// The tags of one media file as getID3Info reads them and setID3Info writes
// them back.
struct ID3Info
{
    int year = 0;  // 0: none
    int track = 0; // 0: none
    QString title;
    QString artist;
    QString album;
    QString composer;
    QString genre; // "None": no genre
    QString comments;
    QString coverFormat; // image format name of the cover ("JPEG", "PNG", ...)
    QPixmap cover;       // null: no cover
    // Not edited by the tag page, written back as read.
    QString albumArtist;
    // With coverKept the cover is written back from coverData, the picture's
    // bytes as they were read, instead of being encoded again from cover.
    bool coverKept = false;
    QByteArray coverData;
};
