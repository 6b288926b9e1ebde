/*
 * Joins a swatch button to a palette pop-up that is created once and reused. A click hands the
 * current colour to the pop-up, places it and runs it; a colour chosen there comes back through
 * onPopupColor, which repaints the swatch and passes the signal on.
 */
#include "uikit/PicClrFrm.h"

#include "uikit/PickClrDlg.h"

#include "ui_PicClrFrm.h"

#include <QGuiApplication>
#include <QScreen>

PicClrFrm::PicClrFrm(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::PicClrFrm)
    , m_clrCurrent(Qt::white)
{
    ui->setupUi(this);
    // A colour swatch: one flat colour is all it shows.
    ui->btnCurClr->setProperty("swatch", true);
    m_pDlg = new PickClrDlg(this);
    connect(ui->btnCurClr, &QToolButton::clicked, this, &PicClrFrm::onSwatchClicked);
    connect(m_pDlg, &PickClrDlg::sigSelColor, this, &PicClrFrm::onPopupColor);
}

PicClrFrm::~PicClrFrm()
{
    delete ui;
}

void PicClrFrm::setCurrentColor(const QColor &color)
{
    // Emits nothing, so setting the colour from code isn't reported as a choice.
    m_clrCurrent = color;
    ui->btnCurClr->setStyleSheet(QString("background-color:%1").arg(color.name()));
}

void PicClrFrm::onPopupColor(const QColor &color)
{
    setCurrentColor(color);
    emit sigSelColor(color);
}

void PicClrFrm::onSwatchClicked()
{
    m_pDlg->selectCurrentColor(m_clrCurrent);
    // The position must be set before exec(), which doesn't return until the pop-up closes.
    placePopup(ui->btnCurClr->rect());
    m_pDlg->exec();
}

void PicClrFrm::placePopup(const QRect &rc)
{
    if (!rc.isValid())
        return;
    QWidget *button = ui->btnCurClr;
    QRect geometry = m_pDlg->geometry();
    if (!m_bAutoPlace) {
        // Default placement: the pop-up hangs below the button with their right edges in line.
        geometry.moveTopRight(button->mapToGlobal(rc.bottomRight()));
        m_pDlg->move(geometry.topLeft());
        return;
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QPoint p = button->mapToGlobal(rc.bottomLeft());
    // With a button at x 1800, a pop-up 200 wide and a screen of 1920, 2000 doesn't fit, so the
    // right edges are lined up instead.
    const bool fitsRight = p.x() + geometry.width() <= screen.width();
    if (p.y() + geometry.height() <= screen.height()) {
        if (fitsRight)
            geometry.moveTopLeft(p);
        else
            geometry.moveTopRight(button->mapToGlobal(rc.bottomRight()));
    } else {
        // No room below: the pop-up stands on the button's top edge.
        if (fitsRight)
            geometry.moveBottomLeft(button->mapToGlobal(rc.topLeft()));
        else
            geometry.moveBottomRight(button->mapToGlobal(rc.topRight()));
    }
    m_pDlg->move(geometry.topLeft());
}
