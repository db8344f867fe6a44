/*
 * Builds the welcome note in memory with a translated title and Markdown text; storing it is left
 * to the caller, HomePage::initFirstData.
 */
#include "widget/home/welcome_note.h"

#include <QCoreApplication>

Note makeWelcomeNote()
{
    Note note;
    // Written in the reader's language: it is the first note they read.
    note.title = QCoreApplication::translate("WelcomeNote", "Tavelle-功能说明");
    // The adjacent literals join into one source string, which is the translation key: changing
    // any line of it leaves existing translations unmatched until they are updated.
    note.content = QCoreApplication::translate(
        "WelcomeNote",
        "这是一个非常小巧的日记 APP ，我们希望能够帮助你们重拾记日记的习惯，记录美好的每一天。\n"
        "      **「云同步」** 我们集成了 WebDav，Onedrive云同步系统，你可以将日记同步到自己的私有云。\n"
        "      **「LaTex」** 数学公式支持，可以无缝进行数学笔记记录与编辑。\n"
        "      **「MD 工具栏」**，只需要点击「输入工具栏」的第一个按钮，我们就可以愉快地帮你输入对应的 Markdown 语法。\n"
        "      **「输入工具栏」**，它可以帮助你很简单的进行光标移动，粘贴，缩进和换行的功能。\n"
        "      **「天气与地址」**，当然不止这些，自动天气获取可以帮助你自动填写每天的天气，只要你授予我们定位权限和联网权限。\n"
        "      **「日历」**，这是我们的创新，将时间线管理直接放进「日历」，你可以通过点击日历的某一天来自动跳转到当天的日记。\n"
        "      **「教程中心」**，为了让你更好的使用，我们准备了教程中心，如果有不会的可以去那里寻找帮助，\n"
        "      最后，「回收站」，「分类」，「多主题」，「夜间模式」……\n"
        "      我们做的一切，都是为了让你们能够更加舒服地记录这个世界。");
    return note;
}
