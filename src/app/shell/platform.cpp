#include "app/shell/platform.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QSoundEffect>

namespace qxc::app {

QString messageTitle() { return QStringLiteral("中国体育彩票七星彩"); }

void nameApplication() { QCoreApplication::setApplicationName(QStringLiteral("qxc")); }

QtPlatform::QtPlatform(QString musicFolder) : m_musicFolder(std::move(musicFolder)) {}

QtPlatform::~QtPlatform() { qDeleteAll(m_sounds); }

void QtPlatform::inform(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, messageTitle(), text, QMessageBox::Ok);
}

bool QtPlatform::confirm(QWidget* parent, const QString& text) {
    return QMessageBox::information(parent, messageTitle(), text, QMessageBox::Ok | QMessageBox::Cancel,
                                    QMessageBox::Ok) == QMessageBox::Ok;
}

QString QtPlatform::ask(QWidget* parent, const QString& prompt, const QString& title, const QString& preset) {
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, title.isEmpty() ? messageTitle() : title, prompt,
                                                 QLineEdit::Normal, preset, &ok);
    return ok ? answer : QString();
}

void QtPlatform::play(const QString& name) {
    if (m_playing)
        m_playing->stop();
    m_playing = nullptr;
    const QString path = m_musicFolder + name + QStringLiteral(".wav");
    if (!QFileInfo::exists(path))
        return;
    QSoundEffect*& effect = m_sounds[name];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(path));
    }
    effect->play();
    m_playing = effect;
}

bool QtPlatform::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtPlatform::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

shell::LocalTime QtPlatform::now() { return shell::localNow(); }

} // namespace qxc::app
