/*
 * Supplies the starting values of a watermark record and the field-by-field comparison that
 * decides whether two records are the same.
 */
#include "watermark/WaterMarkInfo.h"

#include "watermark/WaterMarkDataManage.h"

#include "Framework/YkProductInfo.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

bool sameShadow(const ShadowInfo &a, const ShadowInfo &b)
{
    return a.enabled == b.enabled && a.color == b.color && a.offsetX == b.offsetX && a.offsetY == b.offsetY
        && a.blur == b.blur;
}

} // namespace

// The default margins {-1, 60, 60, -1} anchor the picture 60 pixels from the right and bottom. The
// font comes from QGuiApplication, so the application object must exist before a record is made.
WaterMarkInfo::WaterMarkInfo()
    : m_strWaterMarkName(QCoreApplication::translate("QObject", "Tessaryn"))
    , m_lstMargin({-1, 60, 60, -1})
    , m_strWatermarkText(YkProductInfo::instance()->productNativeName(QString()))
    , m_font(QGuiApplication::font())
{
    m_font.setPointSize(18);
    m_shadow.color = QColor(0, 0, 0, 255);
    m_shadow.offsetX = 2;
    m_shadow.offsetY = 2;
    m_shadow.blur = 2;
    m_strWaterMarkPath = WaterMarkDataManage::instance()->defaultPicturePath();
}

bool WaterMarkInfo::operator==(const WaterMarkInfo &other) const
{
    // The path counts only for pictures; text records that differ in nothing else are equal.
    return m_strWaterMarkName == other.m_strWaterMarkName && m_bPic == other.m_bPic
        && m_lstMargin == other.m_lstMargin && m_ItemSize == other.m_ItemSize
        && m_strWatermarkText == other.m_strWatermarkText && m_font == other.m_font
        && m_clrTextWatermark == other.m_clrTextWatermark && m_nOpacity == other.m_nOpacity
        && (!m_bPic || m_strWaterMarkPath == other.m_strWaterMarkPath) && sameShadow(m_shadow, other.m_shadow);
}
