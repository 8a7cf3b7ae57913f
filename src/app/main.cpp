// qxc: the program's window. Its data live in its own directory (AppDir), or in the
// directory given with --appdir DIR.

#include <QApplication>
#include <QStringList>

#include "app/shell/chinesetexts.h"
#include "app/shell/cpqxc.h"
#include "app/shell/platform.h"
#include "app/shell/qtext.h"
#include "core/shell/appdir.h"

int main(int argc, char* argv[]) {
    qxc::app::useChineseDates();
    QApplication application(argc, argv);
    qxc::app::nameApplication();
    qxc::app::installChineseTexts(application);
    // Hidden in the tray, the window is not the last window: only its exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QApplication::arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--appdir"));
    const qxc::shell::AppDir appDir = at >= 0 && at + 1 < arguments.size()
                                          ? qxc::shell::AppDir(qxc::app::us(arguments[at + 1]))
                                          : qxc::shell::AppDir::ofExecutable();

    qxc::app::QtPlatform platform(qxc::app::qs(appDir.path("music\\")));
    qxc::app::CPqxc window(appDir, platform);
    if (!window.load())
        return 0; // no user name: the program ends and nothing is saved
    QObject::connect(&window, &qxc::app::CPqxc::closed, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    window.showRestored();
    return application.exec();
}
