// The Markdown export imported back into an empty diary: the same notes with the same fields,
// categories and pictures.
#include "app_proxy/app_path.h"
#include "dao/app_db.h"
#include "dao/category_dao.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "exchange/export/export_service.h"
#include "exchange/import/import_service.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "support/note_seed.h"
#include "utils/await.h"

#include <QDateTime>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opens an empty diary in a newly installed platform. The test calls it twice, so the import
// starts without anything the exported diary held. DevaDiru needs its home before it opens.
void openDiary()
{
    FakePlatform &platform = FakePlatform::install();
    DevaDiru::instance().setHome(platform.documentsDir());
    awaitFuture(DevaDiru::instance().open());
    awaitFuture(AppDB::instance().open());
}

// Both stores are singletons, so the first diary has to be closed before openDiary() points them
// at another home.
void closeDiary()
{
    AppDB::instance().close();
    DevaDiru::instance().close();
}

// A note as the user sees it: its fields, its category's name, and its text with every picture
// link replaced by the picture's bytes (the import gives pictures names of its own).
QString seen(const Note &note, const QHash<qint64, QString> &categories)
{
    // The first form, in angle brackets, may hold blanks; the bare one ends at a blank, a closing
    // bracket or ">". Just one of the two groups is filled: "sea photo.png" lands in group 1,
    // "sun.jpg" in group 2.
    static const QRegularExpression link(QStringLiteral("<assets:///image/([^>]+)>|assets:///image/([^)\\s>]+)"));
    QString text;
    qsizetype done = 0;
    for (auto it = link.globalMatch(note.content); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.capturedLength(1) ? m.captured(1) : m.captured(2);
        // done is the end of the last link handled. Text between links is taken over as it is, and
        // the picture's bytes go in as Base64 so that they fit in a string.
        text += note.content.mid(done, m.capturedStart() - done)
                + QString::fromLatin1(readFile(AppAssetPath::getImage() + name).toBase64());
        done = m.capturedEnd();
    }
    text += note.content.mid(done);
    // The category goes in by name, as an import may give it another id.
    return QStringList{note.title, text, QString::number(note.time), note.mood, note.moodLevel,
                       QString::number(note.weather), QString::number(note.weatherLevel), note.location,
                       categories.value(note.categoryId)}
        .join(QLatin1Char('|'));
}

// The stored notes are a day apart, so newest first is a definite order and the lists from before
// and after can be compared directly.
QStringList diary()
{
    QHash<qint64, QString> categories;
    for (const Category &c : awaitFuture(AppDB::instance().categoryDao().getByTimeDesc()))
        categories.insert(c.id, c.categoryName);
    QStringList out;
    for (const Note &n : awaitFuture(AppDB::instance().noteDao().getByTimeDesc()))
        out << seen(n, categories);
    return out;
}

} // namespace

class TestExportRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { closeDiary(); }

    void markdownComesBackTheSame()
    {
        openDiary();
        Category travel;
        travel.id = 3;
        travel.categoryName = QStringLiteral("旅行");
        Category work;
        work.id = 4;
        // The colon and the blank after it would split a plain YAML value, so the header has to
        // quote this name.
        work.categoryName = QStringLiteral("工作: 周报");
        storeCategories({travel, work});
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(AppAssetPath::getImage() + QStringLiteral("sea photo.png")));
        image.fill(Qt::yellow);
        QVERIFY(image.save(AppAssetPath::getImage() + QStringLiteral("sun.jpg")));

        const qint64 base = QDateTime(QDate(2024, 7, 1), QTime(9, 15, 30)).toMSecsSinceEpoch();
        // The 457 ms come back only if the exported date carries milliseconds.
        Note a = seedNote({.id = 1, .time = base + 457, .title = QStringLiteral("海边"),
                           .content = QStringLiteral("浪很大\n\n![](<assets:///image/sea photo.png>)\n\n- 贝壳\n- 沙子"),
                           .categoryId = 3, .mood = QStringLiteral("MOOD_SAD")});
        a.moodLevel = QStringLiteral("HIGH");
        a.weather = 4;
        a.weatherLevel = 1;
        a.location = QStringLiteral("厦门 鼓浪屿");
        // One picture is linked twice, and the body opens with a heading, which the import must
        // leave in place because the note has a title of its own.
        Note b = seedNote({.id = 2, .time = base + 86400000, .title = QStringLiteral("周报: 第 27 周?"),
                           .content = QStringLiteral("# 进度\n完成了 *导出*。\n![](assets:///image/sun.jpg) 和 ![](assets:///image/sun.jpg)"),
                           .categoryId = 4, .mood = QStringLiteral("MOOD_HAPPY")});
        b.weather = 9;
        b.weatherLevel = 2;
        Note c = seedNote({.id = 3, .time = base + 2 * 86400000, .title = QStringLiteral("无分类"),
                           .content = QStringLiteral("只是一行字"), .mood = QStringLiteral("MOOD_GLOOMY")});
        c.moodLevel = QStringLiteral("MID");
        c.weather = 5;
        storeNotes({a, b, c});
        const QStringList before = diary();

        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("export"));
        {
            ExportService exporter;
            QCOMPARE(awaitFuture(exporter.exportNotes({ExportFormat::Markdown, {}, {}, {}, folder})).notes, 3);
        }
        closeDiary();

        openDiary(); // a new, empty diary
        // Without this, notes left over from the first diary could make the last comparison pass
        // with no import at all.
        QVERIFY(diary().isEmpty());
        ImportService importer;
        const ImportResult result = awaitFuture(importer.importFrom(folder));
        QCOMPARE(result.counts.imported, 3);
        QCOMPARE(result.counts.categories, 2);
        QCOMPARE(diary(), before);
    }
};

QTEST_MAIN(TestExportRoundTrip)
#include "test_export_round_trip.moc"
