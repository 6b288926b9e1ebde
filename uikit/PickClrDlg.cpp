/*
 * Shows a grid of colour buttons read from a JSON table, plus a More button that opens the full
 * colour dialog. The table is static and shared by all instances, while each instance builds its
 * own buttons from it. Either way of choosing ends in m_clrCurrent and sigSelColor. The window
 * paints its own background, prepared in m_pixBg whenever the image or the size changes, and can
 * be dragged with the left button.
 */
#include "uikit/PickClrDlg.h"

#include "Framework/ui/YkColorDialog.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkRegularFile.h"
#include "Utility/Log.h"
#include "uikit/UiKitZoom.h"

#include "ui_PickClrDlg.h"

#include <QButtonGroup>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

// An empty s_lstColors means that no table is loaded; both counts are -1 until a file has been
// parsed.
int PickClrDlg::s_nRows = -1;
int PickClrDlg::s_nCols = -1;
QList<QStringList> PickClrDlg::s_lstColors;

namespace {
// Side in pixels of the background's corners, which are never stretched.
const int kCorner = 50;
// The colour table is a few kilobytes.
const qint64 kMaxPaletteBytes = 1024 * 1024;
} // namespace

PickClrDlg::PickClrDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PickClrDlg)
{
    ui->setupUi(this);
    UiKitZoom::zoomForm(this);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // Lets the transparent parts of the background show what is behind the window.
    setAttribute(Qt::WA_TranslucentBackground, true);
    m_pGroup = new QButtonGroup(this);
    m_pGroup->setExclusive(true);
    // Must come before buildPalette, which reads the shared table.
    loadPalette();
    buildPalette();
}

PickClrDlg::~PickClrDlg()
{
    delete ui;
}

QString PickClrDlg::paletteFilePath()
{
    // The framework's resource folder is the "Resource" folder beside the program.
    return YkResourceMgr::instance()->resourcesPath() + "/clrsTab/clrsTab.json";
}

// Affects dialogs created later, which read the file again; those that exist keep their buttons.
void PickClrDlg::resetPalette()
{
    s_nRows = -1;
    s_nCols = -1;
    s_lstColors.clear();
}

void PickClrDlg::loadPalette()
{
    // After a failed read the list is still empty, so the next dialog tries again.
    if (!s_lstColors.isEmpty())
        return;
    QByteArray data;
    QString strError;
    if (!YkRegularFile::read(paletteFilePath(), kMaxPaletteBytes, &data, &strError)) {
        Log("PickClrDlg", 1, "palette %s not read: %s", qUtf8Printable(paletteFilePath()), qUtf8Printable(strError));
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    if (!doc.isObject())
        return;
    const QJsonObject root = doc.object();
    s_nRows = root.value("row").toInt(0);
    s_nCols = root.value("col").toInt(0);
    const QJsonValue table = root.value("clrTab");
    if (!table.isArray())
        return;
    for (const QJsonValue &rowValue : table.toArray()) {
        QStringList row;
        // Wrong types don't stop the loop: a row that isn't an array becomes an empty row, and a
        // cell that isn't a string an empty one.
        for (const QJsonValue &cell : rowValue.toArray())
            row.append(cell.toString());
        s_lstColors.append(row);
    }
}

void PickClrDlg::buildPalette()
{
    ui->frmAllBtns->setContentsMargins(0, 0, 0, 0);
    ui->gridLayout->setContentsMargins(0, 0, 0, 0);
    ui->gridLayout->setHorizontalSpacing(0);
    ui->gridLayout->setVerticalSpacing(0);
    ui->gridLayout->setSizeConstraint(QLayout::SetFixedSize);
    // Bounded by the stated counts as well as the data: "row" 5 with 3 rows in the table builds 3.
    // If nothing was loaded, the counts of -1 skip the loop.
    for (int r = 0; r < s_nRows && r < s_lstColors.size(); ++r) {
        const QStringList &row = s_lstColors.at(r);
        for (int c = 0; c < s_nCols && c < row.size(); ++c) {
            QToolButton *button = new QToolButton(ui->frmAllBtns);
            button->setObjectName("btnColor");
            button->setStyleSheet(QString("background-color:%1").arg(row.at(c)));
            // Read back by setColor and selectCurrentColor, so the button itself carries its
            // colour.
            button->setProperty("color", row.at(c));
            button->setFocusPolicy(Qt::NoFocus);
            button->setCheckable(true);
            connect(button, &QToolButton::clicked, this, &PickClrDlg::setColor);
            ui->gridLayout->addWidget(button, r, c);
            m_pGroup->addButton(button);
        }
    }
    // Takes the grid's bottom right cell, row 7 and column 9 for 8 rows of 10; a colour listed for
    // that cell would share it. It stays out of the group, so it is never the checked colour.
    m_pBtnMore = new QToolButton(ui->frmAllBtns);
    m_pBtnMore->setObjectName("btnMore");
    m_pBtnMore->setFocusPolicy(Qt::NoFocus);
    connect(m_pBtnMore, &QToolButton::clicked, this, &PickClrDlg::onMore);
    // Without a palette the More button still has a cell of its own.
    ui->gridLayout->addWidget(m_pBtnMore, qMax(s_nRows - 1, 0), qMax(s_nCols - 1, 0));
    adjustSize();
}

QList<QToolButton *> PickClrDlg::colorButtons() const
{
    QList<QToolButton *> buttons;
    // The cast holds because buildPalette adds nothing but tool buttons to the group.
    for (QAbstractButton *button : m_pGroup->buttons())
        buttons.append(static_cast<QToolButton *>(button));
    return buttons;
}

void PickClrDlg::setColor()
{
    // Needs a signal from a button: called directly, sender() is null and nothing happens.
    QToolButton *button = qobject_cast<QToolButton *>(sender());
    if (!button)
        return;
    m_pLastClicked = button;
    // Keeps setChecked from emitting toggled here; the choice is reported by sigSelColor.
    const bool wasBlocked = button->blockSignals(true);
    button->setChecked(true);
    button->blockSignals(wasBlocked);
    m_clrCurrent = QColor(button->property("color").toString());
    emit sigSelColor(m_clrCurrent);
}

void PickClrDlg::setColor_Recent()
{
    // sender() is still the clicked button inside this nested call.
    setColor();
}

void PickClrDlg::selectCurrentColor(const QColor &color)
{
    m_clrCurrent = color;
    for (QAbstractButton *button : m_pGroup->buttons()) {
        // QColor::name() gives lower case "#rrggbb", so the table's text is lowered to match. A
        // colour outside the table leaves the earlier check mark in place, but m_clrCurrent still
        // takes it.
        if (button->property("color").toString().toLower() == color.name()) {
            button->setChecked(true);
            return;
        }
    }
}

void PickClrDlg::onMore()
{
    YkColorDialog dialog(this);
    // The dialog opens on the current colour, and cancelling it leaves that colour unchanged.
    dialog.setCurrentColor(m_clrCurrent);
    if (dialog.exec() == QDialog::Accepted) {
        m_clrCurrent = dialog.currentColor();
        emit sigSelColor(m_clrCurrent);
    }
}

void PickClrDlg::setClrBg(const QImage &image)
{
    if (image == m_imgBg)
        return;
    m_imgBg = image;
    rebuildBackground();
    update();
}

// Draws the image in nine parts: corners as they are, edges stretched along one axis, the centre
// along both. For an image of 200x150 in a window of 400x300, the top edge grows from 100x50 to
// 300x50 and the centre from 100x50 to 300x200.
void PickClrDlg::rebuildBackground()
{
    const int W = width(), H = height();
    // At least 1x1, because a painter can't open on a null pixmap.
    m_pixBg = QPixmap(qMax(W, 1), qMax(H, 1));
    m_pixBg.fill(Qt::transparent);
    if (m_imgBg.isNull())
        return;
    const QPixmap source = QPixmap::fromImage(m_imgBg);
    const int w = source.width(), h = source.height();
    const int k = kCorner;
    auto cut = [&](int x, int y, int cw, int ch) { return source.copy(x, y, cw, ch); };
    auto stretch = [](const QPixmap &part, int sw, int sh) {
        // In a window narrower or lower than two corners the size would be negative; 0 gives an
        // empty part that draws nothing.
        return part.scaled(qMax(sw, 0), qMax(sh, 0), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    };
    QPainter painter(&m_pixBg);
    painter.drawPixmap(0, 0, cut(0, 0, k, k));
    painter.drawPixmap(W - k, 0, cut(w - k, 0, k, k));
    painter.drawPixmap(0, H - k, cut(0, h - k, k, k));
    painter.drawPixmap(W - k, H - k, cut(w - k, h - k, k, k));
    painter.drawPixmap(k, 0, stretch(cut(k, 0, w - 2 * k, k), W - 2 * k, k));
    painter.drawPixmap(k, H - k, stretch(cut(k, h - k, w - 2 * k, k), W - 2 * k, k));
    painter.drawPixmap(0, k, stretch(cut(0, k, k, h - 2 * k), k, H - 2 * k));
    painter.drawPixmap(W - k, k, stretch(cut(w - k, k, k, h - 2 * k), k, H - 2 * k));
    painter.drawPixmap(k, k, stretch(cut(k, k, w - 2 * k, h - 2 * k), W - 2 * k, H - 2 * k));
}

void PickClrDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // m_pixBg is made for one window size, and paintEvent draws it unscaled.
    rebuildBackground();
}

void PickClrDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawPixmap(0, 0, m_pixBg);
}

bool PickClrDlg::event(QEvent *event)
{
    // Closing hides the pop-up as a pop-up window; it is not a rejection.
    if (event->type() == QEvent::Close)
        return true;
    return QDialog::event(event);
}

void PickClrDlg::mousePressEvent(QMouseEvent *event)
{
    QDialog::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_bDragging = true;
    // Global coordinates are used because local ones would shift as the window moves under the
    // mouse.
    m_ptPressGlobal = event->globalPos();
    m_ptPressWindow = pos();
}

void PickClrDlg::mouseMoveEvent(QMouseEvent *event)
{
    QDialog::mouseMoveEvent(event);
    // Adds the whole way since the press to the starting position: window at 300,300, pressed at
    // 500,400, mouse now at 520,410 gives 320,310.
    if (m_bDragging)
        move(m_ptPressWindow + event->globalPos() - m_ptPressGlobal);
}

void PickClrDlg::mouseReleaseEvent(QMouseEvent *event)
{
    QDialog::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
}

void PickClrDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(QString());
}
