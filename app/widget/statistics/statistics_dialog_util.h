#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QString>
#include <optional>

class QDialog;
class QWidget;

// The statistics page's dialogs.
class StatisticsDialogUtil {
    Q_DECLARE_TR_FUNCTIONS(StatisticsDialogUtil)

public:
    StatisticsDialogUtil() = delete;

    // Opens the goal dialog "今日目标" over `context` (modal, deleted when closed): one empty field
    // hinted "填入新目标", "取消" and "确定". "确定" does nothing on an empty field, refuses a text
    // that is no whole number, or one outside 1 … 2147483647 (the message names the range), with a
    // short message and stays open; otherwise it
    // closes. Completes with the number, or with none when cancelled or dismissed.
    static QFuture<std::optional<int>> buildGoalDialog(QWidget *context);

    // The open goal dialog over `context`, if any (tests).
    static QDialog *openGoalDialog(QWidget *context);

    // The goal a text stands for, or the message that refuses it.
    static std::optional<int> parseGoal(const QString &text, QString *refusal = nullptr);
};
