#include "widget/cloud/passphrase_asker.h"

#include "crypto/passphrase_prompt.h"
#include "widget/cloud/passphrase_dialog.h"

#include <QApplication>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>
#include <QWidget>

struct PassphraseAsker::Gate {
    QPointer<QWidget> window; // read on the GUI thread only
    QMutex mutex;
    QWaitCondition answered;
    bool closed = false;
};

namespace {

struct Call {
    bool done = false;
    std::optional<QString> answer;
};

// Over whatever modal dialog is open (it would block input to the window), else the window.
std::optional<QString> askOnGuiThread(const QPointer<QWidget> &window, const QString &question)
{
    if (!window)
        return std::nullopt;
    QWidget *modal = QApplication::activeModalWidget();
    return askPassphrase(modal ? modal : window.data(), question);
}

} // namespace

PassphraseAsker::PassphraseAsker(QWidget *window) : m_gate(std::make_shared<Gate>())
{
    m_gate->window = window;
    PassphrasePrompt::install([gate = m_gate](const QString &question) -> std::optional<QString> {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return std::nullopt;
        if (QThread::currentThread() == app->thread()) {
            {
                QMutexLocker lock(&gate->mutex);
                if (gate->closed)
                    return std::nullopt;
            }
            return askOnGuiThread(gate->window, question);
        }
        // Not a blocking queued call: the root, going away, waits for the worker threads, and one
        // blocked in such a call would never return. The gate lets them go instead.
        auto call = std::make_shared<Call>();
        QMutexLocker lock(&gate->mutex);
        if (gate->closed)
            return std::nullopt;
        QMetaObject::invokeMethod(app, [gate, call, question] {
            {
                QMutexLocker lock(&gate->mutex);
                if (gate->closed)
                    return;
            }
            const std::optional<QString> answer = askOnGuiThread(gate->window, question);
            QMutexLocker lock(&gate->mutex);
            call->answer = answer;
            call->done = true;
            gate->answered.wakeAll();
        }, Qt::QueuedConnection);
        while (!call->done && !gate->closed)
            gate->answered.wait(&gate->mutex);
        return call->done ? call->answer : std::nullopt;
    });
}

PassphraseAsker::~PassphraseAsker()
{
    PassphrasePrompt::install({});
    QMutexLocker lock(&m_gate->mutex);
    m_gate->closed = true;
    m_gate->answered.wakeAll();
}
