# Precompiled headers: most of a translation unit's compile time here is Qt's and the standard
# library's headers, parsed again for every file. Each library parses them once; the test
# programs reuse the test support library's copy. A file that needs a header still includes it
# itself: these lists only make the parse cheaper, they are no substitute for includes.
set(TAVELLE_PCH_CLOUD
  <memory> <functional> <optional> <vector> <string> <algorithm>
  <QObject> <QString> <QStringList> <QByteArray> <QList> <QHash> <QMap> <QSet> <QVariant>
  <QDateTime> <QDir> <QFile> <QFileInfo> <QFuture> <QFutureWatcher> <QPromise> <QPointer>
  <QTimer> <QDebug> <QLoggingCategory> <QJsonObject> <QJsonArray> <QJsonDocument>
  <QSqlDatabase> <QSqlQuery> <QSqlError> <QNetworkAccessManager> <QNetworkReply>
  <QNetworkRequest> <QUrl> <QtConcurrent/QtConcurrentRun> <nlohmann/json.hpp>)
# The core does not link Qt Network.
set(TAVELLE_PCH_CORE ${TAVELLE_PCH_CLOUD})
list(REMOVE_ITEM TAVELLE_PCH_CORE <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>)
set(TAVELLE_PCH_GUI
  ${TAVELLE_PCH_CLOUD}
  <QWidget> <QPainter> <QPixmap> <QIcon> <QFont> <QColor> <QPalette> <QLabel> <QPushButton>
  <QLineEdit> <QTextEdit> <QPlainTextEdit> <QBoxLayout> <QHBoxLayout> <QVBoxLayout>
  <QGridLayout> <QStackedWidget> <QScrollArea> <QDialog> <QMenu> <QAction> <QAbstractListModel>
  <QListView> <QStyledItemDelegate> <QMouseEvent> <QKeyEvent> <QPaintEvent>)
set(TAVELLE_PCH_TEST ${TAVELLE_PCH_GUI} <QTest> <QSignalSpy> <QProcess> <QTemporaryDir>)

# tavelle_precompile(TARGET core|cloud|gui|test)
function(tavelle_precompile target kind)
  string(TOUPPER ${kind} kind)
  target_precompile_headers(${target} PRIVATE ${TAVELLE_PCH_${kind}})
endfunction()
