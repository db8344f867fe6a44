/*
 * Checks the colour themes, their style sheet tokens and the way the look follows the desktop's
 * light or dark preference. The theme tests call Theme directly, while the desktop tests put a
 * fake settings portal on a private D-Bus and let Appearance read it through a second connection.
 * Theme keeps one current scheme for the process, which cleanup sets back to light. The bus tests
 * are skipped when the private bus could not be started.
 */
#include "gui/theme/appearance.h"
#include "gui/theme/color_scheme_portal.h"
#include "gui/theme/theme_colors.h"
#include "support/private_keyring.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(Theme::Role)
Q_DECLARE_METATYPE(Theme::Scheme)

namespace {
// The desktop portal's settings interface as the desktop answers it, on its own connection.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // The value that Read answers and change announces; the tests use 1 for dark, 2 for light.
    uint scheme = 0;
    bool nested = true; // older portals answer a variant inside a variant
    QDBusConnection bus;
    explicit FakePortal(const QDBusConnection &c) : bus(c) {}

    // Registers the object before the service name, so that a client that sees the name already
    // finds something to call. A failed object registration returns false without claiming the
    // name.
    bool publish()
    {
        return bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this, QDBusConnection::ExportAllSlots) &&
               bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    // Stores the value before sending the signal, so a client that calls Read on hearing it gets
    // the new number. The signal carries the value in a single variant, whatever nested says.
    void change(uint value)
    {
        scheme = value;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(scheme));
        bus.send(signal);
    }

public slots:
    // Answers the one setting the tests need; another group or key gets an empty string in a
    // variant, not a D-Bus error.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QString());
        const QDBusVariant inner(scheme);
        // With scheme 1, the nested answer is variant(variant(1)) and the flat one variant(1), so
        // a reader has to unwrap until it meets the number.
        return nested ? QDBusVariant(QVariant::fromValue(inner)) : inner;
    }
};
} // namespace

class TestTheme : public QObject {
    Q_OBJECT
    PrivateKeyring bus;
    // Stays false when the tools are missing or start() returns an error text, which makes the bus
    // tests skip instead of fail.
    bool busUp = false;

private slots:
    void initTestCase()
    {
        if (PrivateKeyring::toolsAvailable())
            busUp = bus.start().isEmpty();
    }
    // Also runs after each data row. Tests that expect light colours at their start, such as the
    // style sheet one, rely on it.
    void cleanup() { Theme::setScheme(Theme::Scheme::Light); }

    // WCAG AA: every text colour on its background, in both looks.
    void everyTextPairIsReadable_data()
    {
        QTest::addColumn<Theme::Scheme>("scheme");
        QTest::addColumn<Theme::Role>("text");
        QTest::addColumn<Theme::Role>("background");
        // Crosses both schemes with the pairs that Theme itself lists, so a pair added there is
        // tested without a change here.
        for (const auto scheme : {Theme::Scheme::Light, Theme::Scheme::Dark})
            for (const auto &[text, background] : Theme::textPairs())
                QTest::addRow("%s %s on %s", scheme == Theme::Scheme::Dark ? "dark" : "light",
                              qPrintable(Theme::tokenName(text)), qPrintable(Theme::tokenName(background)))
                    << scheme << text << background;
    }
    void everyTextPairIsReadable()
    {
        QFETCH(Theme::Scheme, scheme);
        QFETCH(Theme::Role, text);
        QFETCH(Theme::Role, background);
        const double ratio = Theme::contrast(Theme::color(text, scheme), Theme::color(background, scheme));
        // 4.5:1 is the AA minimum for normal-size text. On failure the message shows the measured
        // ratio with two decimals, in the form "4.32:1".
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
    }

    void contrastMatchesKnownValues()
    {
        // Ratios are compared as rounded hundredths: black on white is 21:1, giving 2100, and grey
        // 0x77 on white is about 4.48:1, giving 448, just under the 4.5 limit.
        QCOMPARE(qRound(Theme::contrast(Qt::black, Qt::white) * 100), 2100);
        QCOMPARE(qRound(Theme::contrast(QColor(0x77, 0x77, 0x77), Qt::white) * 100), 448);
    }

    void styleSheetTokensFollowTheLook()
    {
        // An unknown token such as @nothing has to stay in the text as it is, and a colour with
        // transparency has to come out as rgba().
        const QString sheet = QStringLiteral("QLabel { color: @textMuted; background: @surface; border: 1px solid @nothing; }"
                                             " #x { color: @shadow; }");
        QCOMPARE(Theme::css(sheet), QStringLiteral("QLabel { color: #5f6570; background: #ffffff; border: 1px solid @nothing; }"
                                                   " #x { color: rgba(0, 0, 0, 40); }"));
        Theme::setScheme(Theme::Scheme::Dark);
        QVERIFY(Theme::css(sheet).startsWith(QStringLiteral("QLabel { color: #a3a8b3; background: #27272c;")));
        // Changing the scheme must also update the application palette, which widgets without a
        // style sheet draw from.
        QCOMPARE(QApplication::palette().color(QPalette::Window), Theme::color(Theme::Role::Window));
    }

    void followRunsNowOnEachChangeAndStopsWithItsContext()
    {
        int runs = 0;
        {
            // The inner block destroys the label before the last scheme change. The counter is
            // declared outside it, so it can still be read then and would show a callback that
            // outlived its context.
            QLabel label;
            Theme::follow(&label, [&] {
                ++runs;
                label.setStyleSheet(Theme::css(QStringLiteral("color: @text;")));
            });
            // follow() has already run the callback once by the time it returns, so the caller
            // needs no separate first styling.
            QCOMPARE(runs, 1);
            Theme::setScheme(Theme::Scheme::Dark);
            QCOMPARE(runs, 2);
            QCOMPARE(label.styleSheet(), QStringLiteral("color: #ececee;"));
            Theme::setScheme(Theme::Scheme::Dark); // no change: nothing runs
            QCOMPARE(runs, 2);
        }
        Theme::setScheme(Theme::Scheme::Light);
        QCOMPARE(runs, 2);
    }

    void portalValuesAreRead_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected"); // -1: unreadable
        // Wraps a value the way D-Bus delivers a variant; applied twice, it gives the nested form.
        const auto wrap = [](const QVariant &v) { return QVariant::fromValue(QDBusVariant(v)); };
        QTest::newRow("dark") << wrap(uint(1)) << int(ColorSchemePortal::Preference::Dark);
        QTest::newRow("light nested") << wrap(wrap(uint(2))) << int(ColorSchemePortal::Preference::Light);
        QTest::newRow("no preference") << wrap(uint(0)) << int(ColorSchemePortal::Preference::None);
        // A number outside the known range counts as no preference, while a value of the wrong
        // type is unreadable; the two results stay distinct.
        QTest::newRow("unknown number") << wrap(uint(7)) << int(ColorSchemePortal::Preference::None);
        QTest::newRow("text") << wrap(QStringLiteral("dark")) << -1;
        QTest::newRow("nothing") << QVariant() << -1;
    }
    void portalValuesAreRead()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        const auto p = ColorSchemePortal::fromVariant(value);
        // Turns the optional into an int so that one column can hold both a preference and the
        // unreadable case.
        QCOMPARE(p ? int(*p) : -1, expected);
    }

    // The desktop's preference over a real bus: read at start, then followed while "跟随系统" is chosen.
    void systemChoiceFollowsTheDesktop()
    {
        if (!busUp)
            QSKIP("no private D-Bus session");
        // Portal and client use separately named connections, so calls and signals really travel
        // over the bus. The portal object lives in this thread and its Read slot needs the event
        // loop to turn, which is why the checks that follow poll with QTRY_VERIFY.
        FakePortal portal(QDBusConnection::connectToBus(bus.busAddress(), QStringLiteral("portal")));
        // Set before publishing, so the first answer a client can get is already dark.
        portal.scheme = 1;
        QVERIFY(portal.publish());
        QDBusConnection client = QDBusConnection::connectToBus(bus.busAddress(), QStringLiteral("client"));
        Appearance look(client, nullptr);
        look.choose(Appearance::Choice::System);
        QTRY_VERIFY(Theme::dark());

        portal.change(2);
        QTRY_VERIFY(!Theme::dark());
        portal.change(1);
        QTRY_VERIFY(Theme::dark());

        // An explicit choice wins over what the desktop says next.
        look.choose(Appearance::Choice::Light);
        QVERIFY(!Theme::dark());
        portal.change(1);
        // That nothing happens cannot be polled for, so the test gives the signal 200 ms to arrive
        // and then looks.
        QTest::qWait(200);
        QVERIFY(!Theme::dark());
        look.choose(Appearance::Choice::System);
        // The desktop last reported 1, so dark has to hold as soon as choose() returns, without
        // waiting for another signal.
        QVERIFY(Theme::dark());
        look.choose(Appearance::Choice::Dark);
        QVERIFY(Theme::dark());
        // Removes the name from Qt's list of connections; the portal object keeps its own
        // reference until it goes out of scope.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }

    void withoutAPortalSystemIsLight()
    {
        if (!busUp)
            QSKIP("no private D-Bus session");
        // Starts from dark, so that ending up light proves choose() changed the scheme and did not
        // merely leave it alone.
        Theme::setScheme(Theme::Scheme::Dark);
        Appearance look(QDBusConnection::connectToBus(bus.busAddress(), QStringLiteral("lonely")), nullptr);
        look.choose(Appearance::Choice::System, 300);
        QVERIFY(!Theme::dark());
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
