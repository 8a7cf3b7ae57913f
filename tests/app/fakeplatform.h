#pragma once
// A scripted desktop: answers the window's questions as a test tells it to and
// records every message, question, prompt and sound a user would have seen or heard.

#include <QProcess>
#include <QStringList>

#include "app/shell/platform.h"

namespace qxc::testing {

class FakePlatform final : public app::Platform {
public:
    // Scripted answers.
    QString nameAnswer;            // the input box's answer; empty = cancelled
    QStringList answers;           // answers to the next input boxes, before nameAnswer
    bool confirmAnswer = true;     // OK or Cancel
    int millisecondsPerTick = 250; // the clock advances this much on every reading
    int millisecondsPerAnswer = 0; // a message, question or input box stands open this long
    bool startAnswer = true;       // whether starting a program succeeds
    bool openAnswer = true;        // whether a browser opens
    bool reallyStart = false;      // start the program for real (end-to-end tests)

    // What the user saw and heard, in order.
    QStringList messages;
    QStringList questions;
    QStringList prompts;
    QStringList titles;  // of the input boxes, beside their prompts
    QStringList presets; // preset answers of the input boxes
    QStringList sounds;
    QStringList openedUrls;
    QStringList startedPrograms;

    void inform(QWidget*, const QString& text) override {
        messages << text;
        answer();
    }
    bool confirm(QWidget*, const QString& text) override {
        questions << text;
        answer();
        return confirmAnswer;
    }
    QString ask(QWidget*, const QString& prompt, const QString& title, const QString& preset) override {
        answer();
        prompts << prompt;
        titles << title;
        presets << preset;
        return answers.isEmpty() ? nameAnswer : answers.takeFirst();
    }
    void play(const QString& name) override { sounds << name; }
    bool openUrl(const QUrl& url) override {
        openedUrls << url.toString();
        return openAnswer;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        startedPrograms << program;
        if (reallyStart)
            return QProcess::startDetached(program, arguments);
        return startAnswer;
    }
    shell::LocalTime now() override {
        shell::LocalTime time{2024, 3, 1, 9, 0, 0, 0};
        const long long ms = m_elapsed;
        m_elapsed += millisecondsPerTick;
        time.millisecond = int(ms % 1000);
        time.second = int(ms / 1000 % 60);
        time.minute = int(ms / 60000 % 60);
        return time;
    }

    void clearRecords() {
        messages.clear();
        questions.clear();
        prompts.clear();
        sounds.clear();
    }

private:
    // The player takes millisecondsPerAnswer to answer: the clock runs on meanwhile.
    void answer() {
        m_elapsed += millisecondsPerAnswer;
        addWaited(millisecondsPerAnswer);
    }
    long long m_elapsed = 0;
};

} // namespace qxc::testing
