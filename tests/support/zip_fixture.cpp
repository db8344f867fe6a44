/*
 * Writes zip archives from a list of entries through libzip, and runs Python snippets as a child
 * process. In the writer a failed check returns from the helper alone: the calling test is marked
 * failed but carries on.
 */
#include "support/zip_fixture.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>
#include <zip.h>

void writeZipFixture(const QString &path, const QList<ZipFixtureEntry> &entries)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY2(za, "cannot create the fixture archive");
    // The buffers must live until zip_close reads them.
    QList<QByteArray> keep;
    for (const ZipFixtureEntry &e : entries) {
        keep.append(e.bytes);
        const QByteArray name = e.name.toUtf8();
        zip_int64_t index;
        if (e.name.endsWith(QLatin1Char('/')) && e.bytes.isEmpty()) {
            index = zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The last argument 0 leaves the bytes with the caller, so libzip neither copies nor
            // frees them; this is why keep holds them.
            zip_source_t *src = zip_source_buffer(za, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
            index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8);
        }
        QVERIFY2(index >= 0, zip_strerror(za));
        if (e.store)
            zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
        // Unix keeps the file mode in the upper 16 bits of the external attributes, hence the
        // shift.
        if (e.symlink)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    QVERIFY2(zip_close(za) == 0, zip_strerror(za));
}

int runPython(const QString &script, const QStringList &arguments, QByteArray *errors)
{
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    // On a timeout of 60 seconds or a crash, errors is left untouched.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    if (errors)
        *errors = p.readAllStandardError();
    return p.exitCode();
}
