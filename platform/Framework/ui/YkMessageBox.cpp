/*
 * Builds a modal message dialog and turns every way of closing it into a standard-button value.
 * The static calls go through run, which fills a box on the stack and blocks in exec until it is
 * answered. A click is recorded in m_nClicked before the dialog ends, and exec looks there first;
 * only without a recorded click does it fall back to the dialog result or the escape button.
 * Buttons must be set before the default button, because setting them creates new button objects.
 */
#include "Framework/ui/YkMessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"

YkMessageBox::YkMessageBox(QWidget *parent, bool bStaysOnTop)
    : YkDialogBase(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | (bStaysOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()),
        false)
{
    setObjectName("YkMessageBox");
    setWindowTitle(YkProductInfo::instance()->productName());
    QWidget *client = clientFrame();
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *contents = new QFrame(client);
    contents->setObjectName("frmContents");
    auto *row = new QHBoxLayout(contents);
    // Sizes in this dialog scale with the zoom and lose their fraction: at 1.25 the margin is 20,
    // at 1.1 it is 17.
    const int margin = int(16 * YkResourceMgr::getZoomDPI());
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(margin);
    m_pIconLabel = new QLabel(contents);
    m_pIconLabel->setObjectName("lblIcon");
    m_pIconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Hidden until setIcon asks for a picture, so that a box without an icon gives the text the
    // whole row.
    m_pIconLabel->hide();
    m_pLabelInfo = new QLabel(contents);
    m_pLabelInfo->setObjectName("labelinfo");
    m_pLabelInfo->setWordWrap(true);
    m_pLabelInfo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    m_pLabelInfo->setOpenExternalLinks(true);
    // A word-wrapped label can shrink to a narrow column; the minimum keeps short messages
    // readable.
    m_pLabelInfo->setMinimumWidth(int(260 * YkResourceMgr::getZoomDPI()));
    row->addWidget(m_pIconLabel);
    row->addWidget(m_pLabelInfo, 1);
    column->addWidget(contents, 1);

    auto *buttonFrame = new QFrame(client);
    buttonFrame->setObjectName("frmButtonGroup");
    auto *buttonRow = new QHBoxLayout(buttonFrame);
    buttonRow->setContentsMargins(margin, 0, margin, margin);
    m_pButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok, buttonFrame);
    m_pButtonBox->setObjectName("buttonBox");
    m_pButtonBox->setCenterButtons(false);
    buttonRow->addWidget(m_pButtonBox);
    column->addWidget(buttonFrame);
    // Listens to clicked and not to accepted or rejected, since exec has to report which button it
    // was, not just its role.
    connect(m_pButtonBox, &QDialogButtonBox::clicked, this, &YkMessageBox::onButtonClicked);
    dropButtonIcons();

    postCreateDerivedDialog(true, false, nullptr);
}

YkMessageBox::~YkMessageBox() = default;

void YkMessageBox::setMsgTitle(const QString &title)
{
    setWindowTitle(title);
}

QString YkMessageBox::msgTitle() const
{
    return windowTitle();
}

void YkMessageBox::setLabelInfo(const QString &text)
{
    // The label keeps QLabel's automatic format: text that looks like HTML is shown as rich text,
    // so a literal "<" from a caller may need escaping.
    m_pLabelInfo->setText(text);
}

QString YkMessageBox::labelInfo() const
{
    return m_pLabelInfo->text();
}

void YkMessageBox::setIcon(int icon)
{
    m_nIcon = icon;
    // The skin can draw its own picture per icon code through this property.
    m_pIconLabel->setProperty("iconType", icon);
    // Information, Tip and unknown codes have no case below and keep this picture.
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
    switch (icon) {
    case Warning:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case Critical:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case Question:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    case Success:
        pixmap = QStyle::SP_DialogApplyButton;
        break;
    default:
        break;
    }
    const int side = int(32 * YkResourceMgr::getZoomDPI());
    m_pIconLabel->setPixmap(icon == NoIcon ? QPixmap() : style()->standardIcon(pixmap).pixmap(side, side));
    m_pIconLabel->setVisible(icon != NoIcon);
    // A style sheet rule that selects on iconType is not evaluated again when the property
    // changes; polishing the label anew applies it.
    m_pIconLabel->style()->unpolish(m_pIconLabel);
    m_pIconLabel->style()->polish(m_pIconLabel);
}

void YkMessageBox::setButtons(QMessageBox::StandardButtons buttons)
{
    // Both enums use the same values, so the conversion through int keeps each button.
    setButtons(QDialogButtonBox::StandardButtons(int(buttons)));
}

void YkMessageBox::setButtons(QDialogButtonBox::StandardButtons buttons)
{
    // Deletes the present standard buttons, those from addButton included, and creates new ones.
    // Pointers to the old buttons become invalid, and texts and the default mark are lost.
    m_pButtonBox->setStandardButtons(buttons);
    dropButtonIcons();
}

// Some desktop themes give standard buttons the theme's pictures; the skins
// style the buttons as plain text, so a picture would sit in them unstyled.
void YkMessageBox::dropButtonIcons()
{
    for (QAbstractButton *button : m_pButtonBox->buttons())
        button->setIcon(QIcon());
}

void YkMessageBox::setDefaultButton(QMessageBox::StandardButton which)
{
    setDefaultButton(QDialogButtonBox::StandardButton(int(which)));
}

void YkMessageBox::setDefaultButton(QDialogButtonBox::StandardButton which)
{
    // The old mark is cleared first, so two buttons cannot both be default. If the box has no such
    // button, it ends up with no default at all.
    for (QAbstractButton *candidate : m_pButtonBox->buttons()) {
        if (auto *push = qobject_cast<QPushButton *>(candidate))
            push->setDefault(false);
    }
    if (QPushButton *target = m_pButtonBox->button(which)) {
        target->setDefault(true);
        target->setFocus();
    }
}

void YkMessageBox::setEscapeButton(QMessageBox::StandardButton which)
{
    // Stored without checking that the box has this button; exec can return a value that no button
    // shows.
    m_nEscape = which;
}

QPushButton *YkMessageBox::addButton(const QString &text, QDialogButtonBox::StandardButton role)
{
    // The role is a standard button value, and exec returns it when this button is clicked,
    // whatever its text says. An invalid value gives null.
    QPushButton *added = m_pButtonBox->addButton(role);
    if (added) {
        added->setText(text);
        added->setIcon(QIcon());
    }
    return added;
}

QPushButton *YkMessageBox::addButton(const QString &text, QMessageBox::StandardButton role)
{
    return addButton(text, QDialogButtonBox::StandardButton(int(role)));
}

QPushButton *YkMessageBox::button(QMessageBox::StandardButton which) const
{
    return m_pButtonBox->button(QDialogButtonBox::StandardButton(int(which)));
}

void YkMessageBox::onButtonClicked(QAbstractButton *clicked)
{
    // Recorded before done() ends the loop in exec. A button put in through buttonBox() with only
    // a role has no standard value: it counts as NoButton, and exec treats it like closing the
    // box.
    m_nClicked = m_pButtonBox->standardButton(clicked);
    done(m_nClicked);
}

int YkMessageBox::exec()
{
    // A box can be shown more than once; without this an earlier click would answer for a later
    // close.
    m_nClicked = QMessageBox::NoButton;
    // Enter answers with the default button, whatever had the focus last time.
    for (QAbstractButton *candidate : m_pButtonBox->buttons()) {
        auto *push = qobject_cast<QPushButton *>(candidate);
        if (push && push->isDefault())
            push->setFocus();
    }
    const int result = YkDialogBase::exec();
    if (m_nClicked != QMessageBox::NoButton)
        return m_nClicked;
    // Closed without a button (title bar, Escape): the escape button's answer.
    if (result != QDialog::Rejected && result != QDialog::Accepted)
        return result;
    // With a single button and no escape button, closing means that button: an Ok box returns Ok.
    // A Yes/No box without an escape button returns NoButton, so callers must expect it.
    if (m_nEscape == QMessageBox::NoButton && m_pButtonBox->buttons().size() == 1)
        return m_pButtonBox->standardButton(m_pButtonBox->buttons().first());
    return m_nEscape;
}

QMessageBox::StandardButton YkMessageBox::run(int icon, QWidget *parent, const QString &title,
    const QString &text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    QMessageBox::StandardButton escapeButton, bool bStaysOnTop)
{
    YkMessageBox box(parent, bStaysOnTop);
    box.setMsgTitle(title);
    box.setLabelInfo(text);
    box.setIcon(icon);
    box.setButtons(buttons);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    box.setEscapeButton(escapeButton);
    // Comes after text, icon and buttons, because the size is computed from them.
    box.adjustSize();
    return QMessageBox::StandardButton(box.exec());
}

QMessageBox::StandardButton YkMessageBox::warning(QWidget *parent, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    QMessageBox::StandardButton escapeButton, bool bStaysOnTop)
{
    return run(Warning, parent, title, text, buttons, defaultButton, escapeButton, bStaysOnTop);
}

QMessageBox::StandardButton YkMessageBox::question(QWidget *parent, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    QMessageBox::StandardButton escapeButton, bool bStaysOnTop)
{
    return run(Question, parent, title, text, buttons, defaultButton, escapeButton, bStaysOnTop);
}

QMessageBox::StandardButton YkMessageBox::information(QWidget *parent, const QString &title,
    const QString &text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    QMessageBox::StandardButton escapeButton, bool bStaysOnTop)
{
    return run(Information, parent, title, text, buttons, defaultButton, escapeButton, bStaysOnTop);
}
