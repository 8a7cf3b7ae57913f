#pragma once
// A program directory for one test: a temporary AppDir holding the ball pictures,
// optionally a user name and a history of generated draws.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "app/shell/cpqxc.h"
#include "fakeplatform.h"
#include "support/buildpaths.h"

#include "core/draws/drawrecord.h"
#include "core/draws/historyfile.h"
#include "core/shell/appdir.h"
#include "core/shell/inifile.h"
#include "core/shell/textfile.h"
#include "support/historytext.h"

namespace qxc::testing {

class AppFixture {
public:
    AppFixture() {
        QDir(m_dir.path()).mkpath(QStringLiteral("data/CPdata"));
        for (const char* picture : {"ball.jpg", "ball1.jpg", "ball2.jpg"})
            QFile::copy(QString::fromStdString(sourcePath("data/CPdata/")) + QLatin1String(picture),
                        m_dir.path() + QStringLiteral("/data/CPdata/") + QLatin1String(picture));
    }

    shell::AppDir appDir() const { return shell::AppDir(m_dir.path().toStdString()); }
    std::string path(std::string_view relative) const { return appDir().path(relative); }
    QString qpath(std::string_view relative) const { return QString::fromStdString(path(relative)); }

    void setUser(const std::string& name) {
        QDir(m_dir.path()).mkpath(QStringLiteral("data"));
        QVERIFY(shell::WriteIniValue("system", "user", name, path("data\\SheZhi.ini")));
    }
    void setSetting(std::string_view key, std::string_view value) {
        QDir(m_dir.path()).mkpath(QStringLiteral("data/qxc"));
        QVERIFY(shell::WriteIniValue("s", key, value, path("data\\qxc\\sz.ini")));
    }
    std::string setting(std::string_view key) const { return shell::ReadIniValue("s", key, path("data\\qxc\\sz.ini")); }

    // count draws of a fixed pseudo-random sequence, 100 a year from 2020 on.
    draws::DrawHistory writeHistory(int count) {
        draws::DrawHistory history;
        unsigned state = 12345;
        auto next = [&state](unsigned modulo) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % modulo;
        };
        for (int i = 0; i < count; ++i) {
            draws::DrawRecord draw;
            const int sequence = i % 100 + 1;
            draw.period = std::to_string(2020 + i / 100) +
                          (sequence < 10    ? "00"
                           : sequence < 100 ? "0"
                                            : "") +
                          std::to_string(sequence);
            for (int p = 0; p < 6; ++p)
                draw.digits += char('0' + next(10));
            // Before 2020100 the last position ran 00..09.
            const unsigned last = next(15) % (draw.period < "2020100" ? 10 : 15);
            draw.last = std::string(1, char('0' + last / 10)) + char('0' + last % 10);
            history.push_back(draw);
        }
        const auto text = qxc::testing::historyFileText(history);
        if (text.ok() && !shell::writeTextFile(path("data\\CPdata\\qxcdata.h"), text.value()))
            QTest::qFail("the history file could not be written", __FILE__, __LINE__);
        return history;
    }

private:
    QTemporaryDir m_dir;
};

// The main window started on fixture's program directory and shown as its setting w
// says (1600 x 900 pixels when w is not set); null when it did not start or show.
inline std::unique_ptr<app::CPqxc> startWindow(AppFixture& fixture, app::Platform& platform) {
    if (fixture.setting("w").empty())
        fixture.setSetting("w", "0|0|0|24000|13500");
    auto window = std::make_unique<app::CPqxc>(fixture.appDir(), platform);
    if (!window->load())
        return nullptr;
    window->showRestored();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// The window of a named user, with what its start-up said forgotten: the test then
// reads only the messages and sounds of what it does.
inline std::unique_ptr<app::CPqxc> startQuietWindow(AppFixture& fixture, FakePlatform& platform) {
    fixture.setUser("测试");
    auto window = startWindow(fixture, platform);
    if (window)
        platform.clearRecords();
    return window;
}

} // namespace qxc::testing
