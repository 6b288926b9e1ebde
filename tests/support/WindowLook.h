#pragma once

// Checks of a window as a user meets it on the X server: where the server
// shows it, whether its texts can be read whole, whether the skin gave its
// custom-drawn widgets their colours and its controls their zoomed size.
// Each returns the problems found (empty when none), one line each.

#include "Framework/YkResourceMgr.h"
#include "os/WindowSystem.h"
#include "support/WidgetLook.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractScrollArea>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QRadioButton>
#include <QScreen>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QElapsedTimer>
#include <QTest>
#include <QWindow>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <xcb/xcb.h>

namespace WindowLook {

// The X window a top-level has now (Qt makes it anew when its stacking hint
// changes; QWidget::winId() keeps the old one).
inline WId liveWindow(QWidget *pWindow)
{
    return pWindow->windowHandle() ? pWindow->windowHandle()->winId() : pWindow->winId();
}

// Where the X server shows the window, frame included.
inline QRect shownRect(QWidget *pWindow)
{
    return WindowSystem::instance()->frameGeometry(liveWindow(pWindow));
}

// The test's own connection to the X server, for what Qt does not say:
// whether the window manager has taken a window in, and where the server
// has it now.
inline xcb_connection_t *serverConnection()
{
    static xcb_connection_t *s_pConnection = xcb_connect(nullptr, nullptr);
    return s_pConnection;
}

// The top-left of the window's own area on the screen as the server has it
// now; (INT_MIN, INT_MIN) when the server does not know the window.
inline QPoint serverOrigin(WId nWindow)
{
    xcb_connection_t *pConn = serverConnection();
    const xcb_screen_t *pScreen = xcb_setup_roots_iterator(xcb_get_setup(pConn)).data;
    xcb_translate_coordinates_reply_t *pOrigin = xcb_translate_coordinates_reply(
        pConn, xcb_translate_coordinates(pConn, xcb_window_t(nWindow), pScreen->root, 0, 0), nullptr);
    const QPoint origin = pOrigin ? QPoint(pOrigin->dst_x, pOrigin->dst_y) : QPoint(INT_MIN, INT_MIN);
    free(pOrigin);
    return origin;
}

// The size of the window's own area as the server has it now; an empty size
// when the server does not know the window.
inline QSize serverSize(WId nWindow)
{
    xcb_connection_t *pConn = serverConnection();
    xcb_get_geometry_reply_t *pGeometry
        = xcb_get_geometry_reply(pConn, xcb_get_geometry(pConn, xcb_window_t(nWindow)), nullptr);
    const QSize size = pGeometry ? QSize(pGeometry->width, pGeometry->height) : QSize();
    free(pGeometry);
    return size;
}

// Where the server shows the window now: its outermost window under the root
// (the window manager's frame, or the window itself when not framed), place
// and size from one answer. Asked apart, as Qt does on each change the
// window manager reports, a window that keeps changing (an animation) can
// be given its place of one moment with its size of an earlier one. Empty
// when the server does not show the window.
inline QRect serverOuterRect(WId nWindow)
{
    xcb_connection_t *pConn = serverConnection();
    xcb_window_t nOuter = xcb_window_t(nWindow);
    xcb_get_window_attributes_reply_t *pAttributes
        = xcb_get_window_attributes_reply(pConn, xcb_get_window_attributes(pConn, nOuter), nullptr);
    const bool bViewable = pAttributes && pAttributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(pAttributes);
    if (!bViewable)
        return QRect();
    for (;;) {
        xcb_query_tree_reply_t *pTree = xcb_query_tree_reply(pConn, xcb_query_tree(pConn, nOuter), nullptr);
        if (!pTree)
            return QRect();
        const bool bTop = pTree->parent == pTree->root;
        const xcb_window_t nParent = pTree->parent;
        free(pTree);
        if (bTop)
            break;
        nOuter = nParent;
    }
    xcb_get_geometry_reply_t *pGeometry
        = xcb_get_geometry_reply(pConn, xcb_get_geometry(pConn, nOuter), nullptr);
    QRect rc;
    if (pGeometry) {
        const int nBorder = pGeometry->border_width;
        rc = QRect(pGeometry->x, pGeometry->y, pGeometry->width + 2 * nBorder, pGeometry->height + 2 * nBorder);
    }
    free(pGeometry);
    return rc;
}

// Whether the window is shown and the window manager is done with it: mapped,
// taken in (the manager has set WM_STATE, which it does once the window is
// framed and placed) unless the window passes the manager by.
inline bool serverShows(WId nWindow)
{
    xcb_connection_t *pConn = serverConnection();
    xcb_get_window_attributes_reply_t *pAttributes = xcb_get_window_attributes_reply(
        pConn, xcb_get_window_attributes(pConn, xcb_window_t(nWindow)), nullptr);
    if (!pAttributes)
        return false;
    const bool bViewable = pAttributes->map_state == XCB_MAP_STATE_VIEWABLE;
    const bool bOverride = pAttributes->override_redirect;
    free(pAttributes);
    if (!bViewable || bOverride)
        return bViewable;
    xcb_intern_atom_reply_t *pAtom
        = xcb_intern_atom_reply(pConn, xcb_intern_atom(pConn, 1, 8, "WM_STATE"), nullptr);
    const xcb_atom_t nWmState = pAtom ? pAtom->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(pAtom);
    if (nWmState == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t *pState = xcb_get_property_reply(
        pConn, xcb_get_property(pConn, 0, xcb_window_t(nWindow), nWmState, XCB_ATOM_ANY, 0, 2), nullptr);
    const bool bManaged = pState && pState->type != XCB_ATOM_NONE;
    free(pState);
    return bManaged;
}

// Waits until the X server shows the window where it stays: shown as above,
// and either Qt has heard of the place the server has (no move is still on
// its way) or the place has not changed for a fifth of a second (Qt can keep
// a stale place for a window the manager placed). False when that does not
// come within the time.
inline bool waitPlaced(QWidget *pWidget, int nTimeoutMs = 10000)
{
    QWidget *pWindow = pWidget->window();
    QPoint ptLast(INT_MIN, INT_MIN);
    QElapsedTimer unchanged;
    unchanged.start();
    return QTest::qWaitFor([&] {
        const WId nWindow = liveWindow(pWindow);
        const QPoint origin = serverOrigin(nWindow);
        if (origin != ptLast) {
            ptLast = origin;
            unchanged.restart();
        }
        if (!pWindow->isVisible() || !serverShows(nWindow))
            return false;
        return origin == pWindow->geometry().topLeft() || unchanged.elapsed() >= 200;
    }, nTimeoutMs);
}

// A widget's point on the screen as the X server has its window, once the
// server has placed it.
inline QPoint serverPoint(QWidget *pWidget, const QPoint &local)
{
    QWidget *pWindow = pWidget->window();
    waitPlaced(pWindow);
    const QPoint origin = serverOrigin(liveWindow(pWindow));
    if (origin.x() == INT_MIN)
        return pWidget->mapToGlobal(local);
    return origin + pWidget->mapTo(pWindow, local);
}

inline QString describe(const QWidget *pWidget)
{
    const QString strName = pWidget->objectName().isEmpty() ? QString(pWidget->metaObject()->className())
                                                             : pWidget->objectName();
    return strName;
}

inline QString rectText(const QRect &rc)
{
    return QString("%1,%2 %3x%4").arg(rc.x()).arg(rc.y()).arg(rc.width()).arg(rc.height());
}

// The window lies inside the work area of the screen that holds its middle
// (what panels and docks leave free).
inline QStringList outsideWorkArea(QWidget *pWindow)
{
    const QRect rcShown = shownRect(pWindow);
    QScreen *pScreen = QGuiApplication::screenAt(rcShown.center());
    if (!pScreen)
        return {QString("%1 at %2 is on no screen").arg(describe(pWindow), rectText(rcShown))};
    const QRect rcArea = pScreen->availableGeometry();
    if (rcArea.contains(rcShown))
        return {};
    return {QString("%1 at %2 leaves the work area %3").arg(describe(pWindow), rectText(rcShown), rectText(rcArea))};
}

// The text a widget shows, and whether the widget is one whose text is
// checked (labels, buttons, combo boxes, line edits).
inline QString shownText(const QWidget *pWidget)
{
    if (auto *pLabel = qobject_cast<const QLabel *>(pWidget))
        return pLabel->pixmap() && !pLabel->pixmap()->isNull() ? QString() : pLabel->text();
    if (auto *pButton = qobject_cast<const QAbstractButton *>(pWidget)) {
        auto *pTool = qobject_cast<const QToolButton *>(pWidget);
        return pTool && pTool->toolButtonStyle() == Qt::ToolButtonIconOnly ? QString() : pButton->text();
    }
    if (auto *pCombo = qobject_cast<const QComboBox *>(pWidget))
        return pCombo->currentText();
    return QString();
}

// The widgets of the window that show text and are seen.
inline QList<QWidget *> textWidgets(QWidget *pWindow)
{
    QList<QWidget *> lstFound;
    for (QWidget *pWidget : pWindow->findChildren<QWidget *>()) {
        // Widgets of a dialog it owns are that dialog's.
        if (pWidget->isVisible() && pWidget->window() == pWindow && !shownText(pWidget).isEmpty()
            && !isParkedAway(pWidget) && !shownPart(pWidget).isEmpty())
            lstFound << pWidget;
    }
    return lstFound;
}

// A widget's shown part in the window's coordinates.
inline QRect rectInWindow(const QWidget *pWidget)
{
    return shownPart(pWidget).translated(pWidget->mapTo(pWidget->window(), QPoint(0, 0)));
}

// No text lies over a picture a label shows (a code to scan, an icon): a
// layout squeezed below what its pictures need draws them under the text.
inline QStringList textOverPictures(QWidget *pWindow, const QList<QWidget *> &lstTexts)
{
    QStringList lstProblems;
    for (QLabel *pLabel : pWindow->findChildren<QLabel *>()) {
        const QPixmap *pPicture = pLabel->pixmap();
        if (!pPicture || pPicture->isNull() || !pLabel->isVisible() || pLabel->window() != pWindow
            || isParkedAway(pLabel))
            continue;
        const QRect rcPicture = pLabel->hasScaledContents()
            ? pLabel->contentsRect()
            : QStyle::alignedRect(pLabel->layoutDirection(),
                QStyle::visualAlignment(pLabel->layoutDirection(), pLabel->alignment()),
                pPicture->size() / pPicture->devicePixelRatio(), pLabel->contentsRect());
        const QRect rcShown
            = (rcPicture & shownPart(pLabel)).translated(pLabel->mapTo(pWindow, QPoint(0, 0)));
        for (QWidget *pText : lstTexts) {
            if (pText->isAncestorOf(pLabel))
                continue;
            const QRect rcBoth = rcShown & rectInWindow(pText);
            if (rcBoth.width() > 2 && rcBoth.height() > 2)
                lstProblems << QString("\"%1\" (%2) lies over the picture of %3 by %4x%5")
                                   .arg(shownText(pText), describe(pText), describe(pLabel))
                                   .arg(rcBoth.width())
                                   .arg(rcBoth.height());
        }
    }
    return lstProblems;
}

// No text is cut by its widget or a parent, and no two texts lie over each
// other or over a picture.
inline QStringList cutOrOverlappedText(QWidget *pWindow)
{
    QStringList lstProblems;
    const QString strClipped = clippedText(pWindow);
    if (!strClipped.isEmpty())
        lstProblems << strClipped;
    const QList<QWidget *> lstTexts = textWidgets(pWindow);
    for (int i = 0; i < lstTexts.size(); ++i) {
        for (int j = i + 1; j < lstTexts.size(); ++j) {
            QWidget *pA = lstTexts.at(i);
            QWidget *pB = lstTexts.at(j);
            if (pA->isAncestorOf(pB) || pB->isAncestorOf(pA))
                continue;
            const QRect rcBoth = rectInWindow(pA) & rectInWindow(pB);
            if (rcBoth.width() > 2 && rcBoth.height() > 2)
                lstProblems << QString("\"%1\" (%2) and \"%3\" (%4) overlap by %5x%6")
                                   .arg(shownText(pA), describe(pA), shownText(pB), describe(pB))
                                   .arg(rcBoth.width())
                                   .arg(rcBoth.height());
        }
    }
    return lstProblems << textOverPictures(pWindow, lstTexts);
}

// No text lies over a list or other scrolled view beside it (a view that is
// not its own parent): a view that overflows its place hides the text.
inline QStringList textOverViews(QWidget *pWindow)
{
    QStringList lstProblems;
    const QList<QWidget *> lstTexts = textWidgets(pWindow);
    for (QAbstractScrollArea *pView : pWindow->findChildren<QAbstractScrollArea *>()) {
        if (!pView->isVisible() || pView->window() != pWindow || isParkedAway(pView) || shownPart(pView).isEmpty())
            continue;
        for (QWidget *pText : lstTexts) {
            if (pView->isAncestorOf(pText) || pText->isAncestorOf(pView))
                continue;
            const QRect rcBoth = rectInWindow(pView) & rectInWindow(pText);
            if (rcBoth.width() > 2 && rcBoth.height() > 2)
                lstProblems << QString("\"%1\" (%2 at %3) lies under %4 at %5")
                                   .arg(shownText(pText), describe(pText), rectText(rectInWindow(pText)),
                                       describe(pView), rectText(rectInWindow(pView)));
        }
    }
    return lstProblems;
}

// No row of a list is cut or elided where it is drawn, nor runs past the
// list's visible width (a row that holds an ellipsis itself is the elision
// check's).
inline QStringList cutListRows(QWidget *pWindow)
{
    QStringList lstProblems;
    for (QListWidget *pList : pWindow->findChildren<QListWidget *>()) {
        if (!pList->isVisible() || pList->window() != pWindow || isParkedAway(pList))
            continue;
        const int nVisible = pList->viewport()->width();
        for (int i = 0; i < pList->count(); ++i) {
            const QListWidgetItem *pItem = pList->item(i);
            if (pItem->isHidden() || pItem->text().isEmpty() || pItem->text().contains(QChar(0x2026))
                || pList->itemWidget(const_cast<QListWidgetItem *>(pItem)))
                continue;
            QStyleOptionViewItem option;
            option.initFrom(pList);
            option.rect = pList->visualItemRect(pItem);
            option.text = pItem->text();
            option.font = pItem->font();
            option.features = QStyleOptionViewItem::HasDisplay;
            if (pItem->flags() & Qt::ItemIsUserCheckable)
                option.features |= QStyleOptionViewItem::HasCheckIndicator;
            if (!pItem->icon().isNull())
                option.features |= QStyleOptionViewItem::HasDecoration;
            option.decorationSize = pList->iconSize();
            const QRect rcText = pList->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, pList);
            // The text must fit where the row draws it, inside the list's
            // visible width.
            const int nText = QFontMetrics(pItem->font()).horizontalAdvance(pItem->text());
            const int nRoom = qMin(rcText.right() + 1, nVisible) - rcText.left();
            if (nText > nRoom)
                lstProblems << QString("row \"%1\" of %2 needs %3 px, has %4")
                                   .arg(pItem->text(), describe(pList))
                                   .arg(nText)
                                   .arg(nRoom);
        }
    }
    return lstProblems;
}

// No text is shortened with an ellipsis unless the widget's tip holds the
// whole text (the program elides on purpose only that way).
inline QStringList elidedText(QWidget *pWindow)
{
    QStringList lstProblems;
    for (QWidget *pWidget : textWidgets(pWindow)) {
        if (shownText(pWidget).contains(QChar(0x2026)) && pWidget->toolTip().isEmpty())
            lstProblems << QString("\"%1\" (%2) is elided").arg(shownText(pWidget), describe(pWidget));
    }
    // The rows of lists likewise.
    for (QListWidget *pList : pWindow->findChildren<QListWidget *>()) {
        if (!pList->isVisible() || pList->window() != pWindow)
            continue;
        for (int i = 0; i < pList->count(); ++i) {
            const QListWidgetItem *pItem = pList->item(i);
            if (!pItem->isHidden() && pItem->text().contains(QChar(0x2026)) && pItem->toolTip().isEmpty()
                && pList->fontMetrics().horizontalAdvance(pItem->text()) < pList->viewport()->width() / 2)
                lstProblems << QString("row \"%1\" of %2 is elided with room to spare")
                                   .arg(pItem->text(), describe(pList));
        }
    }
    return lstProblems;
}

// The relative luminance of a colour (sRGB) and the contrast ratio of two,
// as the accessibility guidelines define them: 1 (none) to 21.
inline double luminance(QRgb rgb)
{
    // Each of the 256 channel values worked out once: the checks measure
    // every pixel of every text, twice at 200 %.
    static const auto s_channel = [] {
        std::array<double, 256> table{};
        for (int value = 0; value < 256; ++value) {
            const double c = value / 255.0;
            table[value] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    return 0.2126 * s_channel[qRed(rgb)] + 0.7152 * s_channel[qGreen(rgb)] + 0.0722 * s_channel[qBlue(rgb)];
}

inline double contrastRatio(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The colour most pixels of the part have: what lies behind a text.
inline QRgb backgroundOf(const QImage &image, const QRect &rcPart)
{
    QHash<QRgb, int> hashCount;
    const QRect rc = rcPart & image.rect();
    for (int y = rc.top(); y <= rc.bottom(); ++y) {
        for (int x = rc.left(); x <= rc.right(); ++x)
            ++hashCount[image.pixel(x, y) | 0xff000000];
    }
    QRgb best = 0;
    int nBest = -1;
    for (auto it = hashCount.cbegin(); it != hashCount.cend(); ++it) {
        if (it.value() > nBest) {
            nBest = it.value();
            best = it.key();
        }
    }
    return best;
}

// The strongest contrast a pixel of the part has against its background:
// the glyphs' full colour (their smoothed edges only come closer).
inline double textContrast(const QImage &image, const QRect &rcPart, QRgb *pBackground = nullptr)
{
    const QRect rc = rcPart & image.rect();
    const QRgb background = backgroundOf(image, rc);
    if (pBackground)
        *pBackground = background;
    double dBest = 1.0;
    for (int y = rc.top(); y <= rc.bottom(); ++y) {
        for (int x = rc.left(); x <= rc.right(); ++x)
            dBest = qMax(dBest, contrastRatio(image.pixel(x, y) | 0xff000000, background));
    }
    return dBest;
}

// Where a widget draws its text, in its own coordinates: a label's aligned
// text, a check box's text beside its indicator, a button's text beside or
// under its icon.
inline QRect textArea(QWidget *pWidget)
{
    if (auto *pLabel = qobject_cast<QLabel *>(pWidget)) {
        if (pLabel->wordWrap() || Qt::mightBeRichText(pLabel->text()))
            return pLabel->contentsRect();
        return pLabel->style()->itemTextRect(pLabel->fontMetrics(), pLabel->contentsRect(), pLabel->alignment(),
            pLabel->isEnabled(), pLabel->text());
    }
    if (qobject_cast<QCheckBox *>(pWidget) || qobject_cast<QRadioButton *>(pWidget)) {
        QStyleOptionButton option;
        option.initFrom(pWidget);
        option.text = static_cast<QAbstractButton *>(pWidget)->text();
        const bool bCheck = qobject_cast<QCheckBox *>(pWidget);
        return pWidget->style()->subElementRect(
            bCheck ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, pWidget);
    }
    QRect rc = pWidget->rect();
    if (auto *pButton = qobject_cast<QAbstractButton *>(pWidget); pButton && !pButton->icon().isNull()) {
        auto *pTool = qobject_cast<QToolButton *>(pWidget);
        if (pTool && pTool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            rc.setTop(rc.top() + pButton->iconSize().height());
        else if (!pTool || pTool->toolButtonStyle() != Qt::ToolButtonTextOnly)
            rc.setLeft(rc.left() + pButton->iconSize().width());
    }
    return rc;
}

// Every enabled text of the window stands out from what lies behind it by
// a contrast ratio of at least 3 (measured on the window's own picture);
// greyed-out texts are left out, as the guidelines leave them.
inline QStringList lowContrastText(QWidget *pWindow, const QImage &shot)
{
    QStringList lstProblems;
    for (QWidget *pWidget : textWidgets(pWindow)) {
        if (!pWidget->isEnabled())
            continue;
        // Text partly scrolled out of view is measured once scrolled in
        // (a strip at the view's edge may hold no glyph at all).
        const QRect rcText = textArea(pWidget) & shownPart(pWidget);
        if (rcText.width() < 2 || rcText.height() < 2 || rcText != (textArea(pWidget) & pWidget->rect()))
            continue;
        QRgb background = 0;
        const double dRatio
            = textContrast(shot, rcText.translated(pWidget->mapTo(pWindow, QPoint(0, 0))), &background);
        if (dRatio < 3.0)
            lstProblems << QString("\"%1\" (%2) stands out from %3 by %4:1 only")
                               .arg(shownText(pWidget), describe(pWidget), QColor(background).name())
                               .arg(dRatio, 0, 'f', 1);
    }
    return lstProblems;
}

// The same for the entries of a menu: each enabled entry's text against the
// entry's own background.
inline QStringList lowContrastEntries(QMenu *pMenu, const QImage &shot)
{
    QStringList lstProblems;
    for (QAction *pAction : pMenu->actions()) {
        if (!pAction->isVisible() || !pAction->isEnabled() || pAction->isSeparator() || pAction->text().isEmpty())
            continue;
        const QRect rc = pMenu->actionGeometry(pAction);
        QRgb background = 0;
        const double dRatio = textContrast(shot, rc.adjusted(2, 2, -2, -2), &background);
        if (dRatio < 3.0)
            lstProblems << QString("entry \"%1\" stands out from %2 by %3:1 only")
                               .arg(pAction->text(), QColor(background).name())
                               .arg(dRatio, 0, 'f', 1);
    }
    return lstProblems;
}

// Every colour a widget of the program takes from the skin (its QColor
// style properties) was given: an unset one paints black, whatever the skin.
inline QStringList unsetSkinColours(QWidget *pWindow)
{
    QStringList lstProblems;
    QList<QWidget *> lstWidgets = pWindow->findChildren<QWidget *>();
    lstWidgets.prepend(pWindow);
    for (QWidget *pWidget : lstWidgets) {
        if (!pWidget->isVisible())
            continue;
        const QMetaObject *pMeta = pWidget->metaObject();
        for (int i = 0; i < pMeta->propertyCount(); ++i) {
            const QMetaProperty property = pMeta->property(i);
            if (property.userType() != QMetaType::QColor)
                continue;
            if (!property.read(pWidget).value<QColor>().isValid())
                lstProblems << QString("%1 (%2): the skin sets no %3")
                                   .arg(describe(pWidget), pMeta->className(), property.name());
        }
    }
    return lstProblems;
}

// Controls whose parts the style draws at a size of its own (check boxes'
// and radio buttons' indicators) grow with the zoom like the text beside
// them: at least 12 pixels at 100 %.
inline QStringList unzoomedIndicators(QWidget *pWindow)
{
    QStringList lstProblems;
    const int nSmallest = YkResourceMgr::zoomedPixels(12);
    for (QAbstractButton *pButton : pWindow->findChildren<QAbstractButton *>()) {
        const bool bCheck = qobject_cast<QCheckBox *>(pButton);
        if (!pButton->isVisible() || (!bCheck && !qobject_cast<QRadioButton *>(pButton)))
            continue;
        QStyleOptionButton option;
        option.initFrom(pButton);
        const QRect rcIndicator = pButton->style()->subElementRect(
            bCheck ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, pButton);
        if (qMin(rcIndicator.width(), rcIndicator.height()) < nSmallest)
            lstProblems << QString("%1 \"%2\": indicator %3x%4, under %5 at this zoom")
                               .arg(describe(pButton), pButton->text())
                               .arg(rcIndicator.width())
                               .arg(rcIndicator.height())
                               .arg(nSmallest);
    }
    return lstProblems;
}

// A ticked check box shows its tick: the box drawn ticked (on the window's
// picture) differs from the same box drawn unticked by a contrast of 3:1
// somewhere.
inline QStringList faintTicks(QWidget *pWindow, const QImage &shot)
{
    QStringList lstProblems;
    for (QCheckBox *pBox : pWindow->findChildren<QCheckBox *>()) {
        if (!pBox->isVisible() || !pBox->isEnabled() || !pBox->isChecked() || pBox->window() != pWindow
            || isParkedAway(pBox))
            continue;
        QStyleOptionButton option;
        option.initFrom(pBox);
        const QRect rcBox = pBox->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, pBox);
        const QRect rcInShot = rcBox.translated(pBox->mapTo(pWindow, QPoint(0, 0))) & shot.rect();
        if (rcInShot.width() < 4 || rcInShot.height() < 4)
            continue;
        const QImage ticked = shot.copy(rcInShot).convertToFormat(QImage::Format_RGB32);
        QImage unticked(ticked.size(), QImage::Format_RGB32);
        unticked.fill(backgroundOf(shot, rectInWindow(pBox)));
        {
            QPainter painter(&unticked);
            option.rect = QRect(QPoint(0, 0), rcBox.size());
            option.state = (option.state & ~QStyle::State_On) | QStyle::State_Off;
            pBox->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, pBox);
        }
        double dBest = 1.0;
        for (int y = 0; y < ticked.height(); ++y) {
            for (int x = 0; x < ticked.width(); ++x)
                dBest = qMax(dBest, contrastRatio(ticked.pixel(x, y), unticked.pixel(x, y)));
        }
        if (dBest < 3.0)
            lstProblems << QString("%1 \"%2\": its tick stands out by %3:1 only")
                               .arg(describe(pBox), pBox->text())
                               .arg(dBest, 0, 'f', 1);
    }
    return lstProblems;
}

// Every button without text draws something a user can see (its icon or
// the skin's picture): a button of one flat colour is blank, unless it is a
// colour swatch (marked by its "swatch" property): its colour is its mark.
inline QStringList blankButtons(QWidget *pWindow, const QImage &shot)
{
    QStringList lstProblems;
    for (QAbstractButton *pButton : pWindow->findChildren<QAbstractButton *>()) {
        if (!pButton->isVisible() || pButton->window() != pWindow || isParkedAway(pButton)
            || !shownText(pButton).isEmpty() || pButton->property("swatch").toBool())
            continue;
        // One scrolled (partly) out of view is looked at once scrolled in.
        if (shownPart(pButton) != pButton->rect())
            continue;
        // Its middle: a border alone shows nothing.
        const QRect rcButton = rectInWindow(pButton);
        const QRect rc = rcButton.adjusted(rcButton.width() / 5, rcButton.height() / 5, -rcButton.width() / 5,
            -rcButton.height() / 5);
        if (rc.width() < 4 || rc.height() < 4)
            continue;
        const QRgb background = backgroundOf(shot, rc);
        // A switched-off button's icon is drawn faint on purpose: any mark
        // shows it is there.
        const double dMark = pButton->isEnabled() ? 1.5 : 1.15;
        int nMarks = 0;
        for (int y = rc.top(); y <= rc.bottom() && nMarks < 4; ++y) {
            for (int x = rc.left(); x <= rc.right() && nMarks < 4; ++x)
                nMarks += contrastRatio(shot.pixel(x, y) | 0xff000000, background) > dMark ? 1 : 0;
        }
        if (nMarks < 4)
            lstProblems << QString("%1 %2x%3 is blank").arg(describe(pButton)).arg(rcButton.width()).arg(rcButton.height());
    }
    return lstProblems;
}

// The mean luminance of a widget's inside (two pixels in from its edges)
// on the window's picture; 0 for nothing shown.
inline double meanInsideLuminance(QWidget *pWidget, const QImage &shot)
{
    const QRect rc = rectInWindow(pWidget).adjusted(2, 2, -2, -2) & shot.rect();
    double dSum = 0;
    for (int y = rc.top(); y <= rc.bottom(); ++y) {
        for (int x = rc.left(); x <= rc.right(); ++x)
            dSum += luminance(shot.pixel(x, y));
    }
    return rc.isEmpty() ? 0 : dSum / (rc.width() * rc.height());
}

// On a dark skin every push or tool button with text is drawn by the skin:
// one light on the whole (the platform's own light button) was left
// unstyled. Check boxes and radio buttons draw their text
// on the window's own background and are left out.
inline QStringList systemButtonsOnDarkSkin(QWidget *pWindow, const QImage &shot)
{
    QStringList lstProblems;
    for (QAbstractButton *pButton : pWindow->findChildren<QAbstractButton *>()) {
        // A tool button without an icon shows its text whatever its style.
        const bool bText = !shownText(pButton).isEmpty() || (!pButton->text().isEmpty() && pButton->icon().isNull());
        if (!pButton->isVisible() || pButton->window() != pWindow || isParkedAway(pButton) || !bText
            || qobject_cast<QCheckBox *>(pButton) || qobject_cast<QRadioButton *>(pButton)
            || shownPart(pButton) != pButton->rect())
            continue;
        // The mean over its inside: a system button is filled with a
        // gradient, whose most frequent colour is its border.
        const double dMean = meanInsideLuminance(pButton, shot);
        if (dMean > 0.5)
            lstProblems << QString("%1 is a light system button (luminance %2)").arg(describe(pButton)).arg(dMean, 0, 'f', 2);
    }
    return lstProblems;
}

// On a dark skin the fields and lists a user reads or types into (item
// views with their headers, spin boxes, drop-downs, line edits, progress
// bars) are drawn by the skin: one light on the whole was left in the
// platform's own light colours.
inline QStringList lightPartsOnDarkSkin(QWidget *pWindow, const QImage &shot)
{
    QStringList lstProblems;
    QList<QWidget *> lstParts;
    for (QWidget *pWidget : pWindow->findChildren<QWidget *>()) {
        if (auto *pView = qobject_cast<QAbstractItemView *>(pWidget))
            lstParts << pView->viewport();
        else if (qobject_cast<QHeaderView *>(pWidget->parentWidget()) == nullptr
            && (qobject_cast<QAbstractSpinBox *>(pWidget) || qobject_cast<QComboBox *>(pWidget)
                || qobject_cast<QProgressBar *>(pWidget)
                || (qobject_cast<QLineEdit *>(pWidget) && !qobject_cast<QAbstractSpinBox *>(pWidget->parentWidget())
                    && !qobject_cast<QComboBox *>(pWidget->parentWidget()))))
            lstParts << pWidget;
    }
    for (QWidget *pPart : lstParts) {
        if (!pPart->isVisible() || pPart->window() != pWindow || isParkedAway(pPart)
            || shownPart(pPart) != pPart->rect())
            continue;
        const double dMean = meanInsideLuminance(pPart, shot);
        if (dMean > 0.5)
            lstProblems << QString("%1 is drawn light (luminance %2)").arg(describe(pPart)).arg(dMean, 0, 'f', 2);
    }
    return lstProblems;
}

// The window draws its own frame: the window manager put none around it
// (the outermost window the server shows is the window's own area).
inline QStringList framedByTheWindowManager(QWidget *pWindow)
{
    const WId nWindow = liveWindow(pWindow);
    const QRect rcOwn(serverOrigin(nWindow), serverSize(nWindow));
    const QRect rcOuter = serverOuterRect(nWindow);
    if (rcOuter == rcOwn)
        return {};
    return {QString("the window manager frames it: %1 around its own %2").arg(rectText(rcOuter), rectText(rcOwn))};
}

} // namespace WindowLook
