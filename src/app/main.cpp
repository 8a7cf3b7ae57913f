// qxc: the program's window. Its data live in its own directory (AppDir), in the
// user's data folder when it is an installed copy, or in the directory given with
// --appdir DIR.

#include <cstdlib>
#include <cstring>
#include <iostream>

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include "app/shell/chinesetexts.h"
#include "app/shell/cpqxc.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "core/draws/shippedhistory.h"
#include "core/shell/appdir.h"
#include "core/shell/datafolder.h"

int main(int argc, char* argv[]) {
    // "--appdir" with no folder after it is refused, as qxc-cli refuses it: the default
    // folder is never taken in its place.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--appdir") == 0 && i + 1 == argc) {
            std::cerr << "qxc: --appdir 后面缺少数据文件夹\n";
            return 2;
        }
    qxc::app::useChineseDates();
    QApplication application(argc, argv);
    qxc::app::nameApplication();
    qxc::app::installChineseTexts(application);
    // Hidden in the tray, the window is not the last window: only its exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QApplication::arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--appdir"));
    qxc::Result<qxc::shell::AppDir> folder =
        at >= 0 && at + 1 < arguments.size()
            ? qxc::shell::givenDataFolder(qxc::app::us(arguments[at + 1])) // no folder written through a link
            : qxc::draws::prepareDataFolder(
                  qxc::shell::AppDir::ofExecutable(),
                  qxc::shell::userDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
    if (!folder) {
        QMessageBox::critical(nullptr, qxc::app::qs("七星彩"), qxc::app::qs(folder.error()));
        return 1;
    }
    const qxc::shell::AppDir appDir = folder.value();

    qxc::app::QtPlatform platform(qxc::app::qs(appDir.path(qxc::shell::paths::kMusicFolder) + "/"));
    qxc::app::CPqxc window(appDir, platform);
    if (!window.load())
        return 0; // no user name: the program ends and nothing is saved
    QObject::connect(&window, &qxc::app::CPqxc::closed, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    window.showRestored();
    return application.exec();
}
