#include "cli_platform.h"

#include "platform/credential_store.h"
#include "utils/app_error.h"

namespace {

// Stands in until useCredentials replaces it. Reads finish at once with an empty string; writes
// and removals return a failed future instead of throwing, so the error appears where the future
// is awaited.
class NoCredentialStore : public CredentialStore {
public:
    QFuture<QString> read(const QString &, const QString &) override { return QtFuture::makeReadyFuture(QString()); }
    QFuture<void> write(const QString &, const QString &, const QString &) override { return refuse(); }
    QFuture<void> remove(const QString &, const QString &) override { return refuse(); }

private:
    static QFuture<void> refuse()
    {
        return QtFuture::makeExceptionalFuture<void>(
            AppError(QStringLiteral("the command line keeps no passwords; use the Tavelle app")));
    }
};

} // namespace

// The store is set from the start because credentials() dereferences it unchecked.
CliPlatform::CliPlatform(QString home)
    : HeadlessPlatform(std::move(home)), m_noSecrets(std::make_unique<NoCredentialStore>())
{
}

CliPlatform::~CliPlatform() = default;
