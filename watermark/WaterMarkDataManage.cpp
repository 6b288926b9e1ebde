/*
 * Keeps the watermark library in memory and in a JSON file, and turns the current record into a
 * PNG and a rectangle for the recording engine. instance() creates the one shared object, which
 * loads the file or makes two default records. For a recording, setRecordWaterMark calls
 * makeWaterMark, which reuses the prepared picture while its stored fingerprint matches the record
 * and otherwise rebuilds it, rendering text first and then applying shadow and opacity in a worker
 * thread. Pictures dropped from the library are queued and deleted after a successful save. Folder
 * and file errors can bring up a question to the user.
 */
#include "watermark/WaterMarkDataManage.h"

#include "uikit/PopupPlacement.h"

#include "watermark/ApplyWMEditThread.h"

#include "engine/EngineApi.h"
#include "os/PrivateFolder.h"
#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkOwnedEventLoop.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkRegularFile.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "uikit/ProgressDialog.h"
#include "Utility/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

namespace {

// The library is a list of small records; anything beyond these is not one.
const qint64 kMaxLibraryBytes = 8 * 1024 * 1024;
const int kMostWaterMarks = 1000;
// A copied picture larger than this is refused (a logo, not a film).
const qint64 kMostPictureBytes = 64 * 1024 * 1024;
const QString kPrepared = QStringLiteral("CurWaterMarkImg");

QString colourName(const QColor &colour)
{
    return colour.isValid() ? colour.name(QColor::HexRgb) : QStringLiteral("#000000");
}

QJsonObject toJson(const WaterMarkInfo &info)
{
    QJsonObject o;
    o.insert("m_strWaterMarkName", info.m_strWaterMarkName);
    o.insert("m_bPic", info.m_bPic);
    // The order is top, right, bottom, left, as calcWaterMarkRect reads it, and -1 stands for a
    // margin that is not set. A top of 10 and a left of 20 are written as "10;-1;-1;20;".
    const QList<int> &m = info.m_lstMargin;
    o.insert("m_lstMargin",
        QString("%1;%2;%3;%4;").arg(m.value(0, -1)).arg(m.value(1, -1)).arg(m.value(2, -1)).arg(m.value(3, -1)));
    o.insert("m_ItemSize", QString("%1;%2;").arg(info.m_ItemSize.width()).arg(info.m_ItemSize.height()));
    o.insert("m_strWatermarkText", info.m_strWatermarkText);
    o.insert("font_Family", info.m_font.family());
    o.insert("font_StrikeOut", info.m_font.strikeOut());
    o.insert("font_Underline", info.m_font.underline());
    // Only bold or not is stored: a weight of 63 is saved as bold and comes back as 75, while 57
    // comes back as 50.
    o.insert("font_Bold", info.m_font.weight() > 57);
    o.insert("font_Italic", info.m_font.style() != QFont::StyleNormal);
    o.insert("font_PointSize", info.m_font.pointSize());
    o.insert("m_clrTextWatermark", colourName(info.m_clrTextWatermark));
    o.insert("m_strWaterMarkPath", info.m_strWaterMarkPath);
    o.insert("m_nOpacity", info.m_nOpacity);
    o.insert("m_bShadow", info.m_shadow.enabled);
    o.insert("m_clrShadow", colourName(info.m_shadow.color));
    o.insert("m_OffsetX", info.m_shadow.offsetX);
    o.insert("m_OffsetY", info.m_shadow.offsetY);
    o.insert("m_Blur", info.m_shadow.blur);
    return o;
}

// Values of the wrong type read as a missing key does.
WaterMarkInfo fromJson(const QJsonObject &o)
{
    WaterMarkInfo info;
    info.m_strWaterMarkName = o.value("m_strWaterMarkName").toString();
    info.m_strWatermarkText = o.value("m_strWatermarkText").toString();
    info.m_strWaterMarkPath = o.value("m_strWaterMarkPath").toString();
    info.m_bPic = o.value("m_bPic").toBool();
    info.m_shadow.enabled = o.value("m_bShadow").toBool();
    // The closing semicolon yields a fifth, empty part, which is ignored; with fewer than four
    // parts the record keeps its default margins. The loop writes by index, so a new record's list
    // must already have four entries.
    const QStringList margins = o.value("m_lstMargin").toString().split(';');
    if (margins.size() > 3) {
        for (int i = 0; i < 4; ++i)
            info.m_lstMargin[i] = margins.at(i).toInt();
    }
    const QStringList size = o.value("m_ItemSize").toString().split(';');
    if (size.size() > 1)
        info.m_ItemSize = QSize(size.at(0).toInt(), size.at(1).toInt());
    info.m_font.setFamily(o.value("font_Family").toString());
    info.m_font.setStrikeOut(o.value("font_StrikeOut").toBool());
    info.m_font.setUnderline(o.value("font_Underline").toBool());
    info.m_font.setWeight(o.value("font_Bold").toBool() ? 75 : 50);
    info.m_font.setStyle(o.value("font_Italic").toBool() ? QFont::StyleItalic : QFont::StyleNormal);
    const int nPoints = o.value("font_PointSize").toInt();
    // A font beyond any screen's size is no font the user chose.
    if (nPoints > 0 && nPoints <= 1000)
        info.m_font.setPointSize(nPoints);
    info.m_clrTextWatermark = QColor(o.value("m_clrTextWatermark").toString());
    info.m_shadow.color = QColor(o.value("m_clrShadow").toString());
    info.m_nOpacity = o.value("m_nOpacity").toInt();
    info.m_shadow.offsetX = o.value("m_OffsetX").toInt();
    info.m_shadow.offsetY = o.value("m_OffsetY").toInt();
    info.m_shadow.blur = o.value("m_Blur").toInt();
    return info;
}

bool askForWritePermission(const QString &strPath)
{
    const QString text = WaterMarkDataManage::tr(
        "Write permission to the file(%1) is required to save the watermark configuration. Please check the "
        "permission. If permission is given, click OK.")
                             .arg(strPath);
    return YkMessageBox::warning(nullptr, YkProductInfo::instance()->productName(), text,
               QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok;
}

WaterMarkDataManage *s_pInstance = nullptr;

} // namespace

WaterMarkDataManage *WaterMarkDataManage::instance()
{
    if (!s_pInstance) {
        // Published before loading: every record made while loading asks the
        // library for its default picture.
        s_pInstance = new WaterMarkDataManage;
        s_pInstance->init();
    }
    return s_pInstance;
}

WaterMarkDataManage::WaterMarkDataManage()
{
    m_nWaterMarkIndex = YkSettings::instance()->applicationParam("WatermarkIndex", -1).toInt();
}

void WaterMarkDataManage::init()
{
    if (!loadWaterMarkDataFile())
        createDefaultWaterMark();
    // Valid values run from -1 (no watermark) to size - 1. With two records a stored 5 becomes -1,
    // and the setting is corrected too, so the next start does not meet it again.
    if (m_nWaterMarkIndex >= m_lstWaterMark.size() || m_nWaterMarkIndex < -1) {
        m_nWaterMarkIndex = -1;
        YkSettings::instance()->setApplicationParam("WatermarkIndex", -1);
    }
}

void WaterMarkDataManage::createDefaultWaterMark()
{
    // The picture record relies on m_bPic being true in a new WaterMarkInfo; only the text record
    // sets it.
    WaterMarkInfo info;
    info.m_strWaterMarkName = QObject::tr("Default Picture Watermark");
    m_lstWaterMark.append(info);
    info.m_bPic = false;
    info.m_strWaterMarkName = QObject::tr("Default Text Watermark");
    m_lstWaterMark.append(info);
}

QString WaterMarkDataManage::getWaterMarkName(int n) const
{
    if (n < 0 || n >= m_lstWaterMark.size())
        return tr("No Watermark");
    return m_lstWaterMark.at(n).m_strWaterMarkName;
}

int WaterMarkDataManage::addWaterMark(const QString &strName)
{
    WaterMarkInfo info;
    info.m_strWaterMarkName = strName;
    info.m_bPic = false;
    m_lstWaterMark.append(info);
    return m_lstWaterMark.size() - 1;
}

// The path ends with a slash, so callers append a file name directly. Without bCreate the path is
// returned whether or not the folder exists; with it, an empty string means the user cancelled
// after the folder could not be made.
QString WaterMarkDataManage::folder(bool bCreate) const
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DataLocation) + "/WaterMark/";
    for (;;) {
        if (!bCreate || QFileInfo(path).isDir() || QDir().mkpath(path))
            return path;
        Log("WaterMarkDataManage", 1, "folder [%s] cannot be made", qPrintable(path));
        if (!askForWritePermission(path))
            return QString();
    }
}

QString WaterMarkDataManage::getWaterMarkDataFilePath(bool bCreate) const
{
    const QString dir = folder(bCreate);
    return dir.isEmpty() ? QString() : dir + "WaterMark.json";
}

// Without bOverwrite the first free name is taken: with Logo.png and Logo1.png present, the result
// is Logo2.png. The folder is created if needed, so even a call that only wants the name can bring
// up the permission question.
QString WaterMarkDataManage::getWaterMarkFilePath(bool bOverwrite, const QString &strName, const QString &strExt) const
{
    const QString dir = folder(true);
    if (dir.isEmpty())
        return QString();
    QString path = dir + strName + "." + strExt;
    for (int n = 1; !bOverwrite && QFileInfo::exists(path); ++n)
        path = dir + strName + QString::number(n) + "." + strExt;
    return path;
}

// In the user's own cache folder (mode 0700), not the shared /tmp where
// another user could plant a file or a link under the same name.
QString WaterMarkDataManage::getTempFilePath(const QString &strName) const
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString dir = base + "/ZR/" + YkProductInfo::instance()->GUID(QString());
    QDir().mkpath(base);
    if (!PrivateFolder::adopt(base + "/ZR") || !PrivateFolder::adopt(dir))
        Log("WaterMarkDataManage", 1, "temporary folder [%s] is not private", qPrintable(dir));
    QString path = dir + "/" + strName + ".png";
    // exists() follows links and is false for a dangling one, hence the second test. Normally the
    // old file is removed on the first pass and the plain name is kept; if removal keeps failing,
    // each third pass switches to a new name, such as textmarkfile3.png, and the search stops
    // after 31 passes.
    for (int k = 1; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++k) {
        QFile::remove(path);
        if (k % 3 == 0)
            path = dir + "/" + strName + QString::number(k) + ".png";
        if (k > 30)
            break;
    }
    return path;
}

QString WaterMarkDataManage::programPicturePath()
{
    return YkResourceMgr::instance()->resourcesPath() + "/watermark.png";
}

QString WaterMarkDataManage::defaultPicturePath() const
{
    const QString path = getWaterMarkFilePath(true, "WaterMark", "png");
    if (path.isEmpty())
        return programPicturePath();
    if (!QFileInfo::exists(path) && !QFile::copy(programPicturePath(), path))
        return programPicturePath();
    return path;
}

// Only queues the file: until the library is saved, the file on disk may still name this picture.
// Repeated requests for a path are ignored.
void WaterMarkDataManage::removeWaterMarkFile(const QString &strPath)
{
    if (strPath.isEmpty() || m_lstPendingRemoval.contains(strPath))
        return;
    const QFileInfo file(strPath);
    const QString dir = folder(false);
    // Only the library's own copies: a path outside the folder is the
    // user's picture (a copy that failed leaves the record pointing there).
    if (dir.isEmpty() || QDir::cleanPath(file.absolutePath()) != QDir::cleanPath(dir)
        || file.fileName() == QLatin1String("WaterMark.png") || strPath == programPicturePath())
        return;
    m_lstPendingRemoval.append(strPath);
}

void WaterMarkDataManage::removePendingFiles()
{
    // A queued picture may be in use by some record at the time of the save; such paths stay
    // queued for the next save. A file that cannot be deleted is logged and leaves the queue.
    QStringList kept;
    for (const QString &path : qAsConst(m_lstPendingRemoval)) {
        bool bUsed = false;
        for (const WaterMarkInfo &info : qAsConst(m_lstWaterMark))
            bUsed = bUsed || (info.m_bPic && info.m_strWaterMarkPath == path);
        if (bUsed)
            kept.append(path);
        else if (QFileInfo::exists(path) && !QFile::remove(path))
            Log("WaterMarkDataManage", 1, "picture [%s] not removed", qPrintable(path));
    }
    m_lstPendingRemoval = kept;
}

// Replaces the list in memory without writing the file. An index outside -1 to size - 1 becomes
// -1, and the setting is written only if the index changes.
void WaterMarkDataManage::setWaterMarkList(const QList<WaterMarkInfo> &list, int nCurIndex)
{
    m_lstWaterMark = list;
    if (nCurIndex < -1 || nCurIndex >= list.size())
        nCurIndex = -1;
    if (nCurIndex == m_nWaterMarkIndex)
        return;
    m_nWaterMarkIndex = nCurIndex;
    YkSettings::instance()->setApplicationParam("WatermarkIndex", nCurIndex);
}

// Returns true if the list was loaded, false if init should fall back on the defaults.
// m_bFileUnreadable separates two kinds of failure: a file that is merely absent does not set it,
// while one that exists but cannot be read or parsed does, so that a later save moves that file
// aside instead of overwriting it.
bool WaterMarkDataManage::loadWaterMarkDataFile()
{
    const QString path = getWaterMarkDataFilePath(false);
    if (path.isEmpty() || (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()))
        return false;
    // Only a regular file is tried for permission: opening a named pipe
    // would wait for a writer (the reader below refuses anything else).
    for (QFile probe(path); YkRegularFile::isRegular(path) && !probe.open(QIODevice::ReadOnly)
         && probe.error() == QFileDevice::PermissionsError;) {
        Log("WaterMarkDataManage", 1, "loadWaterMarkDataFile open file[%s] error!", qPrintable(path));
        const QString text = tr("Read permission to the file(%1) is required to load the watermark configuration. "
                                "Please check the permission. If permission is given, click OK.")
                                 .arg(path);
        if (YkMessageBox::warning(nullptr, YkProductInfo::instance()->productName(), text,
                QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok) {
            m_bFileUnreadable = true;
            return false;
        }
    }
    QByteArray data;
    QString strError;
    if (!YkRegularFile::read(path, kMaxLibraryBytes, &data, &strError)) {
        Log("WaterMarkDataManage", 1, "loadWaterMarkDataFile open file[%s] error: %s", qPrintable(path),
            qPrintable(strError));
        m_bFileUnreadable = true;
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        Log("WaterMarkDataManage", 1, "parseJson file[%s] error! %s", qPrintable(path),
            qPrintable(error.errorString()));
        m_bFileUnreadable = true;
        return false;
    }
    m_bFileUnreadable = false;
    const QJsonArray array = doc.object().value("WaterMark").toArray();
    if (array.size() > kMostWaterMarks)
        Log("WaterMarkDataManage", 1, "file[%s] holds %d watermarks: the first %d are kept", qPrintable(path),
            int(array.size()), kMostWaterMarks);
    QList<WaterMarkInfo> list;
    for (int i = 0; i < array.size() && list.size() < kMostWaterMarks; ++i) {
        if (!array.at(i).isObject()) {
            Log("WaterMarkDataManage", 1, "file[%s] entry %d is no watermark: skipped", qPrintable(path), i);
            continue;
        }
        list.append(fromJson(array.at(i).toObject()));
    }
    m_lstWaterMark = list;
    return true;
}

void WaterMarkDataManage::saveWaterMarkDataFile()
{
    // An empty list is never written, so the file keeps its former content.
    if (m_lstWaterMark.isEmpty())
        return;
    QJsonArray array;
    for (const WaterMarkInfo &info : m_lstWaterMark)
        array.append(toJson(info));
    QJsonObject top;
    top.insert("WaterMark", array);
    const QByteArray data = QJsonDocument(top).toJson(QJsonDocument::Indented);
    for (;;) {
        const QString path = getWaterMarkDataFilePath(true);
        if (path.isEmpty())
            return;
        if (m_bFileUnreadable && YkRegularFile::isRegular(path)) {
            const QString aside = getWaterMarkFilePath(false, "WaterMark.unreadable", "json");
            Log("WaterMarkDataManage", 1, "unreadable file[%s] kept as [%s]", qPrintable(path), qPrintable(aside));
            QFile::rename(path, aside);
        }
        m_bFileUnreadable = false;
        // The old file stays until the new one is whole.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Text) && file.write(data) == data.size() && file.commit()) {
            // Deleting comes after the commit: had the save failed, the old file would still refer
            // to these pictures.
            removePendingFiles();
            return;
        }
        Log("WaterMarkDataManage", 1, "saveWaterMarkDataFile file[%s] error! %s", qPrintable(path),
            qPrintable(file.errorString()));
        if (!askForWritePermission(path))
            return;
    }
}

void WaterMarkDataManage::adjustPopupPos(QWidget *popup, QWidget *anchor, const QRect &anchorRect)
{
    PopupPlacement::besideAnchor(popup, anchor, anchorRect);
}

// Places the picture inside area, where a margin of -1 is unset. Moving keeps the size, so when
// opposite margins are both given, bottom overrides top and left overrides right.
QRect WaterMarkDataManage::calcWaterMarkRect(const QRect &area, const QSize &imageSize, const WaterMarkInfo &info)
{
    const int A = area.width(), B = area.height();
    const int t = info.m_lstMargin.value(0, -1), r = info.m_lstMargin.value(1, -1);
    const int b = info.m_lstMargin.value(2, -1), l = info.m_lstMargin.value(3, -1);
    int w = imageSize.width(), h = imageSize.height();
    if (info.m_ItemSize.width() >= 0 && info.m_ItemSize.height() >= 0) {
        w = info.m_ItemSize.width();
        h = info.m_ItemSize.height();
    }
    // A picture that overflows either way is shrunk to fit 80 percent of the area with its
    // proportions kept, led by the tighter side. For 3000 by 1000 in 1920 by 1080 the limits are
    // 1536 and 864, the ratios about 1.95 and 1.16, so the result is 1536 by 512.
    if (w > A || h > B) {
        const int fw = int(A * 0.8), fh = int(B * 0.8);
        const double rw = double(w) / fw, rh = double(h) / fh;
        if (rw > rh) {
            h = int(h / rw);
            w = fw;
        } else if (rh > rw) {
            w = int(w / rh);
            h = fh;
        } else {
            w = fw;
            h = fh;
        }
    }
    QRect rc(area.topLeft(), QSize(w, h));
    // A margin that would push the picture out puts it against the far edge instead: in a height
    // of 1080, a top margin of 900 with a picture 200 high would end at 1100, so the picture
    // starts at 880.
    if (t >= 0) {
        if (t + h <= B)
            rc.moveTop(area.top() + t);
        else
            rc.moveBottom(area.bottom());
    }
    if (r >= 0) {
        if (r + w <= A)
            rc.moveRight(area.right() - r);
        else
            rc.moveLeft(area.left());
    }
    if (b >= 0) {
        if (b + h <= B)
            rc.moveBottom(area.bottom() - b);
        else
            rc.moveTop(area.top());
    }
    if (l >= 0) {
        if (l + w <= A)
            rc.moveLeft(area.left() + l);
        else
            rc.moveRight(area.right());
    }
    // Centred only when both margins of a direction are unset. In 1920 by 1080 at the origin the
    // centre is 959, 539, so a 1536 by 512 picture goes to 191, 283.
    if (t == -1 && b == -1)
        rc.moveTop(area.center().y() - h / 2);
    if (r == -1 && l == -1)
        rc.moveLeft(area.center().x() - w / 2);
    return rc;
}

// Draws the text into a PNG in the temporary folder and puts its path into info, which is why info
// is not const here; an empty path reports a failed save.
void WaterMarkDataManage::generateTextMarkFile(WaterMarkInfo &info) const
{
    const QFontMetrics metrics(info.m_font);
    QSize size(0, 0);
    if (!info.m_strWatermarkText.contains('\n')) {
        size = metrics.boundingRect(info.m_strWatermarkText).size();
    } else {
        // The widest line sets the width and the heights add up: lines of 80 by 15 and 120 by 18
        // give 120 by 33.
        for (const QString &line : info.m_strWatermarkText.split('\n')) {
            const QRect rc = metrics.boundingRect(line);
            size.setWidth(qMax(size.width(), rc.width()));
            size.setHeight(size.height() + rc.height());
        }
    }
    const QString path = getTempFilePath("textmarkfile");
    // Empty text can measure nothing, and an image without pixels is null and cannot be painted
    // on, so each side is at least one pixel.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(info.m_font);
        painter.setPen(info.m_clrTextWatermark.isValid() ? info.m_clrTextWatermark : QColor(Qt::black));
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, info.m_strWatermarkText);
    }
    QSaveFile file(path);
    const bool bSaved = file.open(QIODevice::WriteOnly) && image.save(&file, "PNG", 100) && file.commit();
    info.m_strWaterMarkPath = bSaved ? path : QString();
}

QImage WaterMarkDataManage::applyEffectToImage(const QImage &image, QGraphicsEffect *effect, int nMarginX, int nMarginY)
{
    if (image.isNull())
        return QImage();
    if (!effect)
        return image.copy();
    // The item takes the effect and deletes it with the scene.
    QGraphicsScene scene;
    auto *item = new QGraphicsPixmapItem(QPixmap::fromImage(image));
    item->setGraphicsEffect(effect);
    scene.addItem(item);
    // The margins are added on both sides to leave room for what the effect paints outside the
    // image: 100 by 40 with margins 10 and 5 gives 120 by 50. The render below starts its source
    // at minus the margins, so nothing is scaled.
    QImage canvas(image.width() + 2 * nMarginX, image.height() + 2 * nMarginY, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        scene.render(&painter, QRectF(), QRectF(-nMarginX, -nMarginY, canvas.width(), canvas.height()));
    }
    return canvas;
}

// Starts the worker and lets the program run until it ends, with the wait
// box over parent when there is one. The box is the parent's child, not this
// function's: should the parent go meanwhile, the box goes with it and the
// wait goes on to the worker's end.
void WaterMarkDataManage::waitForThread(QThread *pThread, QWidget *parent, int nTextType)
{
    QPointer<ProgressDialog> pDialog;
    if (parent) {
        pDialog = new ProgressDialog(parent, 0);
        pDialog->setAttribute(Qt::WA_DeleteOnClose);
        if (nTextType >= 0)
            pDialog->setTextType(nTextType);
        pDialog->setWindowModality(Qt::ApplicationModal);
        connect(pThread, &QThread::finished, pDialog.data(), &QDialog::accept);
    }
    YkOwnedEventLoop loop(this);
    // Connected before the start, so that a worker that finishes at once still ends the loop.
    connect(pThread, &QThread::finished, &loop, &QEventLoop::quit);
    pThread->start(QThread::InheritPriority);
    if (pDialog)
        pDialog->show();
    loop.run();
    if (pDialog)
        pDialog->close();
}

// Makes the edited picture from info and saves it as the prepared picture if bSave is set. A null
// image also comes back when there is no effect to apply, so success has to be judged by the file,
// as buildPreparedImage does.
QImage WaterMarkDataManage::applyImgEditParam(const WaterMarkInfo &info, bool bSave, QWidget *parent)
{
    const double factor = info.m_nOpacity / 100.0;
    if (!info.m_shadow.enabled && factor == 1.0) {
        if (bSave) {
            const QString cur = preparedImagePath();
            // QFile::copy refuses an existing target, so the old picture has to go first.
            QFile::remove(cur);
            QFileInfo source(info.m_strWaterMarkPath);
            if (YkRegularFile::isRegular(info.m_strWaterMarkPath) && source.size() <= kMostPictureBytes)
                QFile::copy(info.m_strWaterMarkPath, cur);
            else
                Log("WaterMarkDataManage", 1, "picture [%s] is no file or too large",
                    qPrintable(info.m_strWaterMarkPath));
        }
        return QImage();
    }
    auto *thread = new ApplyWMEditThread(this);
    thread->setEditParam(info.m_strWaterMarkPath, info.m_shadow, factor, bSave);
    // The folder is made here: a question about it belongs to this thread.
    thread->setSavePath(preparedImagePath());
    waitForThread(thread, parent, -1);
    // finished is sent while the thread is still winding down; wait makes sure it has ended before
    // its image is read and the object deleted.
    thread->wait();
    const QImage result = thread->getImage().copy();
    thread->deleteLater();
    return result;
}

void WaterMarkDataManage::onSaveImgEditedThread(const QImage &image, QWidget *parent)
{
    if (!parent)
        return;
    Log("WaterMarkDataManage", 1, "onSaveImgEditedThread");
    auto *thread = new ApplyWMEditThread(this);
    thread->setSaveImage(image);
    thread->setSavePath(preparedImagePath());
    waitForThread(thread, parent, ProgressSavingWatermark);
    thread->wait();
    thread->deleteLater();
    // The caller's edit is not a record the next recording could compare
    // with: the next start rebuilds the picture from the record.
    QFile::remove(fingerprintPath());
    Log("WaterMarkDataManage", 1, "onSaveImgEditedThread end");
}

WaterMarkInfo WaterMarkDataManage::recordAt(int index) const
{
    return index >= 0 && index < m_lstWaterMark.size() ? m_lstWaterMark.at(index) : WaterMarkInfo();
}

QString WaterMarkDataManage::preparedImagePath() const
{
    return getWaterMarkFilePath(true, kPrepared, "png");
}

QString WaterMarkDataManage::fingerprintPath() const
{
    return getWaterMarkFilePath(true, kPrepared, "key");
}

// Identifies the look of a record, so that the prepared picture is rebuilt when the look changes:
// a new colour alters the hash, a rename or a move does not. The hash is 64 hex digits, within the
// 256 bytes preparedImageIsFor reads.
QByteArray WaterMarkDataManage::fingerprint(const WaterMarkInfo &info)
{
    QJsonObject o = toJson(info);
    // Placement is read from the record at every start; only the look counts.
    o.remove("m_lstMargin");
    o.remove("m_ItemSize");
    o.remove("m_strWaterMarkName");
    if (info.m_bPic) {
        // Size and time catch a picture file replaced under the same path.
        const QFileInfo picture(info.m_strWaterMarkPath);
        o.insert("pictureSize", QString::number(picture.size()));
        o.insert("pictureTime", QString::number(picture.lastModified().toMSecsSinceEpoch()));
    } else {
        // For text the path is just generateTextMarkFile's temporary output, not part of the look.
        o.remove("m_strWaterMarkPath");
    }
    return QCryptographicHash::hash(QJsonDocument(o).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256)
        .toHex();
}

bool WaterMarkDataManage::preparedImageIsFor(const WaterMarkInfo &info) const
{
    QByteArray stored;
    return QFileInfo::exists(preparedImagePath()) && YkRegularFile::read(fingerprintPath(), 256, &stored)
        && stored.trimmed() == fingerprint(info);
}

void WaterMarkDataManage::writeFingerprint(const WaterMarkInfo &info) const
{
    QSaveFile file(fingerprintPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(fingerprint(info)) < 0 || !file.commit())
        Log("WaterMarkDataManage", 1, "fingerprint not written: %s", qPrintable(file.errorString()));
}

bool WaterMarkDataManage::buildPreparedImage(WaterMarkInfo info)
{
    // generateTextMarkFile overwrites the path in info, so the record is kept here as the library
    // holds it, for the fingerprint.
    const WaterMarkInfo asStored = info;
    // The fingerprint goes first and is written last, so a build that stops midway leaves no match
    // and the next recording starts over.
    QFile::remove(fingerprintPath());
    if (!info.m_bPic) {
        generateTextMarkFile(info);
        Log("makeWaterMark", 1, "generateTextMarkFile Font:%d", info.m_font.pointSize());
    } else if (!QFileInfo::exists(info.m_strWaterMarkPath)) {
        Log("makeWaterMark", 1, "WaterMarkPath not exists %s", qPrintable(info.m_strWaterMarkPath));
        return false;
    }
    // With the old picture gone, the file's presence after the edit shows that this build produced
    // it.
    QFile::remove(preparedImagePath());
    applyImgEditParam(info, true, nullptr);
    if (!QFileInfo::exists(preparedImagePath()))
        return false;
    writeFingerprint(asStored);
    return true;
}

// Returns the path of the prepared picture and sets rect in the recording's own coordinates, with
// 0, 0 at its top left; on a null result rect is left as it was.
QString WaterMarkDataManage::makeWaterMark(const QSize &recordSize, QRect &rect)
{
    if (m_nWaterMarkIndex == -1) {
        Log("makeWaterMark", 1, "No Watermark");
        return QString();
    }
    const WaterMarkInfo info = recordAt(m_nWaterMarkIndex);
    const QString cur = preparedImagePath();
    if (cur.isEmpty())
        return QString();
    // A picture made for another look is made again: a recording never
    // carries a watermark the user has since changed.
    if (!preparedImageIsFor(info) && !buildPreparedImage(info))
        return QString();
    // Only the size is asked for, not the pixels; a file that is no readable picture gives an
    // invalid size and ends here.
    const QSize size = QImageReader(cur).size();
    if (size.width() < 1 || size.height() < 1)
        return QString();
    Log("makeWaterMark", 1, "rcRecoder (width:%d, heigh:%d)", recordSize.width(), recordSize.height());
    Log("makeWaterMark", 1, "imgItem (width:%d, heigh:%d)", size.width(), size.height());
    rect = calcWaterMarkRect(QRect(QPoint(0, 0), recordSize), size, info);
    return cur;
}

bool WaterMarkDataManage::setRecordWaterMark(const QSize &recordSize)
{
    QRect rect;
    const QString path = makeWaterMark(recordSize, rect);
    // The length is in UTF-16 units, as in the buffer, and equality is refused too, because the
    // last place is needed for the closing zero that the zero-filled buffer supplies.
    if (path.isNull() || path.size() >= kScFilePathLen) {
        scSetWatermark(nullptr, 0, 0, 0, 0);
        return false;
    }
    char16_t buffer[kScFilePathLen] = {};
    const std::u16string text = path.toStdU16String();
    std::copy(text.begin(), text.end(), buffer);
    scSetWatermark(buffer, rect.left(), rect.top(), rect.width(), rect.height());
    return true;
}

// Rebuilds even if the fingerprint still matches. A missing picture file ends the call early,
// before the build would remove the fingerprint, so the prepared picture and its key stay as they
// were.
void WaterMarkDataManage::updateWaterMarkImage(int index)
{
    const WaterMarkInfo info = recordAt(index);
    if (info.m_bPic && !QFileInfo::exists(info.m_strWaterMarkPath))
        return;
    buildPreparedImage(info);
}
