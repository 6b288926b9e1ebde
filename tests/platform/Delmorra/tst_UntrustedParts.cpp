// Which parts of a window's kept picture may be shown while a left-out
// window may still be in them: drawing reported before or after the grab of
// the picture being mended, and a window marked again as it was raised (the
// server reports what a raise uncovers as drawn though nothing drew it).
// Runs on the test X server; the drawing reports are made here, with the
// sequence numbers that place them before or after the grab.

#include "UntrustedParts.h"

#include <QTest>

#include <cstring>
#include <xcb/damage.h>

using namespace capture;

class tst_UntrustedParts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void drawingTrustsParts_data();
    void drawingTrustsParts();

private:
    // A drawing report of the window's part, as the server numbers it.
    xcb_generic_event_t report(const AreaRect &part, unsigned int nSequence) const;

    xcb_connection_t *m_pConnection = nullptr;
    xcb_window_t m_nWindow = 0;
    uint8_t m_nFirstEvent = 0;
};

void tst_UntrustedParts::initTestCase()
{
    m_pConnection = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(m_pConnection));
    const xcb_screen_t *pScreen = xcb_setup_roots_iterator(xcb_get_setup(m_pConnection)).data;
    m_nWindow = xcb_generate_id(m_pConnection);
    xcb_create_window(m_pConnection, XCB_COPY_FROM_PARENT, m_nWindow, pScreen->root, 100, 100, 600, 400, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, pScreen->root_visual, 0, nullptr);
    xcb_map_window(m_pConnection, m_nWindow);
    const xcb_query_extension_reply_t *pDamage = xcb_get_extension_data(m_pConnection, &xcb_damage_id);
    QVERIFY(pDamage && pDamage->present);
    m_nFirstEvent = pDamage->first_event;
}

void tst_UntrustedParts::cleanupTestCase()
{
    if (m_pConnection)
        xcb_disconnect(m_pConnection);
}

xcb_generic_event_t tst_UntrustedParts::report(const AreaRect &part, unsigned int nSequence) const
{
    xcb_damage_notify_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = uint8_t(m_nFirstEvent + XCB_DAMAGE_NOTIFY);
    ev.sequence = uint16_t(nSequence);
    ev.drawable = m_nWindow;
    ev.area = xcb_rectangle_t{int16_t(part.x), int16_t(part.y), uint16_t(part.nWidth), uint16_t(part.nHeight)};
    // As xcb hands it over: the event's 32 bytes, then the full number.
    xcb_generic_event_t generic;
    std::memset(&generic, 0, sizeof generic);
    std::memcpy(&generic, &ev, sizeof ev);
    generic.full_sequence = nSequence;
    return generic;
}

void tst_UntrustedParts::drawingTrustsParts_data()
{
    QTest::addColumn<bool>("late");
    QTest::addColumn<bool>("markedAgain");
    QTest::addColumn<bool>("untrustedInPicture");
    QTest::addColumn<bool>("untrustedAfter");
    // Drawn before the grab: the picture shows the drawing.
    QTest::newRow("drawn before the grab") << false << false << false << false;
    // Drawn after it: this picture was grabbed before, the next shows it.
    QTest::newRow("drawn after the grab") << true << false << true << false;
    // Raised (reported as drawn) and marked again for it: not trusted until
    // something really draws, wherever the report lies.
    QTest::newRow("raised before the grab") << false << true << true << true;
    QTest::newRow("raised after the grab") << true << true << true << true;
}

void tst_UntrustedParts::drawingTrustsParts()
{
    QFETCH(bool, late);
    QFETCH(bool, markedAgain);
    QFETCH(bool, untrustedInPicture);
    QFETCH(bool, untrustedAfter);
    const AreaRect place{100, 100, 600, 400};
    const AreaRect covered{400, 250, 400, 300}; // where a left-out window lay
    const AreaRect part{300, 150, 300, 250}; // the same, in the window
    UntrustedParts parts;
    parts.init(m_pConnection);
    // Marked as it was shown, with an earlier picture.
    parts.mark(m_pConnection, m_nWindow, 0, {place}, {covered});
    parts.settle();
    QCOMPARE(parts.of(m_nWindow, 0, place).size(), size_t(1));
    // The grab comes well after the mark's own requests.
    const unsigned int nGrab = xcb_no_operation(m_pConnection).sequence + 10;
    parts.setGrab(nGrab);
    const xcb_generic_event_t drawn = report(part, late ? nGrab : nGrab - 1);
    QVERIFY(parts.take(&drawn));
    if (markedAgain)
        parts.mark(m_pConnection, m_nWindow, 0, {place}, {covered});
    QCOMPARE(!parts.of(m_nWindow, 0, place).empty(), untrustedInPicture);
    parts.settle();
    QCOMPARE(!parts.of(m_nWindow, 0, place).empty(), untrustedAfter);
}

QTEST_MAIN(tst_UntrustedParts)
#include "tst_UntrustedParts.moc"
