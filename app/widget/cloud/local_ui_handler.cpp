/*
 * Shows how cloud actions ended in message bars over the page and passes the restore question to
 * its dialog; reports arriving after the page is gone are dropped.
 */
#include "widget/cloud/local_ui_handler.h"

#include "gui/snake_util.h"
#include "widget/cloud/cloud_dialog_util.h"

void LocalUIHandler::onSuccess()
{
    if (m_context)
        SnakeUtil::show(m_context, QStringLiteral("操作成功"));
}

void LocalUIHandler::onFailed(const QString &text)
{
    if (m_context)
        SnakeUtil::show(m_context, text);
}

QFuture<bool> LocalUIHandler::confirmRestore() { return CloudDialogUtil::showConfirmRestoreDialog(m_context); }
