#pragma once

#include "cloud/interceptor/base_interceptor.h"

#include <QCoreApplication>

class QString;

// Replaces the diary with an unpacked archive (or, for a data.json chosen on its own, only the
// notes and categories). All or nothing: every record is built and the pictures staged before the
// one transaction that replaces both tables; the pictures are swapped in right after its commit,
// and a failed swap puts the old pictures and rows back.
class RestoreInterceptor : public BaseInterceptor {
    Q_DECLARE_TR_FUNCTIONS(RestoreInterceptor)

public:
    enum class Source { Archive, JsonFile };
    explicit RestoreInterceptor(Source source = Source::Archive) : m_source(source) {}

    QString name() const override { return QStringLiteral("RestoreInterceptor"); }
    QString label() const override { return tr("正在恢复"); }
    QFuture<InterceptorResp> process(const AssetItem &item, std::shared_ptr<ChainControl> control) override;

    // The unpacked archive's data file and picture folder.
    static QString jsonPathIn(const QString &unzipPath);
    static QString filesPathIn(const QString &unzipPath);

private:
    Source m_source;
};
