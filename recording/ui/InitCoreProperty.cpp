/*
 * Reads the skin's selection colours and builds the size label. Polishing the hidden widget makes
 * the style sheet call the setters, which keep each text and, for some, turn it into an engine
 * colour. The constructor sends only the label; the colours wait in the members until
 * applyCoreColors is called.
 */
#include "recording/ui/InitCoreProperty.h"

#include "engine/EngineApi.h"
#include "engine/EngineColor.h"
#include "engine/EngineString.h"

#include <QColor>
#include <QStringList>

InitCoreProperty *InitCoreProperty::instance()
{
    static InitCoreProperty *s_pInstance = new InitCoreProperty;
    return s_pInstance;
}

InitCoreProperty::InitCoreProperty()
    : QWidget(nullptr)
{
    // The name is set before polishing, so a style rule that selects by object name matches.
    setObjectName("InitCoreProperty");
    hide();
    ensurePolished();
    char16_t format[kScNameLen] = {};
    toEngineString(sizeLabelFormat(), format);
    scSetSelectionSizeLabelFormat(format);
}

QString InitCoreProperty::sizeLabelFormat()
{
    // Cut to what the engine's buffer holds, so a long translation still
    // reaches it whole up to that point.
    return QString("%d x %d\n%1:%d %2:%d").arg(tr("Left"), tr("Top")).left(int(kScNameLen) - 1);
}

// "#80102030" becomes 0x80102030: alpha 80 on top, blue 30 in the lowest byte.
ScColor InitCoreProperty::parseColor(const QString &strName)
{
    QColor color;
    color.setNamedColor(strName);
    return engineColor(color);
}

void InitCoreProperty::applyCoreColors()
{
    scSetSelectionBoxColors(m_nSelectLineColor, m_nSelectFillColor);
    scSetSelectionAnchorColors(m_nAnchorColor1, m_nAnchorColor2);
    scSetSelectionCornerColor(m_nCornerColor);
}

void InitCoreProperty::setSelectBoxLineColors(const QString &strValue)
{
    m_strSelectBoxLineColors = strValue;
    const QStringList lstColors = strValue.split(';');
    if (!lstColors.isEmpty())
        m_nSelectLineColor = parseColor(lstColors.first());
}

void InitCoreProperty::setSelectBoxFillColors(const QString &strValue)
{
    m_strSelectBoxFillColors = strValue;
    const QStringList lstColors = strValue.split(';');
    if (!lstColors.isEmpty())
        m_nSelectFillColor = parseColor(lstColors.first());
}

void InitCoreProperty::setCropAnchor(const QString &strValue)
{
    m_strCropAnchor = strValue;
    const QStringList lstParts = strValue.split(';');
    // The first part is not read as a colour here. With fewer than three parts both anchor colours
    // keep their former values, though the text is stored.
    if (lstParts.size() >= 3) {
        m_nAnchorColor1 = parseColor(lstParts.at(1));
        m_nAnchorColor2 = parseColor(lstParts.at(2));
    }
}

void InitCoreProperty::setCornerColor(const QString &strValue)
{
    m_strCornerColor = strValue;
    m_nCornerColor = parseColor(strValue);
}
