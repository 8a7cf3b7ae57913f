/*
 * Carries out the window's requests to the desktop through Qt: modal messages and input boxes,
 * sounds, the browser, other programs and the clock. inform, confirm and ask each time their own
 * dialog and add that to the total in Platform, which workElapsedText subtracts so that a job's
 * time leaves out the user's answering. Sounds are cached by name, and at most one is tracked as
 * playing.
 */
#include "app/shell/platform.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSoundEffect>

namespace qxc::app {

QString messageTitle() { return QStringLiteral("中国体育彩票七星彩"); }

void nameApplication() { QCoreApplication::setApplicationName(QStringLiteral("qxc")); }

QString browserNotOpenedMessage(const QString& url) {
    return QStringLiteral("对不起，不能打开浏览器，请手工访问：") + url;
}

namespace {

// The dialogs' buttons read 确定 and 取消 whether or not the desktop has Qt's
// Chinese translations.
void nameButtons(QMessageBox& box) {
    // button() gives null for a button the box was not built with; a message from inform has no
    // Cancel.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("确定"));
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("取消"));
}

int showMessage(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::Information, messageTitle(), text, buttons, parent);
    // Enter therefore answers OK, in questions as well as in messages.
    box.setDefaultButton(QMessageBox::Ok);
    nameButtons(box);
    return box.exec();
}

} // namespace

QtPlatform::QtPlatform(QString musicFolder) : m_musicFolder(std::move(musicFolder)) {}

// The effects are created without a parent, so they are deleted here. m_playing only points at one
// of them.
QtPlatform::~QtPlatform() { qDeleteAll(m_sounds); }

std::string workElapsedText(Platform& platform, const shell::LocalTime& start, long long waitedAtStart) {
    // The total never resets between jobs, hence the difference: 2000 ms at the start and 5000 ms
    // now leave 3000 ms to take off.
    const long long waited = platform.waitedMilliseconds() - waitedAtStart;
    return shell::ElapsedText(start, platform.now(), waited);
}

void QtPlatform::inform(QWidget* parent, const QString& text) {
    QElapsedTimer open;
    open.start();
    showMessage(parent, text, QMessageBox::Ok);
    addWaited(open.elapsed());
}

bool QtPlatform::confirm(QWidget* parent, const QString& text) {
    QElapsedTimer open;
    open.start();
    const bool ok = showMessage(parent, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    addWaited(open.elapsed());
    return ok;
}

namespace {

// QInputDialog selects its whole text when shown, so that the first key typed would
// replace a preset; the preset is a beginning to go on from: the cursor goes after it.
class ContinuingInputDialog final : public QInputDialog {
public:
    using QInputDialog::QInputDialog;
    // The base class must show the dialog first, because its selecting of the text is what gets
    // undone here. When hiding, the edit is null and nothing is changed.
    void setVisible(bool visible) override {
        QInputDialog::setVisible(visible);
        if (QLineEdit* edit = visible ? findChild<QLineEdit*>() : nullptr) {
            edit->deselect();
            edit->end(false);
        }
    }
};

} // namespace

// Cancelling and accepting an empty box both return an empty text, so a caller cannot tell them
// apart.
QString QtPlatform::ask(QWidget* parent, const QString& prompt, const QString& title, const QString& preset) {
    ContinuingInputDialog dialog(parent);
    dialog.setWindowTitle(title.isEmpty() ? messageTitle() : title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(preset);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    QElapsedTimer open;
    open.start();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    addWaited(open.elapsed());
    return accepted ? dialog.textValue() : QString();
}

void QtPlatform::play(const QString& name) {
    // The old sound stops before the file is looked for, so asking for a missing one still
    // silences it.
    if (m_playing)
        m_playing->stop();
    m_playing = nullptr;
    // The name is appended directly, so m_musicFolder has to end with a slash.
    const QString path = m_musicFolder + name + QStringLiteral(".wav");
    if (!QFileInfo::exists(path))
        return;
    // A reference into the hash: a new name gets a null entry, and the assignment below stores the
    // effect there. Later calls reuse it without setting the source again.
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
    // Detached, so the started program can outlive this one; the result tells only whether it
    // started.
    return QProcess::startDetached(program, arguments);
}

shell::LocalTime QtPlatform::now() { return shell::localNow(); }

} // namespace qxc::app
