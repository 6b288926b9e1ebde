#include "recording/panel/EditBarStandIn.h"

#include "annotation/core/AnnotationRules.h"
#include "annotation/core/PresetColors.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QScreen>

namespace {

struct Noted
{
    QString strLook;
    QSize size;
    QSize least;
};

Noted &noted()
{
    static Noted s_noted;
    return s_noted;
}

} // namespace

EditBarStandIn::EditBarStandIn(QWidget *pParent, const QSize &size, const QSize &least)
    : QWidget(pParent)
    , m_size(size)
    , m_least(least)
{
    setObjectName("frmEditStandIn");
}

EditBarStandIn *EditBarStandIn::create(QWidget *pParent)
{
    const Noted &kept = noted();
    // An empty key means nothing has been noted yet.
    if (kept.strLook.isEmpty() || kept.strLook != currentLook())
        return nullptr;
    return new EditBarStandIn(pParent, kept.size, kept.least);
}

void EditBarStandIn::note(const QWidget *pToolbar)
{
    noted() = Noted{currentLook(), pToolbar->sizeHint(), pToolbar->minimumSizeHint()};
}

// What the toolbar's size follows: the skin's style sheet, the fonts, the
// screen's resolution, the language of its texts and its row of preset
// colours.
QString EditBarStandIn::currentLook()
{
    // Without a screen the resolution counts as 0.0. The translated "Size:" stands in for the
    // language: another translation gives another key.
    const QScreen *pScreen = QGuiApplication::primaryScreen();
    const QString strLanguage = QCoreApplication::translate("GwColor", "Size:");
    PresetColors presets;
    presets.load();
    return QString("%1|%2|%3|%4|%5")
        .arg(qHash(qApp->styleSheet()))
        .arg(QApplication::font().key())
        .arg(pScreen ? pScreen->logicalDotsPerInch() : 0.0)
        .arg(strLanguage)
        .arg(presets.buttonCount(AnnotationRules::Variant::horizontal().nPresetButtons));
}
