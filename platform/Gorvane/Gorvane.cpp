/*
 * Reads and writes media tags through TagLib, with one reader and one writer for each container
 * family. The two public functions choose the family from the file suffix and pass it the encoded
 * path. Title, artist, album, comment, genre, year and track go through TagLib's common tag
 * interface; composer, album artist and cover need names particular to the format. Text and
 * pictures coming in pass through fromTag and readCover, which apply the size limits, while a
 * writer changes the open tag in memory and saves it at the end.
 */
#include "Gorvane/Gorvane.h"

#include "Utility/Log.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <memory>

namespace {
// A tag is outside data: what is taken from it is bounded.
const int kMaxCoverBytes = 20 * 1024 * 1024;
const int kMaxTextChars = 64 * 1024;
const int kMaxCoverSide = 16384;

const char *const kNoGenre = "None";

enum class Kind { None, Mpeg, Mp4, Asf };

Kind kindOf(const QString &strPath)
{
    // The name decides, not the content: "Song.MP3" gives "mp3" and so Mpeg. Only the part after
    // the last dot counts.
    const QString strSuffix = QFileInfo(strPath).suffix().toLower();
    if (strSuffix == "mp3")
        return Kind::Mpeg;
    static const QStringList lstMp4 = {"mp4", "m4a", "m4r", "m4b", "m4p", "3g2", "m4v", "mov"};
    if (lstMp4.contains(strSuffix))
        return Kind::Mp4;
    if (strSuffix == "wma" || strSuffix == "wmv" || strSuffix == "asf")
        return Kind::Asf;
    return Kind::None;
}

QString fromTag(const TagLib::String &text, const char *pszField)
{
    // The limit counts TagLib characters, not bytes: 65536 pass, 65537 give an empty string. The
    // log gets the field's name and length, not its text.
    if (text.size() > unsigned(kMaxTextChars)) {
        Log("Gorvane", 1, "the %s tag holds %u characters, left out", pszField, text.size());
        return QString();
    }
    // The argument true asks TagLib for UTF-8, which fromUtf8 expects; without it other scripts
    // would be lost.
    return QString::fromUtf8(text.toCString(true));
}

TagLib::String toTag(const QString &strText)
{
    return TagLib::String(strText.toUtf8().constData(), TagLib::String::UTF8);
}

void readCover(const TagLib::ByteVector &bytes, ID3Info &out)
{
    // Checked before the copy below, so the cast to int cannot overflow.
    if (bytes.size() > unsigned(kMaxCoverBytes)) {
        Log("Gorvane", 1, "a cover of %u bytes, left out", bytes.size());
        return;
    }
    QByteArray data(bytes.data(), int(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asks for the dimensions before the pixels are decoded, so an oversized picture is dropped
    // before it takes its memory. A format that cannot tell its size in advance gives an invalid
    // one and is left out too.
    const QSize szImage = reader.size();
    if (!szImage.isValid() || szImage.width() > kMaxCoverSide || szImage.height() > kMaxCoverSide) {
        Log("Gorvane", 1, "a cover that is no picture or too large (%dx%d), left out", szImage.width(),
            szImage.height());
        return;
    }
    // Must come before read(): once the image has been read, format() can return an empty name.
    const QByteArray format = reader.format().toUpper();
    const QImage image = reader.read();
    if (image.isNull()) {
        Log("Gorvane", 1, "a cover that does not decode, left out");
        return;
    }
    // The three cover fields are set together and only after a successful decode; on the earlier
    // returns they keep what they held.
    out.cover = QPixmap::fromImage(image);
    out.coverFormat = QString::fromLatin1(format);
    out.coverData = data;
}

void readCommon(const TagLib::Tag *pTag, ID3Info &out)
{
    if (!pTag)
        return;
    out.title = fromTag(pTag->title(), "title");
    out.artist = fromTag(pTag->artist(), "artist");
    out.album = fromTag(pTag->album(), "album");
    out.comments = fromTag(pTag->comment(), "comment");
    out.genre = fromTag(pTag->genre(), "genre");
    // The limit is applied while the value is still unsigned: 4294967295 becomes 9999 instead of a
    // negative int.
    out.year = int(qMin(pTag->year(), 9999u));
    out.track = int(qMin(pTag->track(), 9999u));
}

// Expects a tag that exists, unlike readCommon; the writers make sure of it before calling.
void writeCommon(TagLib::Tag *pTag, const ID3Info &in)
{
    pTag->setTitle(toTag(in.title));
    pTag->setArtist(toTag(in.artist));
    pTag->setAlbum(toTag(in.album));
    pTag->setComment(toTag(in.comments));
    // Undoes the placeholder that getID3Info puts in for an empty genre, so "None" does not end up
    // in the file as text.
    pTag->setGenre(in.genre == kNoGenre ? TagLib::String() : toTag(in.genre));
    // A negative year would wrap to a huge unsigned number; it is written as 0, which TagLib takes
    // as no year.
    pTag->setYear(unsigned(qMax(0, in.year)));
    pTag->setTrack(unsigned(qMax(0, in.track)));
}

// The picture to write and its kind; false for no cover.
bool coverBytes(const ID3Info &in, QByteArray *pData, bool *pbJpeg)
{
    if (in.cover.isNull())
        return false;
    // A JPEG cover stays JPEG, at quality 92. Other names, such as "BMP" or an empty one, become
    // PNG, where -1 means the default setting.
    const QString strFormat = in.coverFormat.toLower();
    *pbJpeg = strFormat == "jpg" || strFormat == "jpeg";
    QBuffer buffer(pData);
    buffer.open(QIODevice::WriteOnly);
    return in.cover.save(&buffer, *pbJpeg ? "JPEG" : "PNG", *pbJpeg ? 92 : -1);
}

// --- MP3: ID3v2 ---

QString id3Text(TagLib::ID3v2::Tag *pTag, const char *pszFrame)
{
    const TagLib::ID3v2::FrameList frames = pTag->frameList(pszFrame);
    // With several frames of the same name the first one counts.
    return frames.isEmpty() ? QString() : fromTag(frames.front()->toString(), pszFrame);
}

void setId3Text(TagLib::ID3v2::Tag *pTag, const char *pszFrame, const QString &strText)
{
    // The old frames go first, so one frame at most remains, and an empty text deletes the field.
    pTag->removeFrames(pszFrame);
    if (strText.isEmpty())
        return;
    auto *pFrame = new TagLib::ID3v2::TextIdentificationFrame(pszFrame, TagLib::String::UTF8);
    pFrame->setText(toTag(strText));
    // The tag takes ownership of the frame and deletes it later.
    pTag->addFrame(pFrame);
}

bool readMpeg(const QByteArray &path, ID3Info &out)
{
    // The false skips the audio properties, as the tags alone are needed.
    TagLib::MPEG::File file(path.constData(), false);
    if (!file.isValid())
        return false;
    // For MPEG files tag() combines the tag kinds in the file, so these fields can also come from
    // an ID3v1 tag.
    readCommon(file.tag(), out);
    TagLib::ID3v2::Tag *pTag = file.ID3v2Tag(false);
    // A file without ID3v2 still counts as read; composer, album artist and cover are looked up in
    // ID3v2 alone.
    if (!pTag)
        return true;
    out.composer = id3Text(pTag, "TCOM");
    out.albumArtist = id3Text(pTag, "TPE2");
    const TagLib::ID3v2::FrameList pictures = pTag->frameList("APIC");
    if (!pictures.isEmpty()) {
        // The list holds base-class pointers, so the frame's real class is checked before its
        // picture is used.
        auto *pPicture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame *>(pictures.front());
        if (pPicture)
            readCover(pPicture->picture(), out);
    }
    return true;
}

bool writeMpeg(const QByteArray &path, const ID3Info &in)
{
    TagLib::MPEG::File file(path.constData(), false);
    if (!file.isValid() || file.readOnly())
        return false;
    // The true creates an ID3v2 tag when the file has none, so the pointer can be used unchecked.
    TagLib::ID3v2::Tag *pTag = file.ID3v2Tag(true);
    writeCommon(pTag, in);
    setId3Text(pTag, "TCOM", in.composer);
    setId3Text(pTag, "TPE2", in.albumArtist);
    // With coverKept the picture frames in the file are left untouched. Otherwise they are removed
    // first, so a null cover deletes the picture.
    if (!in.coverKept) {
        pTag->removeFrames("APIC");
        QByteArray data;
        bool bJpeg = false;
        if (coverBytes(in, &data, &bJpeg)) {
            auto *pFrame = new TagLib::ID3v2::AttachedPictureFrame;
            pFrame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
            pFrame->setMimeType(bJpeg ? "image/jpeg" : "image/png");
            pFrame->setPicture(TagLib::ByteVector(data.constData(), unsigned(data.size())));
            pTag->addFrame(pFrame);
        }
    }
    // Writes the ID3v2 tag; StripNone keeps other tag kinds in the file instead of removing them.
    return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone);
}

// --- MP4 family: iTunes-style atoms ---

QString mp4Text(TagLib::MP4::Tag *pTag, const char *pszAtom)
{
    if (!pTag->contains(pszAtom))
        return QString();
    const TagLib::StringList texts = pTag->item(pszAtom).toStringList();
    return texts.isEmpty() ? QString() : fromTag(texts.front(), pszAtom);
}

void setMp4Text(TagLib::MP4::Tag *pTag, const char *pszAtom, const QString &strText)
{
    if (strText.isEmpty())
        pTag->removeItem(pszAtom);
    else
        pTag->setItem(pszAtom, TagLib::MP4::Item(TagLib::StringList(toTag(strText))));
}

bool readMp4(const QByteArray &path, ID3Info &out)
{
    TagLib::MP4::File file(path.constData(), false);
    if (!file.isValid() || !file.tag())
        return false;
    TagLib::MP4::Tag *pTag = file.tag();
    readCommon(pTag, out);
    // The octal escape is the byte 0xA9 that begins iTunes' own atom names. It is a single Latin-1
    // byte, which is how TagLib reads a plain char string; the UTF-8 form would name another atom.
    out.composer = mp4Text(pTag, "\251wrt");
    out.albumArtist = mp4Text(pTag, "aART");
    if (pTag->contains("covr")) {
        const TagLib::MP4::CoverArtList covers = pTag->item("covr").toCoverArtList();
        if (!covers.isEmpty())
            readCover(covers.front().data(), out);
    }
    return true;
}

bool writeMp4(const QByteArray &path, const ID3Info &in)
{
    TagLib::MP4::File file(path.constData(), false);
    if (!file.isValid() || file.readOnly() || !file.tag())
        return false;
    TagLib::MP4::Tag *pTag = file.tag();
    writeCommon(pTag, in);
    setMp4Text(pTag, "\251wrt", in.composer);
    setMp4Text(pTag, "aART", in.albumArtist);
    if (!in.coverKept) {
        pTag->removeItem("covr");
        QByteArray data;
        bool bJpeg = false;
        if (coverBytes(in, &data, &bJpeg)) {
            TagLib::MP4::CoverArtList covers;
            // The declared type must match the bytes that coverBytes encoded, hence the shared
            // bJpeg.
            covers.append(TagLib::MP4::CoverArt(bJpeg ? TagLib::MP4::CoverArt::JPEG : TagLib::MP4::CoverArt::PNG,
                TagLib::ByteVector(data.constData(), unsigned(data.size()))));
            pTag->setItem("covr", TagLib::MP4::Item(covers));
        }
    }
    return file.save();
}

// --- ASF family: WM attributes ---

QString asfText(TagLib::ASF::Tag *pTag, const char *pszName)
{
    if (!pTag->contains(pszName))
        return QString();
    const TagLib::ASF::AttributeList values = pTag->attribute(pszName);
    return values.isEmpty() ? QString() : fromTag(values.front().toString(), pszName);
}

void setAsfText(TagLib::ASF::Tag *pTag, const char *pszName, const QString &strText)
{
    // Empty text removes the attribute rather than storing an empty one.
    if (strText.isEmpty())
        pTag->removeItem(pszName);
    else
        pTag->setAttribute(pszName, TagLib::ASF::Attribute(toTag(strText)));
}

bool readAsf(const QByteArray &path, ID3Info &out)
{
    TagLib::ASF::File file(path.constData(), false);
    if (!file.isValid() || !file.tag())
        return false;
    TagLib::ASF::Tag *pTag = file.tag();
    readCommon(pTag, out);
    out.composer = asfText(pTag, "WM/Composer");
    out.albumArtist = asfText(pTag, "WM/AlbumArtist");
    if (pTag->contains("WM/Picture")) {
        const TagLib::ASF::AttributeList pictures = pTag->attribute("WM/Picture");
        // Only a bytes attribute can carry a picture; a text value under this name is passed over.
        if (!pictures.isEmpty() && pictures.front().type() == TagLib::ASF::Attribute::BytesType)
            readCover(pictures.front().toPicture().picture(), out);
    }
    return true;
}

bool writeAsf(const QByteArray &path, const ID3Info &in)
{
    TagLib::ASF::File file(path.constData(), false);
    if (!file.isValid() || file.readOnly() || !file.tag())
        return false;
    TagLib::ASF::Tag *pTag = file.tag();
    writeCommon(pTag, in);
    setAsfText(pTag, "WM/Composer", in.composer);
    setAsfText(pTag, "WM/AlbumArtist", in.albumArtist);
    // As in the other writers, the old picture is dropped only when the cover is to be replaced or
    // deleted.
    if (!in.coverKept) {
        pTag->removeItem("WM/Picture");
        QByteArray data;
        bool bJpeg = false;
        if (coverBytes(in, &data, &bJpeg)) {
            TagLib::ASF::Picture picture;
            picture.setType(TagLib::ASF::Picture::FrontCover);
            picture.setMimeType(bJpeg ? "image/jpeg" : "image/png");
            picture.setPicture(TagLib::ByteVector(data.constData(), unsigned(data.size())));
            pTag->setAttribute("WM/Picture", TagLib::ASF::Attribute(picture));
        }
    }
    return file.save();
}
} // namespace

// Nothing clears out beforehand: a record reused from another file keeps that file's cover when
// this one has none, so pass a fresh one.
bool getID3Info(const QString &strPath, ID3Info &out)
{
    const QByteArray path = QFile::encodeName(strPath);
    bool bRead = false;
    switch (kindOf(strPath)) {
    case Kind::Mpeg: bRead = readMpeg(path, out); break;
    case Kind::Mp4: bRead = readMp4(path, out); break;
    case Kind::Asf: bRead = readAsf(path, out); break;
    case Kind::None: break;
    }
    // Runs after a failed read as well, so the genre is never empty on return.
    if (out.genre.isEmpty())
        out.genre = kNoGenre;
    return bRead;
}

bool setID3Info(const QString &strPath, const ID3Info &in)
{
    const QByteArray path = QFile::encodeName(strPath);
    // Turns away folders and missing paths before TagLib tries to open them.
    if (!QFileInfo(strPath).isFile())
        return false;
    switch (kindOf(strPath)) {
    case Kind::Mpeg: return writeMpeg(path, in);
    case Kind::Mp4: return writeMp4(path, in);
    case Kind::Asf: return writeAsf(path, in);
    case Kind::None: break;
    }
    return false;
}
