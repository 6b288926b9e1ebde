// The option row of the drawing toolbar: sizes per tool group and colours.
#include "annotation/GwColor.h"

#include "annotation/GwColorForm.h"
#include "Framework/ui/YkColorDialog.h"
#include "Framework/YkSettings.h"
#include "engine/EngineColor.h"
#include "engine/EngineObjects.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

namespace {
// HexArgb keeps the alpha: red at alpha 128 gives "background-color:#80ff0000", where the plain
// name would lose the transparency.
QString colorStyle(const QColor &color)
{
    return QString("background-color:%1").arg(color.name(QColor::HexArgb));
}

// Takes the preset name as it is stored, without a round trip through QColor.
QString colorStyle(const QString &strName)
{
    return QString("background-color:%1").arg(strName);
}
} // namespace

// ---- Sizes ----

void GwColor::updateSizeControls()
{
    const AnnotationSizes::Group group = AnnotationSizes::groupOf(m_nOptionShape);
    QSpinBox *pEdit = m_pUi->sbSizeEdit;
    // Without the blocker, setRange and setValue would emit valueChanged as if the user had typed
    // a size, and a mere refresh would be handled as an edit.
    const QSignalBlocker blocker(pEdit);
    // The range goes first because QSpinBox clamps a value to the range in force: a size allowed
    // for this group could be cut to the previous group's maximum.
    pEdit->setRange(AnnotationSizes::minimum(group), AnnotationSizes::maximum(group));
    const int nCode = m_sizes.code(m_nOptionShape);
    if (AnnotationSizes::isPresetCode(nCode)) {
        // A custom size leaves the group non-exclusive; switched back on, checking one preset
        // unchecks the other three.
        m_pSizeGroup->setExclusive(true);
        QToolButton *presets[] = {m_pUi->btnSlim, m_pUi->btnMid, m_pUi->btnThick, m_pUi->btnLarge};
        // The codes are used as consecutive numbers from Slim in the order of the array, so Slim
        // gives index 0 and Slim + 3 gives btnLarge. A new preset needs its place in both.
        presets[nCode - AnnotationSizes::Slim]->setChecked(true);
        pEdit->setValue(m_sizes.penSize(m_nOptionShape));
    } else {
        // A code that is no preset is the size itself, so it goes into the box directly.
        pEdit->setValue(nCode);
        // An exclusive group does not let its checked button be unchecked, so exclusivity has to
        // go before the loop clears the checks.
        m_pSizeGroup->setExclusive(false);
        for (QAbstractButton *pButton : m_pSizeGroup->buttons())
            pButton->setChecked(false);
    }
    pEdit->clearFocus();
}

// Text is measured by its font's pixel size and the other shapes by the pen; a selected airbrush
// shape keeps the size it has.
void GwColor::applySizeToSelected()
{
    if (!m_pSelected)
        return;
    const int nType = m_pSelected->GetType();
    if (nType == CanvasShape_Airbrush)
        return;
    m_pSelected->SetSize(nType == CanvasShape_Text ? getFontPixelSize() : getPenSize());
}

void GwColor::onSizePresetClicked()
{
    auto *pButton = qobject_cast<QToolButton *>(sender());
    if (!pButton)
        return;
    m_pSizeGroup->setExclusive(true);
    // Slim is the starting value, so btnSlim needs no branch of its own and any other button wired
    // to this slot would count as Slim.
    int nCode = AnnotationSizes::Slim;
    if (pButton == m_pUi->btnMid)
        nCode = AnnotationSizes::Middle;
    else if (pButton == m_pUi->btnThick)
        nCode = AnnotationSizes::Thick;
    else if (pButton == m_pUi->btnLarge)
        nCode = AnnotationSizes::Large;
    // The size belongs to the tool whose options are on show, m_nOptionShape, while startCanvs
    // carries m_nCurrentTool. The two can differ: onPictureEditMode changes only the latter.
    m_sizes.setCode(m_nOptionShape, nCode);
    m_sizes.save(m_nOptionShape);
    {
        // Blocked so that showing the preset's size is not taken for a typed one, which would
        // clear the preset checks.
        const QSignalBlocker blocker(m_pUi->sbSizeEdit);
        m_pUi->sbSizeEdit->setValue(getPenSize());
    }
    pButton->setChecked(true);
    emit startCanvs(m_nCurrentTool);
    applySizeToSelected();
}

void GwColor::onSizeEdited(int nValue)
{
    m_sizes.setSizeValue(m_nOptionShape, nValue);
    m_sizes.save(m_nOptionShape);
    emit startCanvs(m_nCurrentTool);
    applySizeToSelected();
    // A typed size checks no preset, also one that matches a preset; the
    // preset shows again the next time the row is refreshed.
    m_pSizeGroup->setExclusive(false);
    for (QAbstractButton *pButton : m_pSizeGroup->buttons())
        pButton->setChecked(false);
}

// ---- Colours ----

void GwColor::refillSwatch()
{
    // The pixmap stays null until initPresetColors makes it, so an earlier colour change only
    // updates m_clrDraw and is painted when the swatch is made.
    if (m_swatch.isNull())
        return;
    m_swatch.fill(m_clrDraw);
    m_pUi->lblColor->setPixmap(m_swatch);
}

void GwColor::initPresetColors()
{
    if (!m_pUi->frmPersetColor->layout()) {
        auto *pLayout = new QHBoxLayout(m_pUi->frmPersetColor);
        pLayout->setContentsMargins(4, 0, 4, 0);
        pLayout->setSpacing(4);
    }
    m_swatch = QPixmap(m_pUi->lblColor->size());
    m_swatch.fill(m_clrDraw);
    m_pPresetGroup = new QButtonGroup(this);
    m_presets.load();
    auto *pLayout = static_cast<QBoxLayout *>(m_pUi->frmPersetColor->layout());
    const QStringList &names = m_presets.names();
    // buttonCount has to stay within the length of names, since the loop indexes the list without
    // a further check.
    for (int i = 0; i < m_presets.buttonCount(m_variant.nPresetButtons); ++i) {
        auto *pButton = new QToolButton(m_pUi->frmPersetColor);
        pButton->setObjectName("btnColor");
        pButton->setStyleSheet(colorStyle(names[i]));
        pButton->setFixedSize(m_nColorBtnWidth, m_nColorBtnHeight);
        // setColor reads the colour back from this property rather than from the style sheet, so
        // the two have to be changed together, as addRecentColor does.
        pButton->setProperty("color", names[i]);
        pButton->setFocusPolicy(Qt::NoFocus);
        pButton->setCheckable(true);
        connect(pButton, &QToolButton::clicked, this, &GwColor::setColor);
        // Inserting at i keeps the presets in list order and ahead of anything the layout already
        // held.
        pLayout->insertWidget(i, pButton);
        m_pPresetGroup->addButton(pButton);
        // Done after addButton so that the group, exclusive by default, sees the check: if two
        // presets equal the drawing colour, only the later one stays checked.
        pButton->setChecked(QColor(names[i]) == m_clrDraw);
        m_presetButtons.append(pButton);
    }
    m_pUi->lblColor->setPixmap(m_swatch);
    m_pUi->btnFontColor->setStyleSheet(colorStyle(m_clrNumberFont));
    m_pUi->btnBackgroundColor->setStyleSheet(colorStyle(m_clrNumberBack));
    m_pUi->btnCustomColor->show();
    m_pUi->btnPersetColor->hide();
}

void GwColor::setExtraPresetColorsVisible(bool bVisible)
{
    // The number tool's colour row has room for four; on the taller
    // toolbar, for all but the last two of more than six.
    const int nKept = m_variant.bVertical ? m_presetButtons.size() - 2 : 4;
    if (m_variant.bVertical && m_presetButtons.size() <= 6)
        return;
    // With ten presets the tall toolbar keeps eight and switches buttons 8 and 9, while the wide
    // one switches 4 to 9. With four or fewer on the wide one the loop does nothing.
    for (int i = nKept; i < m_presetButtons.size(); ++i)
        m_presetButtons[i]->setVisible(bVisible);
}

void GwColor::addRecentColor(const QColor &color)
{
    m_presets.addRecent(color);
    const QStringList &names = m_presets.names();
    // Existing buttons are only recoloured, never added, so the shorter of the two lists sets the
    // limit.
    for (int i = 0; i < qMin(names.size(), m_presetButtons.size()); ++i) {
        m_presetButtons[i]->setStyleSheet(colorStyle(names[i]));
        m_presetButtons[i]->setProperty("color", names[i]);
    }
    // Checking the first button relies on addRecent having put the new colour at the front of the
    // names.
    if (!m_presetButtons.isEmpty())
        m_presetButtons.first()->setChecked(true);
}

void GwColor::checkSetWichColor()
{
    // Any sender but btnFontColor selects the background. Both checks are then set outright, so
    // clicking the button already in use cannot leave the pair with none checked.
    m_bColorTargetFont = sender() == m_pUi->btnFontColor;
    m_pUi->btnFontColor->setChecked(m_bColorTargetFont);
    m_pUi->btnBackgroundColor->setChecked(!m_bColorTargetFont);
}

void GwColor::setColor()
{
    auto *pButton = qobject_cast<QToolButton *>(sender());
    if (!pButton)
        return;
    pButton->setChecked(true);
    setColorByColor(QColor(pButton->property("color").toString()));
}

void GwColor::setColorByColor(QColor clrEdit)
{
    const ScColor bgra = engineColor(clrEdit);
    // isHidden tells whether the button itself was hidden; a button that is merely on a page or
    // toolbar not on screen does not count, so the choice holds while the toolbar is out of sight.
    if (m_pUi->btnBackgroundColor->isHidden()) {
        m_clrDraw = clrEdit;
        refillSwatch();
        YkSettings::instance()->setApplicationParam("FontColorEdit", clrEdit.name(QColor::HexArgb));
        if (m_pSelected) {
            const int nType = m_pSelected->GetType();
            // An arrow takes the drawing colour as its fill as well as its line, so both parts
            // change together; an airbrush shape takes neither.
            if (nType == CanvasShape_Arrow)
                m_pSelected->SetFillColor(bgra);
            if (nType != CanvasShape_Airbrush)
                m_pSelected->SetColor(bgra);
        }
    } else if (m_bColorTargetFont) {
        m_clrNumberFont = clrEdit;
        m_pUi->btnFontColor->setStyleSheet(colorStyle(clrEdit));
        if (m_pSelected)
            m_pSelected->SetColor(bgra);
    } else {
        m_pUi->btnBackgroundColor->setStyleSheet(colorStyle(clrEdit));
        m_clrNumberBack = clrEdit;
        YkSettings::instance()->setApplicationParam("FontColorBack", clrEdit.name(QColor::HexArgb));
        if (m_pSelected)
            m_pSelected->SetFillColor(bgra);
    }
    emit startCanvs(m_nCurrentTool);
}

void GwColor::onCustomColor()
{
    QColor initial = m_clrDraw;
    // The dialog opens with the colour that setColorByColor would replace, using the same hidden
    // test to find it.
    if (!m_pUi->btnBackgroundColor->isHidden())
        initial = m_bColorTargetFont ? m_clrNumberFont : m_clrNumberBack;
    // Made at first use and kept as a child of the toolbar, so later calls reuse it and have to
    // set the colour anew.
    if (!m_pColorDlg)
        m_pColorDlg = new YkColorDialog(this);
    m_pColorDlg->showAlpha(true);
    m_pColorDlg->setCurrentColor(initial);
    // Cancelling leaves the colour, the settings and the recent list untouched.
    if (m_pColorDlg->exec() != QDialog::Accepted)
        return;
    const QColor chosen = m_pColorDlg->selectedColor();
    setColorByColor(chosen);
    addRecentColor(chosen);
}

void GwColor::onPresetColor()
{
    m_pUi->btnCustomColor->show();
    m_pUi->btnPersetColor->hide();
}

// Needs a selected shape, as m_pSelected is used unchecked. It takes the shape's colours into the
// controls and writes nothing to the settings, unlike a colour picked by the user.
void GwColor::loadSelectedColor(int nType)
{
    ScColor color = 0;
    if (nType != CanvasShape_Number) {
        m_pSelected->GetColor(&color);
        m_clrDraw = colorFromEngine(color);
        refillSwatch();
        return;
    }
    {
        // Blocked so that showing the selected shape's number does not count as the user changing
        // it.
        const QSignalBlocker blocker(m_pUi->sbFromNumber);
        m_pUi->sbFromNumber->setValue(m_pSelected->GetNumber());
    }
    ScColor fill = 0;
    m_pSelected->GetFillColor(&fill);
    m_clrNumberBack = colorFromEngine(fill);
    m_pSelected->GetColor(&color);
    m_clrNumberFont = colorFromEngine(color);
    m_pUi->btnFontColor->setStyleSheet(colorStyle(m_clrNumberFont));
    m_pUi->btnBackgroundColor->setStyleSheet(colorStyle(m_clrNumberBack));
}
