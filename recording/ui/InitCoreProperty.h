/*
 * Text from the style sheet goes in through the property setters and comes back unchanged from the
 * getters, while five values are also held as engine colours. The setters for the selection's line
 * and fill, the crop anchor and the corner do that conversion, so the colour members change only
 * through them. Once the skin has been read, applyCoreColors must be called for new colours to
 * reach the engine. The property names are what the style sheet refers to, so renaming one cuts it
 * off from the skin.
 */
#pragma once

#include "engine/EngineTypes.h"

#include <QString>
#include <QWidget>

// The colours and the size label of the engine's on-screen selection and
// adjust box, taken from the skin: a hidden widget whose properties the
// skin's style sheet sets. Some of them become engine colours, which
// applyCoreColors hands to the engine. Process-wide, created on first use,
// never shown and never destroyed.
class InitCoreProperty : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString dashSize READ dashSize WRITE setDashSize)
    Q_PROPERTY(QString selectBoxLineColors READ selectBoxLineColors WRITE setSelectBoxLineColors)
    Q_PROPERTY(QString selectBoxTypes READ selectBoxTypes WRITE setSelectBoxTypes)
    Q_PROPERTY(QString selectBoxFillColors READ selectBoxFillColors WRITE setSelectBoxFillColors)
    Q_PROPERTY(QString selectBoxSizes READ selectBoxSizes WRITE setSelectBoxSizes)
    Q_PROPERTY(QString imageBoxLineColors READ imageBoxLineColors WRITE setImageBoxLineColors)
    Q_PROPERTY(QString imageBoxTypes READ imageBoxTypes WRITE setImageBoxTypes)
    Q_PROPERTY(QString imageBoxFillColors READ imageBoxFillColors WRITE setImageBoxFillColors)
    Q_PROPERTY(QString imageBoxSizes READ imageBoxSizes WRITE setImageBoxSizes)
    Q_PROPERTY(QString imageCropColors READ imageCropColors WRITE setImageCropColors)
    Q_PROPERTY(QString imageCropTypes READ imageCropTypes WRITE setImageCropTypes)
    Q_PROPERTY(QString imageCropFillColors READ imageCropFillColors WRITE setImageCropFillColors)
    Q_PROPERTY(QString imageCropSizes READ imageCropSizes WRITE setImageCropSizes)
    Q_PROPERTY(QString imageCropAnchor READ imageCropAnchor WRITE setImageCropAnchor)
    Q_PROPERTY(QString cropBoxLineColors READ cropBoxLineColors WRITE setCropBoxLineColors)
    Q_PROPERTY(QString cropBoxTypes READ cropBoxTypes WRITE setCropBoxTypes)
    Q_PROPERTY(QString cropBoxFillColors READ cropBoxFillColors WRITE setCropBoxFillColors)
    Q_PROPERTY(QString cropBoxSizes READ cropBoxSizes WRITE setCropBoxSizes)
    Q_PROPERTY(QString cropAnchor READ cropAnchor WRITE setCropAnchor)
    Q_PROPERTY(QString cornerColor READ cornerColor WRITE setCornerColor)
    Q_PROPERTY(int cameraRecordBarW READ cameraRecordBarW WRITE setCameraRecordBarW)
    Q_PROPERTY(int cameraSettingW READ cameraSettingW WRITE setCameraSettingW)

public:
    // The object is a QWidget, so the first call, which creates it, must come from the GUI thread
    // with the QApplication already constructed.
    static InitCoreProperty *instance();

    // The selection's line, fill, anchor and corner colours to the engine.
    void applyCoreColors();

    // The size label's format as the engine receives it ("%d x %d" and the
    // translated Left and Top positions).
    static QString sizeLabelFormat();

    // The converted values as last set, whether or not applyCoreColors has sent them to the engine
    // yet.
    ScColor selectionLineColor() const { return m_nSelectLineColor; }
    ScColor selectionFillColor() const { return m_nSelectFillColor; }
    ScColor anchorColor1() const { return m_nAnchorColor1; }
    ScColor anchorColor2() const { return m_nAnchorColor2; }
    // Named apart from cornerColor(), which returns the skin's text for the same setting.
    ScColor cornerColorValue() const { return m_nCornerColor; }

    // From here on, setters written inline keep the value only; those without a body also derive
    // an engine colour.
    QString dashSize() const { return m_strDashSize; }
    void setDashSize(const QString &strValue) { m_strDashSize = strValue; }
    QString selectBoxLineColors() const { return m_strSelectBoxLineColors; }
    // A list split at semicolons, of which only the first entry becomes the line colour:
    // "#FF0000;#00FF00" gives red.
    void setSelectBoxLineColors(const QString &strValue);
    QString selectBoxTypes() const { return m_strSelectBoxTypes; }
    void setSelectBoxTypes(const QString &strValue) { m_strSelectBoxTypes = strValue; }
    QString selectBoxFillColors() const { return m_strSelectBoxFillColors; }
    void setSelectBoxFillColors(const QString &strValue);
    QString selectBoxSizes() const { return m_strSelectBoxSizes; }
    void setSelectBoxSizes(const QString &strValue) { m_strSelectBoxSizes = strValue; }
    QString imageBoxLineColors() const { return m_strImageBoxLineColors; }
    // The imageBox values have no engine colour beside them, so applyCoreColors sends none of
    // them.
    void setImageBoxLineColors(const QString &strValue) { m_strImageBoxLineColors = strValue; }
    QString imageBoxTypes() const { return m_strImageBoxTypes; }
    void setImageBoxTypes(const QString &strValue) { m_strImageBoxTypes = strValue; }
    QString imageBoxFillColors() const { return m_strImageBoxFillColors; }
    void setImageBoxFillColors(const QString &strValue) { m_strImageBoxFillColors = strValue; }
    QString imageBoxSizes() const { return m_strImageBoxSizes; }
    void setImageBoxSizes(const QString &strValue) { m_strImageBoxSizes = strValue; }
    QString imageCropColors() const { return m_strImageCropColors; }
    void setImageCropColors(const QString &strValue) { m_strImageCropColors = strValue; }
    QString imageCropTypes() const { return m_strImageCropTypes; }
    void setImageCropTypes(const QString &strValue) { m_strImageCropTypes = strValue; }
    QString imageCropFillColors() const { return m_strImageCropFillColors; }
    void setImageCropFillColors(const QString &strValue) { m_strImageCropFillColors = strValue; }
    QString imageCropSizes() const { return m_strImageCropSizes; }
    void setImageCropSizes(const QString &strValue) { m_strImageCropSizes = strValue; }
    QString imageCropAnchor() const { return m_strImageCropAnchor; }
    void setImageCropAnchor(const QString &strValue) { m_strImageCropAnchor = strValue; }
    QString cropBoxLineColors() const { return m_strCropBoxLineColors; }
    // The cropBox lines and fills are text only too; the crop group gives the engine its anchor
    // colours alone, through setCropAnchor.
    void setCropBoxLineColors(const QString &strValue) { m_strCropBoxLineColors = strValue; }
    QString cropBoxTypes() const { return m_strCropBoxTypes; }
    void setCropBoxTypes(const QString &strValue) { m_strCropBoxTypes = strValue; }
    QString cropBoxFillColors() const { return m_strCropBoxFillColors; }
    void setCropBoxFillColors(const QString &strValue) { m_strCropBoxFillColors = strValue; }
    QString cropBoxSizes() const { return m_strCropBoxSizes; }
    void setCropBoxSizes(const QString &strValue) { m_strCropBoxSizes = strValue; }
    QString cropAnchor() const { return m_strCropAnchor; }
    // Takes the second and third entries as anchor colours: "8;#FFFFFF;#000000" gives white and
    // black. A shorter list leaves both as they were.
    void setCropAnchor(const QString &strValue);
    QString cornerColor() const { return m_strCornerColor; }
    // Parses the whole text as one colour, with no splitting, so a list would not be read as its
    // first entry.
    void setCornerColor(const QString &strValue);
    int cameraRecordBarW() const { return m_nCameraRecordBarW; }
    void setCameraRecordBarW(int nWidth) { m_nCameraRecordBarW = nWidth; }
    int cameraSettingW() const { return m_nCameraSettingW; }
    void setCameraSettingW(int nWidth) { m_nCameraSettingW = nWidth; }

    // A colour name (any form QColor::setNamedColor reads, "#AARRGGBB"
    // included) as the engine takes it: blue, green, red, alpha from the
    // lowest byte.
    static ScColor parseColor(const QString &strName);

private:
    // Private, so instance() is the only way to get an object and a single widget takes the style.
    InitCoreProperty();

    QString m_strDashSize;
    // The text as the setter received it, kept whole because the getter returns every entry and
    // not only the one converted.
    QString m_strSelectBoxLineColors;
    QString m_strSelectBoxTypes;
    QString m_strSelectBoxFillColors;
    QString m_strSelectBoxSizes;
    QString m_strImageBoxLineColors;
    QString m_strImageBoxTypes;
    QString m_strImageBoxFillColors;
    QString m_strImageBoxSizes;
    QString m_strImageCropColors;
    QString m_strImageCropTypes;
    QString m_strImageCropFillColors;
    QString m_strImageCropSizes;
    QString m_strImageCropAnchor;
    QString m_strCropBoxLineColors;
    QString m_strCropBoxTypes;
    QString m_strCropBoxFillColors;
    QString m_strCropBoxSizes;
    QString m_strCropAnchor;
    QString m_strCornerColor;
    int m_nCameraRecordBarW = 0;
    int m_nCameraSettingW = 0;
    // Every byte is zero, alpha included, so a colour the skin leaves out is fully transparent.
    // These starting values are in place before the constructor's body polishes the widget, so
    // they do not overwrite the skin's.
    ScColor m_nSelectLineColor = 0;
    ScColor m_nSelectFillColor = 0;
    ScColor m_nAnchorColor1 = 0;
    ScColor m_nAnchorColor2 = 0;
    // All four bytes at 255: opaque white, not transparent like the others, when the skin names no
    // corner colour.
    ScColor m_nCornerColor = 0xFFFFFFFFu;
};
