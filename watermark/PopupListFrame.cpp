/*
 * Builds the shared shell of a list pop-up: wrap nests the list in a background frame inside a
 * translucent dialog, and addRow puts a widget into the list at the zoomed size.
 */
#include "watermark/PopupListFrame.h"

#include "Framework/Framework.h"
#include "Framework/YkResourceMgr.h"

#include <QDialog>
#include <QFrame>
#include <QListWidget>
#include <QVBoxLayout>

QVBoxLayout *PopupListFrame::wrap(QDialog *pDialog, QListWidget *pList)
{
    pDialog->setAttribute(Qt::WA_TranslucentBackground);
    pDialog->resize(242, 222);
    auto *outer = new QVBoxLayout(pDialog);
    outer->setObjectName("verticalLayout_3");
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bg = new QFrame(pDialog);
    bg->setObjectName("frmBg");
    outer->addWidget(bg);
    auto *inner = new QVBoxLayout(bg);
    inner->setObjectName("verticalLayout_2");
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    pList->setParent(bg);
    pList->setObjectName("listWidget");
    pList->setFocusPolicy(Qt::NoFocus);
    pList->setFrameShape(QFrame::NoFrame);
    pList->setLineWidth(0);
    pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pList->setMouseTracking(true);
    Framework::customizeWidgetStyle(pList);
    inner->addWidget(pList);
    return inner;
}

QListWidgetItem *PopupListFrame::addRow(QListWidget *pList, QWidget *pRow, const QSize &baseSize)
{
    // The size is cut to whole pixels: a 230 by 30 base at zoom 1.5 gives 345 by 45.
    const double zoom = YkResourceMgr::getZoomDPI();
    pRow->setFixedSize(int(baseSize.width() * zoom), int(baseSize.height() * zoom));
    auto *item = new QListWidgetItem(pList);
    // The list spaces its rows by the item's hint, so the hint has to match the widget's fixed
    // size.
    item->setSizeHint(pRow->size());
    pList->setItemWidget(item, pRow);
    return item;
}
