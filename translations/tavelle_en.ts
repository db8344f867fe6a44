<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AppMain</name>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>移到一旁并新建日记</source>
        <translation>Move it aside and start a new diary</translation>
    </message>
    <message>
        <source>无法把 %1 移到 %2</source>
        <translation>Could not move %1 to %2</translation>
    </message>
    <message>
        <source>日记数据库 %1 已损坏，无法打开：
%2

Tavelle 没有改动它。可以把它移到一旁（保留原文件）并新建一本空的日记，或者退出。</source>
        <translation>The diary database %1 is damaged and cannot be opened:
%2

Tavelle has not changed it. You can move it aside (the file is kept) and start a new, empty diary, or quit.</translation>
    </message>
    <message>
        <source>损坏的日记数据库已移到 %1，并新建了一本空的日记</source>
        <translation>The damaged diary database was moved to %1 and a new, empty diary was started</translation>
    </message>
    <message>
        <source>图片文件夹 %1 无法读取，日记中的图片暂时不会显示；Tavelle 没有改动它</source>
        <translation>The picture folder %1 cannot be read, so pictures in notes are not shown for now; Tavelle has not changed it</translation>
    </message>
    <message>
        <source>准备数据目录</source>
        <translation>preparing the data folder</translation>
    </message>
    <message>
        <source>打开日记数据库</source>
        <translation>opening the diary database</translation>
    </message>
    <message>
        <source>完成中断的恢复</source>
        <translation>finishing an interrupted restore</translation>
    </message>
    <message>
        <source>上次被打断的恢复还没有完成，需要独自打开日记才能完成；请先关闭正在使用它的命令行 tavelle</source>
        <translation>The last restore was interrupted and can only be finished with the diary opened alone; close the command-line tavelle that is using it first</translation>
    </message>
    <message>
        <source>打开设置存储</source>
        <translation>opening the settings store</translation>
    </message>
    <message>
        <source>显示界面</source>
        <translation>showing the window</translation>
    </message>
    <message>
        <source>Tavelle 无法启动（%1）：
%2</source>
        <translation>Tavelle cannot start (%1):
%2</translation>
    </message>
    <message>
        <source>启动时发现并处理了以下问题：

• </source>
        <translation>These problems were found and handled at start:

• </translation>
    </message>
    <message>
        <source>Tavelle 无法启动：
%1</source>
        <translation>Tavelle cannot start:
%1</translation>
    </message>
</context>
<context>
    <name>MyApp</name>
    <message>
        <source>测试版</source>
        <translation>Beta</translation>
    </message>
</context>
<context>
    <name>SettingWidget</name>
    <message>
        <source>保存设置失败: %1</source>
        <translation>Could not save the setting: %1</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About us</translation>
    </message>
    <message>
        <source>窄侧边栏</source>
        <translation>Narrow sidebar</translation>
    </message>
    <message>
        <source>宽侧边栏</source>
        <translation>Wide sidebar</translation>
    </message>
    <message>
        <source>软件界面</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>重新启动 Tavelle 后生效</source>
        <translation>Takes effect after restarting Tavelle</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>浅色</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>退出登录失败: %1</source>
        <translation>Could not sign out: %1</translation>
    </message>
    <message>
        <source>账号管理</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>发送匿名启动统计</source>
        <translation>Send anonymous launch statistics</translation>
    </message>
    <message>
        <source>隐私</source>
        <translation>Privacy</translation>
    </message>
</context>
</TS>