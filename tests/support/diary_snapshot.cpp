#include "support/diary_snapshot.h"

#include "dao/app_db.h"
#include "dao/database/db_worker.h"
#include "support/fixture_files.h"

#include <QDir>
#include <QDirIterator>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
QString dumpTable(QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table));
    QString out = table + QLatin1Char('\n');
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
    }
    return out;
}
} // namespace

QMap<QString, QByteArray> treeContents(const QString &dir)
{
    QMap<QString, QByteArray> out;
    const QDir root(dir);
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = root.relativeFilePath(it.filePath());
        if (it.fileInfo().isDir())
            out.insert(relative + QLatin1Char('/'), {});
        else
            out.insert(relative, readFile(it.filePath()));
    }
    return out;
}

DiarySnapshot DiarySnapshot::take(const QString &assetsDir)
{
    DiarySnapshot s;
    s.rows = AppDB::instance()
                 .worker()
                 .run([](QSqlDatabase &db) { return dumpTable(db, "note") + dumpTable(db, "category"); })
                 .result();
    s.assetsExist = QFileInfo(assetsDir).isDir();
    s.files = treeContents(assetsDir);
    return s;
}
