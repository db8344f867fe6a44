/*
 * Compares three views of the bundled pictures: the list in resources.qrc, the files under
 * resources/assets, and the picture paths written in the sources under app. initTestCase runs
 * first and stores the source folder in m_source, from which the paths on disk are built. The list
 * is read from disk, while pictures are opened through the :/ prefix, so what was built into the
 * program is tested too.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

// The pictures are committed data: these checks catch a file missing from the resource list,
// a broken picture, or code naming a picture that was never bundled.
class TestResources : public QObject {
    Q_OBJECT
    QString m_source;

    // Finds file elements without attributes; one with an alias would be skipped. An unreadable
    // list comes back empty, so callers have to treat empty as a failure.
    QStringList qrcEntries() const
    {
        QFile f(m_source + QStringLiteral("/resources/resources.qrc"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(f.readAll());
        QStringList out;
        static const QRegularExpression file(QStringLiteral("<file>([^<]+)</file>"));
        for (const QRegularExpressionMatch &m : file.globalMatch(text))
            out << m.captured(1);
        return out;
    }

private slots:
    void initTestCase()
    {
        // Nothing else here calls into the library, so pull its resources in by name.
        Q_INIT_RESOURCE(resources);
        m_source = qEnvironmentVariable("TAVELLE_SOURCE_DIR");
        // A failure here makes Qt Test skip the other tests, so none of them runs with paths that
        // lack the source folder.
        QVERIFY2(!m_source.isEmpty(), "TAVELLE_SOURCE_DIR is not set");
    }

    void everyBundledPictureLoads()
    {
        const QStringList entries = qrcEntries();
        // Without this an unreadable list would pass, as the loop would have nothing to check.
        QVERIFY(!entries.isEmpty());
        for (const QString &e : entries) {
            const QString res = QStringLiteral(":/") + e;
            QVERIFY2(QFile::exists(res), qPrintable(res));
            if (e.endsWith(QLatin1String(".svg")))
                QVERIFY2(QSvgRenderer(res).isValid(), qPrintable(res));
            else
                QVERIFY2(!QImage(res).isNull(), qPrintable(res));
        }
    }

    void everyPictureFileIsListed()
    {
        const QStringList entries = qrcEntries();
        const QSet<QString> listed(entries.cbegin(), entries.cend());
        const QString root = m_source + QStringLiteral("/resources/");
        QDirIterator it(root + QStringLiteral("assets"), QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            // Leaves the form used in the list: with root /src/resources/, 15 characters long,
            // /src/resources/assets/images/a.svg becomes assets/images/a.svg.
            const QString rel = it.next().mid(root.size());
            ++files;
            QVERIFY2(listed.contains(rel), qPrintable(rel + " is not in resources.qrc"));
        }
        // Catches a missing or empty folder, for which the loop never runs.
        QVERIFY(files > 0);
    }

    void selectedNavigationIconsHaveAccentTwins_data()
    {
        QTest::addColumn<QString>("plain");
        for (const char *n : {"ic_timeline", "ic_category", "ic_statistics", "ic_cloud", "ic_trash"})
            QTest::newRow(n) << QStringLiteral("assets/images/%1.svg").arg(QLatin1String(n));
    }
    void selectedNavigationIconsHaveAccentTwins()
    {
        QFETCH(QString, plain);
        // The narrow panel derives the selected icon by swapping ".svg" for "_select.svg".
        const QString selected = QString(plain).remove(QStringLiteral(".svg")) + QStringLiteral("_select.svg");
        QFile p(QStringLiteral(":/") + plain), s(QStringLiteral(":/") + selected);
        QVERIFY2(p.open(QIODevice::ReadOnly), qPrintable(plain));
        QVERIFY2(s.open(QIODevice::ReadOnly), qPrintable(selected));
        const QByteArray sel = s.readAll();
        // The match is on exact text, so the same colour written in lower case would fail.
        QVERIFY(sel.contains("#7948EA"));
        QVERIFY(p.readAll().contains("#70787F"));
    }

    // Finds complete literals: assets/images/%1.svg is skipped because % isn't an accepted
    // character, and so is a name joined from parts. The optional :/ lies outside the capture, so
    // both spellings lead to the same resource.
    void everyPicturePathNamedInCodeIsBundled()
    {
        // String literals and style-sheet urls outside comment lines (comments show made-up names).
        static const QRegularExpression path(
            QStringLiteral("(?:\"|url\\()(?::/)?(assets/images/[A-Za-z0-9_.\\-/]+\\.(?:svg|png))[\"\\)]"));
        QDirIterator it(m_source + QStringLiteral("/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QString text;
            for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
                const QString t = line.trimmed();
                // Judged by how the line starts, so code with a comment after it is still
                // searched.
                if (!t.startsWith(QLatin1String("//")) && !t.startsWith(QLatin1Char('*')) &&
                    !t.startsWith(QLatin1String("/*")))
                    text += line + QLatin1Char('\n');
            }
            for (const QRegularExpressionMatch &m : path.globalMatch(text)) {
                const QString res = QStringLiteral(":/") + m.captured(1);
                QVERIFY2(QFile::exists(res), qPrintable(res + " named in " + f.fileName()));
            }
        }
    }
};

QTEST_MAIN(TestResources)
#include "test_resources.moc"
