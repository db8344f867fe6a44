#include "exchange/import/picture_stage.h"

#include "app_proxy/app_path.h"
#include "exchange/import/entry_text.h"
#include "utils/app_error.h"
#include "exchange/exchange_log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString kPrefix = QStringLiteral("assets:///image/");
} // namespace

QString PictureStage::stage(const QString &file)
{
    // A source file linked by several entries is hashed and copied once; later calls get the
    // remembered name.
    if (const auto it = m_byFile.constFind(file); it != m_byFile.cend())
        return *it;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(tr("无法读取图片 %1: %2").arg(QFileInfo(file).fileName(), in.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&in))
        throw AppError(tr("无法读取图片 %1: %2").arg(QFileInfo(file).fileName(), in.errorString()));
    // Only a plain ending of letters and digits is kept in the name.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,8}$"));
    // "IMG.JPEG" gives "jpeg"; a missing ending, or one with other characters or over 8 long,
    // becomes "jpg".
    QString ext = QFileInfo(file).suffix().toLower();
    if (!plain.match(ext).hasMatch())
        ext = QStringLiteral("jpg");
    // 32 hex digits are the first 16 of the digest's 32 bytes.
    const QString name = QStringLiteral("import-%1.%2").arg(QString::fromLatin1(hash.result().toHex().left(32)), ext);
    const QString target = m_folder + u'/' + name;
    // The name stands for the content, so a file already staged under it need not be copied again.
    // QFile::copy() would also refuse to overwrite it.
    if (!QFileInfo::exists(target)) {
        QDir().mkpath(m_folder);
        if (!QFile::copy(file, target))
            throw AppError(tr("无法复制图片 %1").arg(QFileInfo(file).fileName()));
    }
    m_byFile.insert(file, name);
    return name;
}

void PictureStage::take(QList<ImportEntry> &entries, const std::function<void()> &checkCancel,
                        const std::function<void(qint64, qint64)> &progress)
{
    qint64 total = 0;
    for (const ImportEntry &e : entries)
        total += e.pictures.size();
    qint64 done = 0;
    for (ImportEntry &e : entries) {
        if (e.pictures.isEmpty())
            continue;
        // Maps each link as the body writes it to its new form, so p.link must keep the old text
        // until the map is full.
        QHash<QString, QString> targets;
        for (ImportPicture &p : e.pictures) {
            checkCancel();
            targets.insert(p.link, kPrefix + stage(p.file));
            progress(++done, total);
        }
        e.body = EntryText::rewritePictureLinks(e.body, targets);
        for (ImportPicture &p : e.pictures)
            p.link = targets.value(p.link);
    }
}

QStringList PictureStage::namesOf(const ImportEntry &entry) const
{
    QStringList names;
    for (const ImportPicture &p : entry.pictures)
        if (p.link.startsWith(kPrefix))
            names << p.link.mid(kPrefix.size());
    return names;
}

QStringList PictureStage::moveIn(const QSet<QString> &names, const QString &assetsFolder) const
{
    QStringList failed;
    for (const QString &name : names) {
        const QString from = m_folder + u'/' + name;
        // The name is appended directly, so `assetsFolder` has to end with a separator.
        const QString to = assetsFolder + name;
        if (QFileInfo::exists(to))
            continue;
        // The copy is a second try when the rename fails, and it leaves the staged file where it
        // was. A name is reported only when both fail.
        if (!QFile::rename(from, to) && !QFile::copy(from, to)) {
            qCWarning(lcExchange).noquote() << QStringLiteral("picture %1 not placed in the picture folder").arg(name);
            failed << name;
        }
    }
    return failed;
}
