/*
 * Checks the English translation catalogue, a Qt TS file found through an environment variable.
 * The file is parsed once into a list of messages, which both tests then read. One test inspects
 * each entry by itself; the other lets lupdate merge the current source texts into a copy and
 * compares the result with the list. Problems are collected and reported together, so one run
 * shows all the entries to mend.
 */
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {
// One entry of the catalogue. readCatalogue() fills it by position, so the order of the fields
// matters.
struct Message {
    QString context;
    QString source;
    QStringList translations; // one, or the plural forms
    QString type;             // "unfinished", "vanished", "obsolete" or empty
};

// Reads the XML as a stream. error is written only on failure, so callers pass in an empty string
// and test it afterwards. Malformed XML still returns the messages read up to that point.
QList<Message> readCatalogue(const QString &path, QString *error)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message m;
    bool inTranslation = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isStartElement()) {
            if (name == QLatin1String("name")) {
                // A context's name comes before its messages, so it is kept and copied into each
                // one until the next name replaces it.
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                m = Message{context, {}, {}, {}};
            } else if (name == QLatin1String("source")) {
                m.source = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                // The element is not read with readElementText() here, because a plural
                // translation holds numerusform children and that call reports an error on child
                // elements. A flag marks the span instead.
                m.type = xml.attributes().value(QLatin1String("type")).toString();
                inTranslation = true;
            } else if (name == QLatin1String("numerusform")) {
                // An empty plural form is kept as an empty string, so that the completeness test
                // can find it.
                m.translations << xml.readElementText();
            }
        } else if (xml.isCharacters() && inTranslation && !xml.isWhitespace()) {
            // Only text directly inside the translation arrives here, since the plural forms are
            // consumed above. The whitespace test drops the indentation between those forms.
            m.translations << xml.text().toString();
        } else if (xml.isEndElement() && name == QLatin1String("translation")) {
            inTranslation = false;
            // The entry is stored when its translation ends, so a message without a translation
            // element is not listed.
            messages << m;
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// Returns a set, so a translation may reorder or repeat placeholders: "%2 of %1" and "%1: %2" both
// give %1 and %2.
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression arg(QStringLiteral("%(\\d+|n)"));
    QSet<QString> found;
    for (auto it = arg.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    return found;
}

QString sourceDir() { return qEnvironmentVariable("TAVELLE_SOURCE_DIR"); }
} // namespace

// The English catalogue: complete, each translation carrying its source's placeholders and no
// Chinese, and in step with the texts in the sources.
class TestCatalogue : public QObject {
    Q_OBJECT
    QList<Message> messages;

private slots:
    void initTestCase()
    {
        QString error;
        messages = readCatalogue(sourceDir() + QStringLiteral("/translations/tavelle_en.ts"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!messages.isEmpty());
    }

    void everyMessageIsTranslated()
    {
        // The ranges include CJK punctuation and full-width forms besides the ideographs, so a
        // leftover full-width comma is found too.
        static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
        QStringList wrong;
        for (const Message &m : std::as_const(messages)) {
            const QString where = m.context + QStringLiteral(": ") + m.source;
            // Any type mark counts as untranslated. An empty plural form does too, even if the
            // other forms are filled in.
            if (!m.type.isEmpty() || m.translations.isEmpty() || m.translations.contains(QString())) {
                wrong << QStringLiteral("not translated: ") + where;
                continue;
            }
            for (const QString &t : m.translations) {
                if (cjk.match(t).hasMatch())
                    wrong << QStringLiteral("Chinese left: ") + where;
                // Both sets are built anew for each form, because the singular case below removes
                // %n from them. For "%n of %1" the first form may be "one of %1", but the later
                // ones need both placeholders.
                QSet<QString> expected = placeholders(m.source);
                QSet<QString> got = placeholders(t);
                // A singular form may say "one" instead of %n.
                if (m.translations.size() > 1 && t == m.translations.first())
                    expected.remove(QStringLiteral("%n")), got.remove(QStringLiteral("%n"));
                if (expected != got)
                    wrong << QStringLiteral("placeholders differ: ") + where + QStringLiteral(" → ") + t;
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Every text the sources mark is in the catalogue: lupdate over the libraries' sources finds
    // nothing new.
    void catalogueFollowsTheSources()
    {
        const QString project = qEnvironmentVariable("TAVELLE_BINARY_DIR") + QStringLiteral("/app/.lupdate/App_project.json");
        if (!QFile::exists(project))
            QSKIP("no lupdate project in this build");
        QString lupdate;
        for (const auto where : {QLibraryInfo::BinariesPath, QLibraryInfo::LibraryExecutablesPath})
            if (QFile::exists(QLibraryInfo::path(where) + QStringLiteral("/lupdate")))
                lupdate = QLibraryInfo::path(where) + QStringLiteral("/lupdate");
        QVERIFY2(!lupdate.isEmpty(), "lupdate is not installed");
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("fresh.ts"));
        // lupdate rewrites the file it is given, so it works on a copy. Starting from the existing
        // catalogue keeps the finished translations, which leaves new texts marked as unfinished.
        QVERIFY(QFile::copy(sourceDir() + QStringLiteral("/translations/tavelle_en.ts"), fresh));
        // The copy takes over the permissions of the original, which may be read-only in the
        // source tree; lupdate has to write to it.
        QFile(fresh).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QProcess run;
        // Dropping obsolete entries makes texts that have left the sources disappear from the
        // copy. The count at the end depends on that.
        run.start(lupdate, {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                            QStringLiteral("none"), QStringLiteral("-project"), project, QStringLiteral("-ts"), fresh});
        // Waits up to five minutes. The result is also false if the program could not be started.
        QVERIFY(run.waitForFinished(300000));
        QCOMPARE(run.exitCode(), 0);
        QString error;
        const QList<Message> updated = readCatalogue(fresh, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList fresher;
        for (const Message &m : updated)
            if (m.type == QLatin1String("unfinished"))
                fresher << m.context + QStringLiteral(": ") + m.source;
        QVERIFY2(fresher.isEmpty(), qPrintable(QStringLiteral("not in the catalogue (run the update_translations target):\n") +
                                               fresher.join(QLatin1Char('\n'))));
        // No new texts were found above, so a smaller count means lupdate dropped entries: 500
        // messages with two stale ones would come back as 498.
        QCOMPARE(updated.size(), messages.size()); // nothing the sources no longer have
    }
};

QTEST_MAIN(TestCatalogue)
#include "test_catalogue.moc"
