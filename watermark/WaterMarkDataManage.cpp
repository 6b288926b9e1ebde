#include "watermark/WaterMarkDataManage.h"

#include "engine/EngineApi.h"
#include "Framework/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

namespace {

const char kNameKey[] = "m_strWaterMarkName";

} // namespace

WaterMarkDataManage *WaterMarkDataManage::instance()
{
    static WaterMarkDataManage *s_pInstance = new WaterMarkDataManage;
    return s_pInstance;
}

WaterMarkDataManage::WaterMarkDataManage()
{
    m_nWaterMarkIndex = YkSettings::instance()->applicationParam("WatermarkIndex", -1).toInt();
    if (!loadWaterMarkDataFile())
        createDefaultWaterMark();
    if (m_nWaterMarkIndex >= m_lstWaterMark.size()) {
        m_nWaterMarkIndex = -1;
        YkSettings::instance()->setApplicationParam("WatermarkIndex", -1);
    }
}

void WaterMarkDataManage::createDefaultWaterMark()
{
    QJsonObject picture;
    picture.insert(kNameKey, QObject::tr("Default Picture Watermark"));
    picture.insert("m_bPic", true);
    m_lstWaterMark.append(picture);
    QJsonObject text;
    text.insert(kNameKey, QObject::tr("Default Text Watermark"));
    text.insert("m_bPic", false);
    m_lstWaterMark.append(text);
}

QString WaterMarkDataManage::getWaterMarkName(int n) const
{
    if (n < 0 || n >= m_lstWaterMark.size())
        return tr("No Watermark");
    return m_lstWaterMark.at(n).toObject().value(kNameKey).toString();
}

int WaterMarkDataManage::addWaterMark(const QString &strName)
{
    QJsonObject record;
    record.insert(kNameKey, strName);
    record.insert("m_bPic", false);
    m_lstWaterMark.append(record);
    return m_lstWaterMark.size() - 1;
}

QString WaterMarkDataManage::getWaterMarkDataFilePath(bool bCreate) const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DataLocation) + "/WaterMark/";
    if (bCreate && !QDir().mkpath(folder))
        return QString();
    return folder + "WaterMark.json";
}

bool WaterMarkDataManage::loadWaterMarkDataFile()
{
    const QString path = getWaterMarkDataFilePath(false);
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        Log("WaterMarkDataManage", 1, "loadWaterMarkDataFile open file[%s] error!", qPrintable(path));
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        Log("WaterMarkDataManage", 1, "parseJson file[%s] error!", qPrintable(path));
        return false;
    }
    m_lstWaterMark = QJsonArray();
    for (const QJsonValue &value : doc.object().value("WaterMark").toArray()) {
        if (value.isObject())
            m_lstWaterMark.append(value);
    }
    return true;
}

void WaterMarkDataManage::saveWaterMarkDataFile()
{
    const QString path = getWaterMarkDataFilePath(true);
    for (;;) {
        QFile file(path);
        if (!path.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            QJsonObject top;
            top.insert("WaterMark", m_lstWaterMark);
            file.write(QJsonDocument(top).toJson(QJsonDocument::Indented));
            return;
        }
        Log("WaterMarkDataManage", 1, "saveWaterMarkDataFile open file[%s] error!", qPrintable(path));
        const QString text
            = tr("Write permission to the file(%1) is required to save the watermark "
                 "configuration. Please check the permission. If permission is given, click OK.")
                  .arg(path);
        if (YkMessageBox::warning(nullptr, YkProductInfo::instance()->productName(), text,
                QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok)
            return;
    }
}

void WaterMarkDataManage::adjustPopupPos(QWidget *popup, QWidget *anchor, const QRect &anchorRect)
{
    if (!popup || !anchor)
        return;
    const QPoint below = anchor->mapToGlobal(anchorRect.bottomLeft() + QPoint(0, 1));
    QScreen *screen = QGuiApplication::screenAt(below);
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
    const QSize size = popup->sizeHint().expandedTo(popup->size());
    QPoint pos = below;
    if (pos.y() + size.height() > avail.bottom() + 1)
        pos.setY(anchor->mapToGlobal(anchorRect.topLeft()).y() - size.height());
    if (pos.x() + size.width() > avail.right() + 1)
        pos.setX(anchor->mapToGlobal(anchorRect.topRight()).x() - size.width() + 1);
    popup->move(pos);
}

void WaterMarkDataManage::updateWaterMarkImage(int n)
{
    // The library keeps names only so far: there is no picture to rebuild.
    Q_UNUSED(n);
}

bool WaterMarkDataManage::applyForRecordingSize(const QSize &recordSize)
{
    Q_UNUSED(recordSize);
    scSetWatermark(nullptr, 0, 0, 0, 0);
    return false;
}
