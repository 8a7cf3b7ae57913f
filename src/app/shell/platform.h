#pragma once
// What the window takes from the desktop, behind one small interface, so that tests
// can script the user's answers and observe what a user would see and hear.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/shell/elapsed.h"

class QSoundEffect;
class QWidget;

namespace qxc::app {

// The title of the program's messages and input boxes that name no title of their own.
QString messageTitle();

// Names the application "qxc" for the system and sets no display name: the desktop's
// platform appends a set display name to every window title ("… — name"), and the
// captions are the program's own texts, whole.
void nameApplication();

class Platform {
public:
    virtual ~Platform() = default;

    // A message with an information icon and an OK button.
    virtual void inform(QWidget* parent, const QString& text) = 0;
    // An OK/Cancel question; true for OK.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // An input box; an empty text when it is cancelled.
    virtual QString ask(QWidget* parent, const QString& prompt, const QString& title, const QString& preset) = 0;
    // Starts the sound music/NAME.wav and returns at once; a new sound cuts off the
    // one still playing, a missing file plays nothing.
    virtual void play(const QString& name) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    virtual shell::LocalTime now() = 0;

    // Milliseconds the program's messages, questions and input boxes have stood open
    // so far: an elapsed time of a job leaves them out (workElapsedText).
    long long waitedMilliseconds() const { return m_waited; }

protected:
    void addWaited(long long milliseconds) { m_waited += milliseconds; }

private:
    long long m_waited = 0;
};

// The time of a job begun at start, when waitedMilliseconds() was waitedAtStart, as
// ElapsedText writes it: the clock's time less what the player spent answering.
std::string workElapsedText(Platform& platform, const shell::LocalTime& start, long long waitedAtStart);

// The desktop: message boxes, QSoundEffect, the default browser, the local clock.
class QtPlatform final : public Platform {
public:
    // musicFolder: AppDir + "music/".
    explicit QtPlatform(QString musicFolder);
    ~QtPlatform() override;

    void inform(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    QString ask(QWidget* parent, const QString& prompt, const QString& title, const QString& preset) override;
    void play(const QString& name) override;
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    shell::LocalTime now() override;

private:
    QString m_musicFolder;
    QHash<QString, QSoundEffect*> m_sounds; // created on first use, owned here
    QSoundEffect* m_playing = nullptr;
};

// Told when no browser could be opened for url: the address, to open by hand.
QString browserNotOpenedMessage(const QString& url);

} // namespace qxc::app
