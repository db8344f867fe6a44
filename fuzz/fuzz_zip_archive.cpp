// A backup archive: the entry checks and the whole unzip, which must refuse or stay inside its folder.
#include "app_proxy/app_archive.h"
#include "utils/app_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {
// An entry name made safe must be relative and never climb.
void checkName(const QByteArray &raw)
{
    QString name;
    try {
        name = AppArchive::checkedEntryName(QString::fromUtf8(raw));
    } catch (const AppError &) {
        return;
    }
    if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkName(bytes.left(300));

    static QTemporaryDir root; // one folder for the whole run; emptied after each input
    const QString zipPath = root.filePath(QStringLiteral("in.zip"));
    const QString outPath = root.filePath(QStringLiteral("box/out"));
    {
        QFile file(zipPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    try {
        AppArchive::unzip(zipPath, outPath);
    } catch (const AppError &) {
    }
    // Whatever was written stays under the target folder.
    QDirIterator it(root.filePath(QStringLiteral("box")), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (it.fileName() != QLatin1String("out"))
            std::abort();
    }
    QDir(root.filePath(QStringLiteral("box"))).removeRecursively();
    return 0;
}
