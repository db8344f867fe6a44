<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutWidget</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>核心团队</source>
        <translation>Core team</translation>
    </message>
    <message>
        <source>我们的团队，来自中国各地</source>
        <translation>Our team comes from all over China</translation>
    </message>
    <message>
        <source>开发</source>
        <translation>Development</translation>
    </message>
    <message>
        <source>精神股东</source>
        <translation>Supporters</translation>
    </message>
    <message>
        <source>谢谢你们的一路陪伴，记录我们的美好时光</source>
        <translation>Thank you for staying with us all the way and recording our good times</translation>
    </message>
</context>
<context>
    <name>AddressDialog</name>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>修改地址</source>
        <translation>Change location</translation>
    </message>
    <message>
        <source>请输入地址</source>
        <translation>Enter a location</translation>
    </message>
</context>
<context>
    <name>AppArchive</name>
    <message>
        <source>要打包的文件夹不存在: %1</source>
        <translation>The folder to pack does not exist: %1</translation>
    </message>
    <message>
        <source>无法创建压缩包 %1: %2</source>
        <translation>Cannot create the archive %1: %2</translation>
    </message>
    <message>
        <source>无法写入压缩包 %1: %2</source>
        <translation>Cannot write the archive %1: %2</translation>
    </message>
    <message>
        <source>压缩包中有没有名字的条目</source>
        <translation>The archive contains an entry without a name</translation>
    </message>
    <message>
        <source>压缩包中有绝对路径的条目: %1</source>
        <translation>The archive contains an entry with an absolute path: %1</translation>
    </message>
    <message>
        <source>压缩包中的条目越出解压目录: %1</source>
        <translation>An entry in the archive points outside the extraction folder: %1</translation>
    </message>
    <message>
        <source>压缩包中有非法名字的条目: %1</source>
        <translation>The archive contains an entry with an invalid name: %1</translation>
    </message>
    <message>
        <source>压缩包中的条目太多(%1 个, 最多 %2 个), 不是本应用的备份</source>
        <translation>The archive has too many entries (%1, at most %2). It is not a backup of this app</translation>
    </message>
    <message>
        <source>无法读取压缩包 %1: %2</source>
        <translation>Cannot read the archive %1: %2</translation>
    </message>
    <message>
        <source>压缩包中有符号链接: %1</source>
        <translation>The archive contains a symbolic link: %1</translation>
    </message>
    <message>
        <source>压缩包中有加密的条目: %1</source>
        <translation>The archive contains an encrypted entry: %1</translation>
    </message>
    <message>
        <source>压缩包中的条目压缩比异常(可能是压缩炸弹): %1</source>
        <translation>An entry in the archive has an abnormal compression ratio (possibly a zip bomb): %1</translation>
    </message>
    <message>
        <source>压缩包解压后太大(超过 %1 MB), 已拒绝</source>
        <translation>The archive is too large when extracted (over %1 MB). Refused</translation>
    </message>
    <message>
        <source>压缩包整体压缩比异常(可能是压缩炸弹): 解压后 %1 MB</source>
        <translation>The archive has an abnormal compression ratio (possibly a zip bomb): %1 MB when extracted</translation>
    </message>
    <message>
        <source>无法读取条目 %1: %2</source>
        <translation>Cannot read the entry %1: %2</translation>
    </message>
    <message>
        <source>无法写入 %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>条目 %1 已损坏: %2</source>
        <translation>The entry %1 is damaged: %2</translation>
    </message>
    <message>
        <source>条目 %1 比声明的更大</source>
        <translation>The entry %1 is larger than it claims</translation>
    </message>
    <message>
        <source>不是有效的 zip 压缩包: %1 (空文件)</source>
        <translation>Not a valid zip archive: %1 (empty file)</translation>
    </message>
    <message>
        <source>不是有效的 zip 压缩包: %1 (%2)</source>
        <translation>Not a valid zip archive: %1 (%2)</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>磁盘空间不足: 解压需要 %1 字节, 只剩 %2 字节</source>
        <translation>Not enough disk space: extracting needs %1 bytes, only %2 bytes are free</translation>
    </message>
</context>
<context>
    <name>AppConfig</name>
    <message>
        <source>未配置在线服务，此功能不可用</source>
        <translation>No online service is set up. This feature is unavailable</translation>
    </message>
    <message>
        <source>配置文件 %1 不是有效的 JSON 对象: %2</source>
        <translation>The settings file %1 is not a valid JSON object: %2</translation>
    </message>
    <message>
        <source>无法读取配置文件 %1</source>
        <translation>Cannot read the settings file %1</translation>
    </message>
    <message>
        <source>服务地址无效: %1</source>
        <translation>The service address is not valid: %1</translation>
    </message>
</context>
<context>
    <name>AppError</name>
    <message>
        <source>磁盘已满</source>
        <translation>The disk is full</translation>
    </message>
    <message>
        <source>数据目录只读</source>
        <translation>The data folder is read-only</translation>
    </message>
    <message>
        <source>数据库被其他程序锁定</source>
        <translation>The database is locked by another program</translation>
    </message>
    <message>
        <source>数据文件已损坏</source>
        <translation>A data file is damaged</translation>
    </message>
    <message>
        <source>日记正被另一个 Tavelle 使用</source>
        <translation>The diary is in use by another Tavelle</translation>
    </message>
    <message>
        <source>磁盘读写错误</source>
        <translation>A disk read or write failed</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
</context>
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
    <name>AppNetwork</name>
    <message>
        <source>请求超时</source>
        <translation>The request timed out</translation>
    </message>
    <message>
        <source>网络请求失败: %1</source>
        <translation>The network request failed: %1</translation>
    </message>
    <message>
        <source>服务返回 %1 %2</source>
        <translation>The service answered %1 %2</translation>
    </message>
    <message>
        <source>服务的回答不是有效的 JSON</source>
        <translation>The service's answer is not valid JSON</translation>
    </message>
    <message>
        <source>服务的回答缺少整数 "status"</source>
        <translation>The service's answer lacks the integer "status"</translation>
    </message>
</context>
<context>
    <name>AssetSwap</name>
    <message>
        <source>无法删除 %1</source>
        <translation>Cannot delete %1</translation>
    </message>
    <message>
        <source>无法放回上次恢复留下的图片文件夹 %1</source>
        <translation>Cannot put back the picture folder %1 left by the last restore</translation>
    </message>
    <message>
        <source>无法移开原来的图片文件夹 %1</source>
        <translation>Cannot move the original picture folder %1 aside</translation>
    </message>
    <message>
        <source>无法放入恢复的图片文件夹 %1</source>
        <translation>Cannot put the restored picture folder %1 in place</translation>
    </message>
    <message>
        <source>无法放回图片文件夹 %1</source>
        <translation>Cannot put back the picture folder %1</translation>
    </message>
    <message>
        <source>无法放回原来的图片文件夹 %1</source>
        <translation>Cannot put back the original picture folder %1</translation>
    </message>
</context>
<context>
    <name>BackupFolders</name>
    <message>
        <source>备份文件 (*.zip *.json)</source>
        <translation>Backup files (*.zip *.json)</translation>
    </message>
</context>
<context>
    <name>BackupInterceptor</name>
    <message>
        <source>无法写入 %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>正在导出日记</source>
        <translation>Exporting notes</translation>
    </message>
</context>
<context>
    <name>BackupService</name>
    <message>
        <source>没有这个文件夹: %1</source>
        <translation>No such folder: %1</translation>
    </message>
    <message>
        <source>没有登录 WebDAV</source>
        <translation>Not signed in to WebDAV</translation>
    </message>
    <message>
        <source>不支持的导入格式,目前仅支持json和zip</source>
        <translation>Unsupported import format. Only json and zip are supported</translation>
    </message>
    <message>
        <source>没有这个文件: %1</source>
        <translation>No such file: %1</translation>
    </message>
</context>
<context>
    <name>BaseCloudManager</name>
    <message>
        <source>正在准备</source>
        <translation>Preparing</translation>
    </message>
    <message>
        <source>无法清空 %1</source>
        <translation>Cannot empty %1</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>另一个备份或恢复正在进行</source>
        <translation>Another backup or restore is running</translation>
    </message>
    <message>
        <source>步骤未完成</source>
        <translation>A step did not finish</translation>
    </message>
</context>
<context>
    <name>BoxRepair</name>
    <message numerus="yes">
        <source>设置文件 %1 有 %2 字节损坏，已保留原文件副本 %3</source>
        <translation>
            <numerusform>The settings file %1 had %2 damaged byte. A copy of the original is kept at %3</numerusform>
            <numerusform>The settings file %1 had %2 damaged bytes. A copy of the original is kept at %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>设置文件 %1 有 %2 字节损坏，已保留原文件副本 %3；可能丢失的设置：%4</source>
        <translation>
            <numerusform>The settings file %1 had %2 damaged byte. A copy of the original is kept at %3. Settings that may be lost: %4</numerusform>
            <numerusform>The settings file %1 had %2 damaged bytes. A copy of the original is kept at %3. Settings that may be lost: %4</numerusform>
        </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>CalendarDialog</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>修改日期</source>
        <translation>Change date</translation>
    </message>
</context>
<context>
    <name>CalendarMonthModel</name>
    <message numerus="yes">
        <source>%1,%n 篇日记</source>
        <translation><numerusform>%1, %n note</numerusform><numerusform>%1, %n notes</numerusform></translation>
    </message>
</context>
<context>
    <name>CalendarPage</name>
    <message>
        <source>yyyy年M月d日 dddd</source>
        <translation>ddd, MMM d, yyyy</translation>
    </message>
    <message>
        <source>选择年月</source>
        <translation>Choose a month</translation>
    </message>
    <message>
        <source>上个月</source>
        <translation>Previous month</translation>
    </message>
    <message>
        <source>下个月</source>
        <translation>Next month</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message numerus="yes">
        <source>这个月写了 %n 篇日记</source>
        <translation><numerusform>%n note this month</numerusform><numerusform>%n notes this month</numerusform></translation>
    </message>
    <message>
        <source>这个月还没有日记</source>
        <translation>No notes this month yet</translation>
    </message>
    <message>
        <source>yyyy年M月</source>
        <translation>MMMM yyyy</translation>
    </message>
</context>
<context>
    <name>CategoryDialogUtil</name>
    <message>
        <source>输入分类名称</source>
        <translation>Category name</translation>
    </message>
    <message>
        <source>输入分类描述</source>
        <translation>Category description</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>选择图片</source>
        <translation>Choose a picture</translation>
    </message>
    <message>
        <source>链接URL</source>
        <translation>Picture URL</translation>
    </message>
    <message>
        <source>本地图片</source>
        <translation>From file</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>图片 (*.png *.jpg *.jpeg *.gif *.webp *.bmp)</source>
        <translation>Pictures (*.png *.jpg *.jpeg *.gif *.webp *.bmp)</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>New category</translation>
    </message>
    <message>
        <source>增加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit category</translation>
    </message>
</context>
<context>
    <name>CategoryMenuUtil</name>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>修改封面</source>
        <translation>Change cover</translation>
    </message>
</context>
<context>
    <name>CategoryNotesPage</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>返回分类</source>
        <translation>Back to categories</translation>
    </message>
</context>
<context>
    <name>CategoryWidget</name>
    <message>
        <source>新增分类</source>
        <translation>New category</translation>
    </message>
    <message>
        <source>所有分类 %1</source>
        <translation>All categories (%1)</translation>
    </message>
    <message>
        <source>至少保留一个分类</source>
        <translation>At least one category must remain</translation>
    </message>
    <message>
        <source>删除失败: %1</source>
        <translation>Could not delete: %1</translation>
    </message>
</context>
<context>
    <name>ChainProgressRow</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>Cancelling…</translation>
    </message>
</context>
<context>
    <name>CircleProgressWidget</name>
    <message>
        <source>完成了%1%</source>
        <translation>%1% done</translation>
    </message>
    <message>
        <source>完成了%1%+</source>
        <translation>%1%+ done</translation>
    </message>
</context>
<context>
    <name>CloudDialogUtil</name>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>恢复会覆盖当前数据，确定恢复？</source>
        <translation>Restoring replaces the current data. Restore now?</translation>
    </message>
    <message>
        <source>关闭加密</source>
        <translation>Turn off encryption</translation>
    </message>
    <message>
        <source>关闭后, 新的备份和同步数据将不再加密。确定关闭？</source>
        <translation>New backups and synced data will no longer be encrypted. Turn encryption off?</translation>
    </message>
    <message>
        <source>选择恢复文件</source>
        <translation>Choose a backup to restore</translation>
    </message>
    <message>
        <source>登录WebDav</source>
        <translation>Sign in to WebDAV</translation>
    </message>
    <message>
        <source>常用网址</source>
        <translation>Common addresses</translation>
    </message>
    <message>
        <source>网址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>url不能为空</source>
        <translation>Enter the address</translation>
    </message>
    <message>
        <source>用户名不能为空</source>
        <translation>Enter the user name</translation>
    </message>
    <message>
        <source>密码不能为空</source>
        <translation>Enter the password</translation>
    </message>
    <message>
        <source>正在登录…</source>
        <translation>Signing in…</translation>
    </message>
    <message>
        <source>登录失败: %1</source>
        <translation>Sign-in failed: %1</translation>
    </message>
</context>
<context>
    <name>CloudInfo</name>
    <message>
        <source>本地备份</source>
        <translation>Local backup</translation>
    </message>
    <message>
        <source>压缩包备份/还原</source>
        <translation>Back up to and restore from an archive</translation>
    </message>
    <message>
        <source>Webdav</source>
        <translation>WebDAV</translation>
    </message>
    <message>
        <source>Webdav网盘协议支持</source>
        <translation>WebDAV cloud drive support</translation>
    </message>
</context>
<context>
    <name>CloudLocalItemWidget</name>
    <message>
        <source>备份</source>
        <translation>Back up</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>备份成功: %1</source>
        <translation>Backed up: %1</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>无法打开文件夹</source>
        <translation>Could not open the folder</translation>
    </message>
    <message>
        <source>已取消备份</source>
        <translation>Backup cancelled</translation>
    </message>
    <message>
        <source>备份失败: %1</source>
        <translation>Backup failed: %1</translation>
    </message>
    <message>
        <source>选中的路径为空</source>
        <translation>No file was chosen</translation>
    </message>
    <message>
        <source>不支持的导入格式,目前仅支持json和zip</source>
        <translation>Unsupported file type: only JSON and ZIP files can be restored</translation>
    </message>
    <message>
        <source>取消恢复</source>
        <translation>Restore cancelled</translation>
    </message>
    <message>
        <source>操作成功</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>已取消恢复</source>
        <translation>Restore cancelled</translation>
    </message>
    <message>
        <source>恢复失败: %1</source>
        <translation>Restore failed: %1</translation>
    </message>
</context>
<context>
    <name>CloudWebdavItemWidget</name>
    <message>
        <source>备份</source>
        <translation>Back up</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>同步</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>自动同步</source>
        <translation>Sync automatically</translation>
    </message>
    <message>
        <source>同步已取消</source>
        <translation>Sync cancelled</translation>
    </message>
    <message>
        <source>已登录</source>
        <translation>Signed in</translation>
    </message>
    <message>
        <source>登录WebDav</source>
        <translation>Sign in to WebDAV</translation>
    </message>
    <message>
        <source>上次登录时间:%1</source>
        <translation>Last signed in: %1</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>上次同步 %1</source>
        <translation>Last synced %1</translation>
    </message>
    <message>
        <source>yyyy/MM/dd HH:mm</source>
        <translation>MMM d, yyyy HH:mm</translation>
    </message>
    <message>
        <source>保存设置失败: %1</source>
        <translation>Could not save the setting: %1</translation>
    </message>
    <message>
        <source>网址无效</source>
        <translation>Invalid address</translation>
    </message>
    <message>
        <source>登录信息为空，登录Webdav失败</source>
        <translation>No account details: could not sign in to WebDAV</translation>
    </message>
    <message>
        <source>登录失败: %1</source>
        <translation>Sign-in failed: %1</translation>
    </message>
    <message>
        <source>退出登录失败: %1</source>
        <translation>Could not sign out: %1</translation>
    </message>
    <message>
        <source>已退出登录</source>
        <translation>Signed out</translation>
    </message>
    <message>
        <source>登录失败</source>
        <translation>Sign-in failed</translation>
    </message>
    <message>
        <source>备份成功</source>
        <translation>Backed up</translation>
    </message>
    <message>
        <source>已取消备份</source>
        <translation>Backup cancelled</translation>
    </message>
    <message>
        <source>备份失败: %1</source>
        <translation>Backup failed: %1</translation>
    </message>
    <message>
        <source>取消恢复</source>
        <translation>Restore cancelled</translation>
    </message>
    <message>
        <source>还原成功</source>
        <translation>Restored</translation>
    </message>
    <message>
        <source>已取消恢复</source>
        <translation>Restore cancelled</translation>
    </message>
    <message>
        <source>还原失败: %1</source>
        <translation>Restore failed: %1</translation>
    </message>
    <message>
        <source>获取备份列表失败: %1</source>
        <translation>Could not list the backups: %1</translation>
    </message>
</context>
<context>
    <name>CloudWidget</name>
    <message>
        <source>云中心</source>
        <translation>Cloud</translation>
    </message>
</context>
<context>
    <name>CommonDialogUtil</name>
    <message>
        <source>登录Tavelle</source>
        <translation>Sign in to Tavelle</translation>
    </message>
    <message>
        <source>未注册用户自动注册</source>
        <translation>New users are registered automatically</translation>
    </message>
    <message>
        <source>微信登录</source>
        <translation>Sign in with WeChat</translation>
    </message>
</context>
<context>
    <name>ConfirmDialogUtil</name>
    <message>
        <source>清空</source>
        <translation>Empty Trash</translation>
    </message>
    <message>
        <source>清空的日记无法恢复,您确定要清空回收站吗？</source>
        <translation>Notes in the emptied Trash cannot be restored. Are you sure you want to empty the Trash?</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>永久删除这篇日记？</source>
        <translation>Delete this note permanently?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CopyInterceptor</name>
    <message>
        <source>无法清空 %1</source>
        <translation>Cannot empty %1</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>正在准备图片</source>
        <translation>Preparing pictures</translation>
    </message>
</context>
<context>
    <name>DayTargetCard</name>
    <message>
        <source>今日目标</source>
        <translation>Today's goal</translation>
    </message>
    <message>
        <source>当前完成</source>
        <translation>Written</translation>
    </message>
    <message>
        <source>距离目标</source>
        <translation>To go</translation>
    </message>
    <message numerus="yes">
        <source>%n字</source>
        <translation>
            <numerusform>%n word</numerusform>
            <numerusform>%n words</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DiaryEncryption</name>
    <message>
        <source>加密设置文件已损坏: %1</source>
        <translation>The encryption settings file is damaged: %1</translation>
    </message>
    <message>
        <source>无法写入 %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>无法读取 %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>无法删除 %1</source>
        <translation>Cannot delete %1</translation>
    </message>
    <message>
        <source>加密没有开启</source>
        <translation>Encryption is not turned on</translation>
    </message>
    <message>
        <source>请输入日记的加密密码</source>
        <translation>Enter the diary's encryption passphrase</translation>
    </message>
    <message>
        <source>没有打开此加密数据的密钥</source>
        <translation>No key to open this encrypted data</translation>
    </message>
    <message>
        <source>需要加密密码</source>
        <translation>The encryption passphrase is needed</translation>
    </message>
</context>
<context>
    <name>EditorTopBarRight</name>
    <message>
        <source>修改时间</source>
        <translation>Change time</translation>
    </message>
</context>
<context>
    <name>EncryptUtil</name>
    <message>
        <source>不是有效的 Base64</source>
        <translation>Not valid Base64</translation>
    </message>
    <message>
        <source>不是有效的 UTF-8</source>
        <translation>Not valid UTF-8</translation>
    </message>
    <message>
        <source>密钥为空</source>
        <translation>The key is empty</translation>
    </message>
</context>
<context>
    <name>EncryptionCard</name>
    <message>
        <source>正在计算密钥…</source>
        <translation>Deriving the key…</translation>
    </message>
    <message>
        <source>端到端加密</source>
        <translation>End-to-end encryption</translation>
    </message>
    <message>
        <source>用密码加密备份和同步</source>
        <translation>Encrypt backups and sync</translation>
    </message>
    <message>
        <source>开启加密</source>
        <translation>Turn on encryption</translation>
    </message>
    <message>
        <source>修改密码</source>
        <translation>Change passphrase</translation>
    </message>
    <message>
        <source>关闭加密</source>
        <translation>Turn off encryption</translation>
    </message>
    <message>
        <source>已开启: 备份和同步数据在离开本机前加密</source>
        <translation>On: backups and synced data are encrypted before they leave this computer</translation>
    </message>
    <message>
        <source>未开启: 备份和同步以明文保存在服务器上</source>
        <translation>Off: backups and synced data are stored unencrypted on the server</translation>
    </message>
    <message>
        <source>无法读取加密设置: %1</source>
        <translation>Could not read the encryption settings: %1</translation>
    </message>
    <message>
        <source>加密已开启</source>
        <translation>Encryption turned on</translation>
    </message>
    <message>
        <source>开启加密失败: %1</source>
        <translation>Could not turn on encryption: %1</translation>
    </message>
    <message>
        <source>密码已修改</source>
        <translation>Passphrase changed</translation>
    </message>
    <message>
        <source>修改密码失败: %1</source>
        <translation>Could not change the passphrase: %1</translation>
    </message>
    <message>
        <source>正在关闭加密…</source>
        <translation>Turning off encryption…</translation>
    </message>
    <message>
        <source>加密已关闭</source>
        <translation>Encryption turned off</translation>
    </message>
    <message>
        <source>关闭加密失败: %1</source>
        <translation>Could not turn off encryption: %1</translation>
    </message>
</context>
<context>
    <name>EncryptionService</name>
    <message numerus="yes">
        <source>密码至少需要 %n 个字符</source>
        <translation>
            <numerusform>The passphrase needs at least %n character</numerusform>
            <numerusform>The passphrase needs at least %n characters</numerusform>
        </translation>
    </message>
    <message>
        <source>密码的开头和结尾不能是空格</source>
        <translation>The passphrase cannot start or end with a space</translation>
    </message>
    <message>
        <source>弱</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>强</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>加密设置正在更改</source>
        <translation>The encryption settings are being changed</translation>
    </message>
    <message>
        <source>加密已经开启</source>
        <translation>Encryption is already on</translation>
    </message>
    <message>
        <source>加密没有开启</source>
        <translation>Encryption is not turned on</translation>
    </message>
</context>
<context>
    <name>ExchangeCard</name>
    <message>
        <source>导入与导出</source>
        <translation>Import and export</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>从文件导入 (Day One、SwashbucklerDiary、jrnl、Markdown)…</source>
        <translation>From a file (Day One, SwashbucklerDiary, jrnl, Markdown)…</translation>
    </message>
    <message>
        <source>从文件夹导入 (RedNotebook、Markdown 文件夹)…</source>
        <translation>From a folder (RedNotebook, a Markdown folder)…</translation>
    </message>
    <message>
        <source>选择要导入的文件</source>
        <translation>Choose the file to import</translation>
    </message>
    <message>
        <source>日记导出 (*.zip *.json *.md *.markdown);;所有文件 (*)</source>
        <translation>Diary exports (*.zip *.json *.md *.markdown);;All files (*)</translation>
    </message>
    <message>
        <source>选择要导入的文件夹</source>
        <translation>Choose the folder to import</translation>
    </message>
    <message numerus="yes">
        <source>没有新的日记: %n 篇已导入过</source>
        <translation><numerusform>Nothing new: %n entry was imported before</numerusform><numerusform>Nothing new: %n entries were imported before</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>已导入 %n 篇日记</source>
        <translation><numerusform>Imported %n entry</numerusform><numerusform>Imported %n entries</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>, 跳过 %n 篇已有的</source>
        <translation><numerusform>, skipped %n already there</numerusform><numerusform>, skipped %n already there</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>, 新建 %n 个分类</source>
        <translation><numerusform>, created %n category</numerusform><numerusform>, created %n categories</numerusform></translation>
    </message>
    <message>
        <source>已取消导入</source>
        <translation>Import cancelled</translation>
    </message>
    <message>
        <source>导入失败: %1</source>
        <translation>Import failed: %1</translation>
    </message>
    <message>
        <source>带入其他日记应用的日记, 导出为开放格式</source>
        <translation>Bring in entries from other diary apps, export to open formats</translation>
    </message>
</context>
<context>
    <name>ExportDialog</name>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Markdown 文件夹 (每篇一个 .md 文件)</source>
        <translation>Markdown folder (one .md file per note)</translation>
    </message>
    <message>
        <source>网页 (一个 .html 文件)</source>
        <translation>Web page (one .html file)</translation>
    </message>
    <message>
        <source>PDF 文档</source>
        <translation>PDF document</translation>
    </message>
    <message>
        <source>JSON (jrnl 格式)</source>
        <translation>JSON (jrnl format)</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>全部分类</source>
        <translation>All categories</translation>
    </message>
    <message>
        <source>分类</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>只导出这段时间</source>
        <translation>Only this period</translation>
    </message>
    <message>
        <source>从</source>
        <translation>From</translation>
    </message>
    <message>
        <source>到</source>
        <translation>To</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ExportFields</name>
    <message>
        <source>开心</source>
        <translation>happy</translation>
    </message>
    <message>
        <source>生气</source>
        <translation>angry</translation>
    </message>
    <message>
        <source>郁闷</source>
        <translation>gloomy</translation>
    </message>
    <message>
        <source>难过</source>
        <translation>sad</translation>
    </message>
    <message>
        <source>晴</source>
        <translation>sunny</translation>
    </message>
    <message>
        <source>雨</source>
        <translation>rain</translation>
    </message>
    <message>
        <source>雪</source>
        <translation>snow</translation>
    </message>
    <message>
        <source>风</source>
        <translation>wind</translation>
    </message>
    <message>
        <source>雷电</source>
        <translation>thunderstorm</translation>
    </message>
    <message>
        <source>yyyy年M月d日 HH:mm</source>
        <translation>MMMM d, yyyy HH:mm</translation>
    </message>
</context>
<context>
    <name>ExportPanel</name>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>导出到文件夹</source>
        <translation>Export to folder</translation>
    </message>
    <message>
        <source>导出失败: %1</source>
        <translation>Export failed: %1</translation>
    </message>
    <message numerus="yes">
        <source>已导出 %n 篇日记: %1</source>
        <translation><numerusform>Exported %n note: %1</numerusform><numerusform>Exported %n notes: %1</numerusform></translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>无法打开文件夹</source>
        <translation>Cannot open the folder</translation>
    </message>
    <message>
        <source>已取消导出</source>
        <translation>Export cancelled</translation>
    </message>
</context>
<context>
    <name>ExportService</name>
    <message>
        <source>没有指定导出位置</source>
        <translation>No place to export to was given</translation>
    </message>
    <message>
        <source>文件夹 %1 不存在</source>
        <translation>The folder %1 does not exist</translation>
    </message>
    <message>
        <source>%1 已存在且不是文件夹</source>
        <translation>%1 exists and is not a folder</translation>
    </message>
    <message>
        <source>文件夹 %1 不是空的</source>
        <translation>The folder %1 is not empty</translation>
    </message>
    <message>
        <source>%1 是一个文件夹</source>
        <translation>%1 is a folder</translation>
    </message>
    <message>
        <source>开始日期晚于结束日期</source>
        <translation>The start date is after the end date</translation>
    </message>
    <message>
        <source>没有编号为 %1 的分类</source>
        <translation>There is no category with the number %1</translation>
    </message>
    <message>
        <source>无法移动到 %1: %2</source>
        <translation>Cannot move into %1: %2</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>已有一个导出在进行</source>
        <translation>An export is already running</translation>
    </message>
    <message>
        <source>无法导出为 %1: 这个程序不带它的写出部分</source>
        <translation>Cannot export as %1: this program does not include its writer</translation>
    </message>
</context>
<context>
    <name>FeedbackWidget</name>
    <message>
        <source>反馈与帮助</source>
        <translation>Feedback and help</translation>
    </message>
    <message>
        <source>联系我们</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>发送反馈</source>
        <translation>Send feedback</translation>
    </message>
    <message>
        <source>联系方式</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>QQ/微信/邮箱</source>
        <translation>QQ, WeChat or email</translation>
    </message>
    <message>
        <source>反馈主题</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>markdown/云同步/功能</source>
        <translation>Markdown, cloud sync, features…</translation>
    </message>
    <message>
        <source>反馈内容</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>详细描述</source>
        <translation>Describe it in detail</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>反馈成功</source>
        <translation>Feedback sent</translation>
    </message>
    <message>
        <source>反馈失败,错误信息:%1</source>
        <translation>Feedback not sent: %1</translation>
    </message>
</context>
<context>
    <name>FeelingCard</name>
    <message>
        <source>本月</source>
        <translation>This month</translation>
    </message>
    <message>
        <source>最多的心情</source>
        <translation>Top moods</translation>
    </message>
    <message>
        <source>切换到本周</source>
        <translation>Switch to this week</translation>
    </message>
</context>
<context>
    <name>FrontMatter</name>
    <message>
        <source>文件头不是有效的 YAML: %1</source>
        <translation>The file's header is not valid YAML: %1</translation>
    </message>
    <message>
        <source>“%1” 的列表里有嵌套的值</source>
        <translation>the list under "%1" holds a nested value</translation>
    </message>
    <message>
        <source>“%1” 的值是嵌套的结构</source>
        <translation>the value of "%1" is a nested structure</translation>
    </message>
    <message>
        <source>不是“键: 值”的列表</source>
        <translation>it is not a list of "key: value" lines</translation>
    </message>
    <message>
        <source>键不是文字</source>
        <translation>a key is not text</translation>
    </message>
</context>
<context>
    <name>HeatmapCard</name>
    <message>
        <source>少</source>
        <translation>Less</translation>
    </message>
    <message>
        <source>多</source>
        <translation>More</translation>
    </message>
    <message numerus="yes">
        <source>当前连续 %n 天</source>
        <translation><numerusform>Current streak: %n day</numerusform><numerusform>Current streak: %n days</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>最长连续 %n 天</source>
        <translation><numerusform>Longest streak: %n day</numerusform><numerusform>Longest streak: %n days</numerusform></translation>
    </message>
</context>
<context>
    <name>HomeLeftExpandWidget</name>
    <message>
        <source>记录美好时光</source>
        <translation>Record the good times</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>全部日记</source>
        <translation>All notes</translation>
    </message>
</context>
<context>
    <name>HomePages</name>
    <message>
        <source>时光轴</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>分类</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>云同步</source>
        <translation>Cloud sync</translation>
    </message>
    <message>
        <source>回收站</source>
        <translation>Trash</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>意见反馈</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>日历</source>
        <translation>Calendar</translation>
    </message>
</context>
<context>
    <name>HtmlExport</name>
    <message>
        <source>无法写入 %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>Tavelle 日记</source>
        <translation>Tavelle diary</translation>
    </message>
    <message numerus="yes">
        <source>%n 篇日记</source>
        <translation><numerusform>%n note</numerusform><numerusform>%n notes</numerusform></translation>
    </message>
</context>
<context>
    <name>ImportService</name>
    <message>
        <source>已有导入在进行</source>
        <translation>An import is already running</translation>
    </message>
    <message>
        <source>无法创建工作文件夹 %1</source>
        <translation>Cannot create the working folder %1</translation>
    </message>
    <message>
        <source>解压</source>
        <translation>Unpacking</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>复制图片</source>
        <translation>Copying pictures</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>找不到 %1</source>
        <translation>%1 does not exist</translation>
    </message>
    <message>
        <source>无法读取 %1</source>
        <translation>Cannot read %1</translation>
    </message>
    <message>
        <source>不是有效的 zip 压缩包</source>
        <translation>not a valid zip archive</translation>
    </message>
    <message>
        <source>无法识别的格式 (支持 Day One、jrnl、RedNotebook、Markdown 文件夹和 SwashbucklerDiary 的导出)</source>
        <translation>unknown format (Day One, jrnl, RedNotebook, Markdown folders and SwashbucklerDiary exports are supported)</translation>
    </message>
    <message>
        <source>jrnl 的导出应是一个 .json 文件</source>
        <translation>a jrnl export is one .json file</translation>
    </message>
    <message>
        <source>RedNotebook 的数据应是一个文件夹</source>
        <translation>RedNotebook data is a folder</translation>
    </message>
    <message>
        <source>已导入 %1 篇日记, 但 %2 张图片无法放入图片文件夹</source>
        <translation>Imported %1 entries, but %2 pictures could not be put into the picture folder</translation>
    </message>
    <message>
        <source>无法导入 %1: %2</source>
        <translation>Cannot import %1: %2</translation>
    </message>
</context>
<context>
    <name>JsonExport</name>
    <message>
        <source>无法写入 %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
</context>
<context>
    <name>KeyWrap</name>
    <message>
        <source>加密密钥记录已损坏</source>
        <translation>The encryption key record is damaged</translation>
    </message>
    <message>
        <source>内存不足, 无法由密码计算密钥</source>
        <translation>Not enough memory to derive the key from the passphrase</translation>
    </message>
    <message>
        <source>密码不正确</source>
        <translation>Wrong passphrase</translation>
    </message>
</context>
<context>
    <name>LocationRow</name>
    <message>
        <source>未设置地址</source>
        <translation>No location set</translation>
    </message>
</context>
<context>
    <name>LoginArea</name>
    <message>
        <source>登录</source>
        <translation>Sign in</translation>
    </message>
</context>
<context>
    <name>LoginUtil</name>
    <message>
        <source>登录凭据无法存入系统钥匙串: %1</source>
        <translation>Could not save the sign-in in the system keyring: %1</translation>
    </message>
    <message>
        <source>登录失败</source>
        <translation>Sign-in failed</translation>
    </message>
    <message>
        <source>登录失败: %1</source>
        <translation>Sign-in failed: %1</translation>
    </message>
    <message>
        <source>无法打开浏览器</source>
        <translation>Could not open the browser</translation>
    </message>
    <message>
        <source>登录超时，请重新登录</source>
        <translation>Sign-in timed out. Please sign in again</translation>
    </message>
</context>
<context>
    <name>LogoWidget</name>
    <message>
        <source>记录美好时光</source>
        <translation>Record the good times</translation>
    </message>
</context>
<context>
    <name>MarkdownDialogUtil</name>
    <message>
        <source>心情</source>
        <translation>Mood</translation>
    </message>
    <message>
        <source>天气</source>
        <translation>Weather</translation>
    </message>
</context>
<context>
    <name>MarkdownEditor</name>
    <message>
        <source>日记内容</source>
        <translation>Note text</translation>
    </message>
</context>
<context>
    <name>MarkdownEditorWrapWidget</name>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>日记标题</source>
        <translation>Note title</translation>
    </message>
</context>
<context>
    <name>MarkdownExport</name>
    <message>
        <source>无法写入 %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>无法复制图片 %1</source>
        <translation>Cannot copy the picture %1</translation>
    </message>
</context>
<context>
    <name>MarkdownToolBar</name>
    <message>
        <source>| 左对齐 | 右对齐 | 居中对齐 |
| :-----| ----: | :----: |
| 单元格 | 单元格 | 单元格 |
| 单元格 | 单元格 | 单元格 |</source>
        <translation>| Left aligned | Right aligned | Centered |
| :-----| ----: | :----: |
| Cell | Cell | Cell |
| Cell | Cell | Cell |</translation>
    </message>
    <message>
        <source>加粗</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>删除线</source>
        <translation>Strikethrough</translation>
    </message>
    <message>
        <source>插入图片</source>
        <translation>Insert picture</translation>
    </message>
    <message>
        <source>待办事项</source>
        <translation>To-do item</translation>
    </message>
    <message>
        <source>已完成事项</source>
        <translation>Done item</translation>
    </message>
    <message>
        <source>链接</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>表格</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>图片保存失败</source>
        <translation>Could not save the picture</translation>
    </message>
    <message>
        <source>图片复制失败: %1</source>
        <translation>Could not copy the picture: %1</translation>
    </message>
</context>
<context>
    <name>MonthChooser</name>
    <message>
        <source>上一年</source>
        <translation>Previous year</translation>
    </message>
    <message>
        <source>下一年</source>
        <translation>Next year</translation>
    </message>
    <message>
        <source>yyyy年</source>
        <translation>yyyy</translation>
    </message>
</context>
<context>
    <name>MultiStatusParser</name>
    <message>
        <source>服务器的列表不是有效的 XML: %1</source>
        <translation>The server's listing is not valid XML: %1</translation>
    </message>
    <message>
        <source>服务器的回答不是 WebDAV 列表</source>
        <translation>The server's answer is not a WebDAV listing</translation>
    </message>
    <message>
        <source>服务器的列表不完整或有误: %1</source>
        <translation>The server's listing is incomplete or wrong: %1</translation>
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
    <name>NoteDayTitle</name>
    <message>
        <source>新建日记</source>
        <translation>New note</translation>
    </message>
</context>
<context>
    <name>NoteListModel</name>
    <message>
        <source>(无标题)</source>
        <translation>(Untitled)</translation>
    </message>
</context>
<context>
    <name>NoteListTitle</name>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>新建日记</source>
        <translation>New note</translation>
    </message>
</context>
<context>
    <name>NoteListWidget</name>
    <message>
        <source>没有找到日记</source>
        <translation>No notes found</translation>
    </message>
    <message>
        <source>保存失败: %1</source>
        <translation>Could not save: %1</translation>
    </message>
    <message>
        <source>删除失败: %1</source>
        <translation>Could not delete: %1</translation>
    </message>
    <message>
        <source>已移到回收站</source>
        <translation>Moved to Trash</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>撤销失败: %1</source>
        <translation>Could not undo: %1</translation>
    </message>
    <message>
        <source>已恢复</source>
        <translation>Restored</translation>
    </message>
    <message>
        <source>恢复失败: %1</source>
        <translation>Could not restore: %1</translation>
    </message>
</context>
<context>
    <name>NoteMenuUtil</name>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>修改分类</source>
        <translation>Change category</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
</context>
<context>
    <name>NoteSaver</name>
    <message>
        <source>保存失败: %1</source>
        <translation>Could not save: %1</translation>
    </message>
</context>
<context>
    <name>NoteSearchTitle</name>
    <message>
        <source>1月</source>
        <translation>Jan</translation>
    </message>
    <message>
        <source>2月</source>
        <translation>Feb</translation>
    </message>
    <message>
        <source>3月</source>
        <translation>Mar</translation>
    </message>
    <message>
        <source>4月</source>
        <translation>Apr</translation>
    </message>
    <message>
        <source>5月</source>
        <translation>May</translation>
    </message>
    <message>
        <source>6月</source>
        <translation>Jun</translation>
    </message>
    <message>
        <source>7月</source>
        <translation>Jul</translation>
    </message>
    <message>
        <source>8月</source>
        <translation>Aug</translation>
    </message>
    <message>
        <source>9月</source>
        <translation>Sep</translation>
    </message>
    <message>
        <source>10月</source>
        <translation>Oct</translation>
    </message>
    <message>
        <source>11月</source>
        <translation>Nov</translation>
    </message>
    <message>
        <source>12月</source>
        <translation>Dec</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>取消搜索</source>
        <translation>Cancel search</translation>
    </message>
    <message>
        <source>按日期筛选</source>
        <translation>Filter by date</translation>
    </message>
    <message>
        <source>选择年份</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>选择月份</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>请同时选择年份和月份</source>
        <translation>Choose both a year and a month</translation>
    </message>
</context>
<context>
    <name>NoteTemplate</name>
    <message>
        <source>yyyy年M月d日</source>
        <translation>MMMM d, yyyy</translation>
    </message>
</context>
<context>
    <name>NoteTrashTitle</name>
    <message>
        <source>回收站</source>
        <translation>Trash</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Empty</translation>
    </message>
</context>
<context>
    <name>OnThisDayStrip</name>
    <message>
        <source>那年今日</source>
        <translation>On this day</translation>
    </message>
</context>
<context>
    <name>PassphraseDialog</name>
    <message>
        <source>开启加密</source>
        <translation>Turn on encryption</translation>
    </message>
    <message>
        <source>修改密码</source>
        <translation>Change passphrase</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Passphrase</translation>
    </message>
    <message>
        <source>再次输入</source>
        <translation>Repeat passphrase</translation>
    </message>
    <message>
        <source>请牢记此密码: 忘记密码将无法恢复, 加密的备份和同步数据也将无法打开。</source>
        <translation>Keep this passphrase safe: a forgotten passphrase cannot be recovered, and the encrypted backups and synced data cannot be opened without it.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>两次输入的密码不一致</source>
        <translation>The passphrases do not match</translation>
    </message>
    <message>
        <source>密码强度: %1</source>
        <translation>Strength: %1</translation>
    </message>
    <message>
        <source>输入加密密码</source>
        <translation>Enter the encryption passphrase</translation>
    </message>
</context>
<context>
    <name>PdfExport</name>
    <message>
        <source>无标题</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Tavelle 日记</source>
        <translation>Tavelle diary</translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <translation>Cannot write %1</translation>
    </message>
</context>
<context>
    <name>PictureStage</name>
    <message>
        <source>无法读取图片 %1: %2</source>
        <translation>Cannot read the picture %1: %2</translation>
    </message>
    <message>
        <source>无法复制图片 %1</source>
        <translation>Cannot copy the picture %1</translation>
    </message>
</context>
<context>
    <name>RestoreInterceptor</name>
    <message>
        <source>正在恢复</source>
        <translation>Restoring</translation>
    </message>
</context>
<context>
    <name>RestoreLock</name>
    <message>
        <source>日记正在另一个 Tavelle 进程中打开（如命令行 tavelle），请先关闭它再恢复</source>
        <translation>The diary is open in another Tavelle process (such as the tavelle command line). Close it before you restore</translation>
    </message>
</context>
<context>
    <name>RestorePlan</name>
    <message>
        <source>备份文件已损坏: data.json 中有一段超过 %1 个字符的文字</source>
        <translation>The backup file is damaged: data.json has a text longer than %1 characters</translation>
    </message>
    <message>
        <source>备份文件已损坏: data.json 嵌套超过 %1 层</source>
        <translation>The backup file is damaged: data.json is nested deeper than %1 levels</translation>
    </message>
    <message>
        <source>data.json 中 %1 表的 data 不是数组</source>
        <translation>In data.json, the data of table %1 is not an array</translation>
    </message>
    <message>
        <source>data.json 中 %1 表第 %2 条不是对象</source>
        <translation>In data.json, record %2 of table %1 is not an object</translation>
    </message>
    <message>
        <source>data.json 中 %1 表第 %2 条: %3</source>
        <translation>In data.json, record %2 of table %1: %3</translation>
    </message>
    <message>
        <source>data.json 中 %1 表有重复的 id: %2</source>
        <translation>In data.json, table %1 has a duplicate id: %2</translation>
    </message>
    <message>
        <source>无法读取 %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>data.json 太大(超过 %1 MB), 已拒绝</source>
        <translation>data.json is too large (over %1 MB). Refused</translation>
    </message>
    <message>
        <source>备份文件已损坏</source>
        <translation>The backup file is damaged</translation>
    </message>
    <message>
        <source>data.json 缺少 tables 数组</source>
        <translation>data.json lacks the tables array</translation>
    </message>
    <message>
        <source>data.json 的 tables 中有不是对象的元素</source>
        <translation>The tables of data.json contain an element that is not an object</translation>
    </message>
</context>
<context>
    <name>RestoreRecovery</name>
    <message>
        <source>无法写入 %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>无法删除 %1</source>
        <translation>Cannot delete %1</translation>
    </message>
    <message>
        <source>无法读取 %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>恢复进度文件 %1 已损坏</source>
        <translation>The restore progress file %1 is damaged</translation>
    </message>
    <message>
        <source>上次的恢复在中途被打断，已把它完成：日记和图片都是恢复的备份</source>
        <translation>The last restore was interrupted and has now been completed: the notes and pictures are those of the restored backup</translation>
    </message>
    <message>
        <source>上次的恢复在中途被打断，已撤销：日记和图片都和恢复前一样</source>
        <translation>The last restore was interrupted and has been undone: the notes and pictures are as they were before it</translation>
    </message>
</context>
<context>
    <name>SealedFile</name>
    <message>
        <source>加密文件已损坏或被改动</source>
        <translation>The encrypted file is damaged or was altered</translation>
    </message>
    <message>
        <source>无法写入: %1</source>
        <translation>Cannot write: %1</translation>
    </message>
    <message>
        <source>不是加密文件</source>
        <translation>Not an encrypted file</translation>
    </message>
    <message>
        <source>此文件用另一个密钥加密</source>
        <translation>This file is encrypted with another key</translation>
    </message>
    <message>
        <source>无法读取 %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>无法写入 %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
</context>
<context>
    <name>SealingFollower</name>
    <message>
        <source>无法写入 %1</source>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <source>无法写入 %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>无法读取 %1</source>
        <translation>Cannot read %1</translation>
    </message>
</context>
<context>
    <name>SecretKey</name>
    <message>
        <source>无法启动加密库</source>
        <translation>Cannot start the encryption library</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>Out of memory</translation>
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
    <message>
        <source>在时光轴和日历中显示往年今天的日记</source>
        <translation>Show notes from this day in earlier years on the timeline and the calendar</translation>
    </message>
    <message>
        <source>那年今日</source>
        <translation>On this day</translation>
    </message>
    <message>
        <source>编辑模板</source>
        <translation>Edit templates</translation>
    </message>
    <message>
        <source>模板</source>
        <translation>Templates</translation>
    </message>
</context>
<context>
    <name>SourceFiles</name>
    <message>
        <source>%1 应为对象</source>
        <translation>%1 should be an object</translation>
    </message>
    <message>
        <source>%1.creationDate 缺少或不是有效的时间: “%2”</source>
        <translation>%1.creationDate is missing or not a valid time: "%2"</translation>
    </message>
    <message>
        <source>不是 Day One 导出: 缺少 Journal.json</source>
        <translation>not a Day One export: Journal.json is missing</translation>
    </message>
    <message>
        <source>不是 Day One 导出: 顶层应为对象</source>
        <translation>not a Day One export: the top level should be an object</translation>
    </message>
    <message>
        <source>不是 Day One 导出: 缺少 entries</source>
        <translation>not a Day One export: entries is missing</translation>
    </message>
    <message>
        <source>不是 jrnl 导出: 顶层应为对象</source>
        <translation>not a jrnl export: the top level should be an object</translation>
    </message>
    <message>
        <source>不是 jrnl 导出: 缺少 entries</source>
        <translation>not a jrnl export: entries is missing</translation>
    </message>
    <message>
        <source>%1.date 缺少或不是有效的日期: “%2”</source>
        <translation>%1.date is missing or not a valid date: "%2"</translation>
    </message>
    <message>
        <source>%1.time 不是有效的时刻: “%2”</source>
        <translation>%1.time is not a valid time of day: "%2"</translation>
    </message>
    <message>
        <source>date 不是有效的时间: “%1”</source>
        <translation>date is not a valid time: "%1"</translation>
    </message>
    <message>
        <source>文件夹里没有 Markdown 文件 (.md)</source>
        <translation>the folder holds no Markdown files (.md)</translation>
    </message>
    <message>
        <source>不是 RedNotebook 数据文件夹: 没有 YYYY-MM.txt 月份文件</source>
        <translation>not a RedNotebook data folder: no YYYY-MM.txt month files</translation>
    </message>
    <message>
        <source>不是有效的 YAML (第 %1 行): %2</source>
        <translation>not valid YAML (line %1): %2</translation>
    </message>
    <message>
        <source>应为“日: {text: …}”的列表</source>
        <translation>should be a list of "day: {text: …}"</translation>
    </message>
    <message>
        <source>“%1” 不是这个月的日期</source>
        <translation>"%1" is not a day of this month</translation>
    </message>
    <message>
        <source>%1 日的内容应为对象</source>
        <translation>day %1 should be an object</translation>
    </message>
    <message>
        <source>%1 日的 text 应为文字</source>
        <translation>the text of day %1 should be text</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>text</translation>
    </message>
    <message>
        <source>真假值</source>
        <translation>true or false</translation>
    </message>
    <message>
        <source>列表</source>
        <translation>a list</translation>
    </message>
    <message>
        <source>对象</source>
        <translation>an object</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>a number</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>无法读取 (%1)</source>
        <translation>cannot be read (%1)</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>不是 UTF-8 文本</source>
        <translation>not UTF-8 text</translation>
    </message>
    <message>
        <source>不是有效的 JSON (第 %1 字节)</source>
        <translation>not valid JSON (byte %1)</translation>
    </message>
    <message>
        <source>%1 应为文字, 却是%2</source>
        <translation>%1 should be text, but is %2</translation>
    </message>
    <message>
        <source>%1 应为真假值, 却是%2</source>
        <translation>%1 should be true or false, but is %2</translation>
    </message>
    <message>
        <source>%1 应为数字, 却是%2</source>
        <translation>%1 should be a number, but is %2</translation>
    </message>
    <message>
        <source>%1 应为列表, 却是%2</source>
        <translation>%1 should be a list, but is %2</translation>
    </message>
    <message>
        <source>%1 应为对象, 却是%2</source>
        <translation>%1 should be an object, but is %2</translation>
    </message>
    <message>
        <source>日记</source>
        <translation>the entry</translation>
    </message>
    <message>
        <source>%1CreateTime 缺少或不是有效的时间: “%2”</source>
        <translation>%1CreateTime is missing or not a valid time: "%2"</translation>
    </message>
    <message>
        <source>不是 SwashbucklerDiary 导出: 没有 JSON 文件</source>
        <translation>not a SwashbucklerDiary export: no JSON files</translation>
    </message>
</context>
<context>
    <name>StatisticsCalendar</name>
    <message>
        <source>第%1周</source>
        <translation>Week %1</translation>
    </message>
    <message>
        <source>M月</source>
        <translation>MMM</translation>
    </message>
    <message>
        <source>yyyy年</source>
        <translation>yyyy</translation>
    </message>
</context>
<context>
    <name>StatisticsChartWidget</name>
    <message>
        <source>无数据</source>
        <translation>No data</translation>
    </message>
</context>
<context>
    <name>StatisticsDialogUtil</name>
    <message>
        <source>请输入整数</source>
        <translation>Enter a whole number</translation>
    </message>
    <message>
        <source>目标需在 %1 到 %2 之间</source>
        <translation>The goal must be between %1 and %2</translation>
    </message>
    <message>
        <source>今日目标</source>
        <translation>Today's goal</translation>
    </message>
    <message>
        <source>填入新目标</source>
        <translation>New goal</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>StatisticsWidget</name>
    <message>
        <source>年视图</source>
        <translation>Years</translation>
    </message>
    <message>
        <source>月视图</source>
        <translation>Months</translation>
    </message>
    <message>
        <source>周视图</source>
        <translation>Weeks</translation>
    </message>
    <message>
        <source>日视图</source>
        <translation>Days</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>字数统计</source>
        <translation>Word count</translation>
    </message>
    <message>
        <source>单位:个</source>
        <translation>Unit: words</translation>
    </message>
    <message>
        <source>统计加载失败: %1</source>
        <translation>Could not load statistics: %1</translation>
    </message>
    <message>
        <source>目标保存失败</source>
        <translation>Could not save the goal</translation>
    </message>
    <message>
        <source>写作热力图</source>
        <translation>Writing heatmap</translation>
    </message>
</context>
<context>
    <name>SyncCodec</name>
    <message>
        <source>无法读取 %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>无法写入 %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>无法压缩同步数据</source>
        <translation>Cannot compress the sync data</translation>
    </message>
    <message>
        <source>同步数据已损坏: %1</source>
        <translation>The sync data is damaged: %1</translation>
    </message>
    <message>
        <source>同步数据没有加密, 已拒绝: %1</source>
        <translation>The sync data is not encrypted. Refused: %1</translation>
    </message>
    <message>
        <source>同步数据已加密, 需要开启加密并输入密码</source>
        <translation>The sync data is encrypted. Turn on encryption and enter the passphrase</translation>
    </message>
    <message>
        <source>同步数据用另一个密钥加密</source>
        <translation>The sync data is encrypted with another key</translation>
    </message>
</context>
<context>
    <name>SyncEngine</name>
    <message>
        <source>无法读取 %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>同步数据已损坏: 图片 %1</source>
        <translation>The sync data is damaged: picture %1</translation>
    </message>
    <message>
        <source>无法保存图片 %1</source>
        <translation>Cannot save the picture %1</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>Receiving</translation>
    </message>
    <message>
        <source>服务器保存的文件不完整 (%1 / %2 字节)</source>
        <translation>The server stored an incomplete file (%1 / %2 bytes)</translation>
    </message>
    <message>
        <source>发送图片</source>
        <translation>Sending pictures</translation>
    </message>
    <message>
        <source>图片在发送时被改动: %1</source>
        <translation>A picture changed while it was being sent: %1</translation>
    </message>
    <message>
        <source>无法写入 %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>服务器上本机的同步记录与本地不一致</source>
        <translation>This computer's sync record on the server does not match the local one</translation>
    </message>
    <message>
        <source>服务器上的加密密钥记录不可信, 已停止同步</source>
        <translation>The encryption key record on the server cannot be trusted. Sync stopped</translation>
    </message>
    <message>
        <source>服务器上的同步数据已加密, 请输入加密密码</source>
        <translation>The sync data on the server is encrypted. Enter the encryption passphrase</translation>
    </message>
    <message>
        <source>另一台机器刚刚加密了同步数据, 请再同步一次</source>
        <translation>Another computer has just encrypted the sync data. Sync again</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connecting</translation>
    </message>
</context>
<context>
    <name>SyncOutcome</name>
    <message>
        <source>已同步: 发送 %1 篇，接收 %2 篇</source>
        <translation>Synced: %1 sent, %2 received</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>已同步: 发送 %1 篇，接收 %2 篇，冲突副本 %3 篇: %4</source>
        <translation>Synced: %1 sent, %2 received; conflict copies (%3): %4</translation>
    </message>
    <message>
        <source>同步失败: %1</source>
        <translation>Sync failed: %1</translation>
    </message>
    <message>
        <source>同步已取消</source>
        <translation>Sync cancelled</translation>
    </message>
</context>
<context>
    <name>SyncRevision</name>
    <message>
        <source>同步数据里有一行无法读取</source>
        <translation>A line of the sync data cannot be read</translation>
    </message>
    <message>
        <source>同步数据里有一行与其标识不符</source>
        <translation>A line of the sync data does not match its identity</translation>
    </message>
    <message>
        <source>同步数据里有一个无效的图片名</source>
        <translation>The sync data has an invalid picture name</translation>
    </message>
</context>
<context>
    <name>SyncService</name>
    <message>
        <source>同步正在进行</source>
        <translation>A sync is running</translation>
    </message>
    <message>
        <source>没有登录WebDav账号</source>
        <translation>Not signed in to a WebDAV account</translation>
    </message>
    <message>
        <source>钥匙环里没有WebDav密码，请重新登录</source>
        <translation>The keyring has no WebDAV password. Sign in again</translation>
    </message>
    <message>
        <source>无法读取WebDav密码: %1</source>
        <translation>Cannot read the WebDAV password: %1</translation>
    </message>
    <message>
        <source>另一个同步正在进行</source>
        <translation>Another sync is running</translation>
    </message>
</context>
<context>
    <name>TemplateDialog</name>
    <message>
        <source>模板</source>
        <translation>Templates</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>新日记以此开头。{date} 日期, {weekday} 星期, {time} 时间; 某一天留空时用默认模板。</source>
        <translation>A new note starts with this text. {date} is the date, {weekday} the day of the week, {time} the time; a day left empty uses the default template.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>留空: 使用默认模板</source>
        <translation>Empty: the default template is used</translation>
    </message>
    <message>
        <source>预览: %1</source>
        <translation>Preview: %1</translation>
    </message>
    <message>
        <source>保存失败: %1</source>
        <translation>Could not save: %1</translation>
    </message>
</context>
<context>
    <name>TransferStep</name>
    <message>
        <source>传输未完成</source>
        <translation>The transfer did not finish</translation>
    </message>
</context>
<context>
    <name>TrashWidget</name>
    <message>
        <source>回收站</source>
        <translation>Trash</translation>
    </message>
</context>
<context>
    <name>TreeCopy</name>
    <message>
        <source>无法读取 %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>无法写入 %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
</context>
<context>
    <name>UnsavedCloseGuard</name>
    <message>
        <source>有日记的修改没能保存（%1）。
Tavelle 会继续重试；现在关闭，这些修改就会丢失。</source>
        <translation>Changes to a note could not be saved (%1).
Tavelle keeps trying; if you close now, these changes will be lost.</translation>
    </message>
    <message>
        <source>继续等待</source>
        <translation>Keep waiting</translation>
    </message>
    <message>
        <source>仍然关闭</source>
        <translation>Close anyway</translation>
    </message>
    <message>
        <source>日记尚未保存</source>
        <translation>Note not saved</translation>
    </message>
</context>
<context>
    <name>UnzipInterceptor</name>
    <message>
        <source>无法清空 %1</source>
        <translation>Cannot empty %1</translation>
    </message>
    <message>
        <source>此备份已加密, 请输入它的密码</source>
        <translation>This backup is encrypted. Enter its passphrase</translation>
    </message>
    <message>
        <source>正在解密</source>
        <translation>Decrypting</translation>
    </message>
    <message>
        <source>正在解压</source>
        <translation>Extracting</translation>
    </message>
</context>
<context>
    <name>WebDavClient</name>
    <message>
        <source>网址无效</source>
        <translation>The address is not valid</translation>
    </message>
    <message>
        <source>只支持 http 和 https 地址</source>
        <translation>Only http and https addresses are supported</translation>
    </message>
    <message>
        <source>网址里没有服务器名</source>
        <translation>The address has no server name</translation>
    </message>
    <message>
        <source>服务器上没有 %1</source>
        <translation>%1 is not on the server</translation>
    </message>
</context>
<context>
    <name>WebDavError</name>
    <message>
        <source>用户名或密码错误</source>
        <translation>Wrong user name or password</translation>
    </message>
    <message>
        <source>服务器拒绝访问</source>
        <translation>The server denied access</translation>
    </message>
    <message>
        <source>服务器上没有这个文件或文件夹</source>
        <translation>The file or folder is not on the server</translation>
    </message>
    <message>
        <source>服务器不允许这个操作</source>
        <translation>The server does not allow this operation</translation>
    </message>
    <message>
        <source>服务器上的上级文件夹不存在</source>
        <translation>The parent folder does not exist on the server</translation>
    </message>
    <message>
        <source>文件太大，服务器不接受</source>
        <translation>The file is too large for the server</translation>
    </message>
    <message>
        <source>文件被锁定，请稍后再试</source>
        <translation>The file is locked. Try again later</translation>
    </message>
    <message>
        <source>请求太频繁，请稍后再试</source>
        <translation>Too many requests. Try again later</translation>
    </message>
    <message>
        <source>服务器内部错误</source>
        <translation>Internal server error</translation>
    </message>
    <message>
        <source>服务器的网关出错</source>
        <translation>The server's gateway failed</translation>
    </message>
    <message>
        <source>服务器暂时不可用，请稍后再试</source>
        <translation>The server is unavailable for now. Try again later</translation>
    </message>
    <message>
        <source>服务器空间不足</source>
        <translation>The server is out of space</translation>
    </message>
    <message>
        <source>服务器返回了意外的状态</source>
        <translation>The server returned an unexpected status</translation>
    </message>
    <message>
        <source>无法连接服务器 %1</source>
        <translation>Cannot connect to the server %1</translation>
    </message>
    <message>
        <source>找不到服务器 %1</source>
        <translation>Cannot find the server %1</translation>
    </message>
    <message>
        <source>服务器中途断开了连接</source>
        <translation>The server closed the connection midway</translation>
    </message>
    <message>
        <source>连接服务器超时</source>
        <translation>The connection to the server timed out</translation>
    </message>
    <message>
        <source>与服务器的安全连接失败</source>
        <translation>The secure connection to the server failed</translation>
    </message>
    <message>
        <source>网络暂时不可用</source>
        <translation>The network is unavailable for now</translation>
    </message>
    <message>
        <source>只支持 http 和 https 地址</source>
        <translation>Only http and https addresses are supported</translation>
    </message>
    <message>
        <source>与服务器通信失败 (%1)</source>
        <translation>Communication with the server failed (%1)</translation>
    </message>
</context>
<context>
    <name>WebDavImpl</name>
    <message>
        <source>未登录 WebDav</source>
        <translation>Not signed in to WebDAV</translation>
    </message>
    <message>
        <source>上传后服务器上的 %1 不是文件</source>
        <translation>After the upload, %1 on the server is not a file</translation>
    </message>
    <message>
        <source>上传没有成功：服务器上的 %1 有 %2 字节，应为 %3 字节</source>
        <translation>The upload did not succeed: %1 on the server has %2 bytes, expected %3 bytes</translation>
    </message>
    <message>
        <source>上传没有成功：%1</source>
        <translation>The upload did not succeed: %1</translation>
    </message>
</context>
<context>
    <name>WebDavJob</name>
    <message>
        <source>无法读取要上传的文件 %1: %2</source>
        <translation>Cannot read the file to upload %1: %2</translation>
    </message>
    <message>
        <source>无法写入下载文件 %1: %2</source>
        <translation>Cannot write the downloaded file %1: %2</translation>
    </message>
    <message>
        <source>服务器的回答太大</source>
        <translation>The server's answer is too large</translation>
    </message>
    <message>
        <source>服务器 %1 秒没有回应，已停止</source>
        <translation>The server did not respond for %1 seconds. Stopped</translation>
    </message>
    <message>
        <source>服务器 %1 秒内没有答完请求，已停止</source>
        <translation>The server did not finish answering within %1 seconds. Stopped</translation>
    </message>
    <message>
        <source>传输太慢：%1 秒内平均不到 %2 KiB/s，已停止</source>
        <translation>The transfer is too slow: less than %2 KiB/s on average over %1 seconds. Stopped</translation>
    </message>
    <message>
        <source>下载不完整: 收到 %1 字节，应为 %2 字节</source>
        <translation>The download is incomplete: received %1 bytes, expected %2 bytes</translation>
    </message>
    <message>
        <source>服务器把请求转向了不安全的 http 地址，已拒绝</source>
        <translation>The server redirected the request to an insecure http address. Refused</translation>
    </message>
    <message>
        <source>服务器把请求转向了另一台主机 %1，已拒绝</source>
        <translation>The server redirected the request to another host %1. Refused</translation>
    </message>
    <message>
        <source>服务器的转向太多或成环</source>
        <translation>The server redirects too often or in a loop</translation>
    </message>
    <message>
        <source>无法保存下载文件 %1: %2</source>
        <translation>Cannot save the downloaded file %1: %2</translation>
    </message>
</context>
<context>
    <name>WebdavDownloadInterceptor</name>
    <message>
        <source>正在下载</source>
        <translation>Downloading</translation>
    </message>
</context>
<context>
    <name>WebdavUploadInterceptor</name>
    <message>
        <source>正在上传</source>
        <translation>Uploading</translation>
    </message>
</context>
<context>
    <name>WeekTargetCard</name>
    <message>
        <source>本周字数</source>
        <translation>Words this week</translation>
    </message>
    <message>
        <source>上周 %1</source>
        <translation>Last week %1</translation>
    </message>
</context>
<context>
    <name>WelcomeNote</name>
    <message>
        <source>Tavelle-功能说明</source>
        <translation>Tavelle: what it can do</translation>
    </message>
    <message>
        <source>这是一个非常小巧的日记 APP ，我们希望能够帮助你们重拾记日记的习惯，记录美好的每一天。
      **「云同步」** 我们集成了 WebDav，Onedrive云同步系统，你可以将日记同步到自己的私有云。
      **「LaTex」** 数学公式支持，可以无缝进行数学笔记记录与编辑。
      **「MD 工具栏」**，只需要点击「输入工具栏」的第一个按钮，我们就可以愉快地帮你输入对应的 Markdown 语法。
      **「输入工具栏」**，它可以帮助你很简单的进行光标移动，粘贴，缩进和换行的功能。
      **「天气与地址」**，当然不止这些，自动天气获取可以帮助你自动填写每天的天气，只要你授予我们定位权限和联网权限。
      **「日历」**，这是我们的创新，将时间线管理直接放进「日历」，你可以通过点击日历的某一天来自动跳转到当天的日记。
      **「教程中心」**，为了让你更好的使用，我们准备了教程中心，如果有不会的可以去那里寻找帮助，
      最后，「回收站」，「分类」，「多主题」，「夜间模式」……
      我们做的一切，都是为了让你们能够更加舒服地记录这个世界。</source>
        <translation>This is a small diary app. We hope it helps you get back into the habit of keeping a diary and recording every good day.
      **Cloud sync** WebDAV and OneDrive sync are built in, so you can keep your diary in your own private cloud.
      **LaTeX** Math formulas are supported, so you can write and edit math notes seamlessly.
      **Markdown toolbar** Just click the first button of the input toolbar and we will happily type the matching Markdown syntax for you.
      **Input toolbar** It makes moving the cursor, pasting, indenting and starting new lines easy.
      **Weather and location** And there is more: automatic weather fills in each day's weather for you, as long as you allow location and network access.
      **Calendar** Our own idea: the timeline lives right in the calendar. Click a day in the calendar to jump to that day's notes.
      **Tutorials** To help you get the most out of the app, we put together a tutorial center. If something is unclear, look for help there.
      Finally, Trash, Categories, multiple themes, dark mode...
      Everything we do is so that you can record this world more comfortably.</translation>
    </message>
</context>
<context>
    <name>WordBreaker</name>
    <message>
        <source>无法分词: 缺少 ICU 数据</source>
        <translation>Cannot split the text into words: ICU's data is missing</translation>
    </message>
</context>
<context>
    <name>WordCloudCard</name>
    <message>
        <source>近30天常用词</source>
        <translation>Most used words, last 30 days</translation>
    </message>
    <message>
        <source>近30天还没有写下的词</source>
        <translation>No words written in the last 30 days</translation>
    </message>
</context>
<context>
    <name>WordCloudView</name>
    <message numerus="yes">
        <source>%1: %n 次, 点击搜索</source>
        <translation><numerusform>%1: used %n time, click to search</numerusform><numerusform>%1: used %n times, click to search</numerusform></translation>
    </message>
</context>
<context>
    <name>WritingHeatmapWidget</name>
    <message>
        <source>yyyy年M月d日 dddd</source>
        <translation>dddd, MMMM d, yyyy</translation>
    </message>
    <message>
        <source>%1: 没有写</source>
        <translation>%1: nothing written</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n 字</source>
        <translation><numerusform>%1: %n character</numerusform><numerusform>%1: %n characters</numerusform></translation>
    </message>
</context>
<context>
    <name>ZipInterceptor</name>
    <message>
        <source>无法写入 %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>无法读取 %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>无法设置 %1 的权限</source>
        <translation>Cannot set the permissions of %1</translation>
    </message>
    <message>
        <source>正在压缩</source>
        <translation>Compressing</translation>
    </message>
</context>
</TS>