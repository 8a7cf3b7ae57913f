#pragma once
// The program speaks Chinese whatever the system's locale: Qt's own dialogs (buttons,
// file dialogs) from Qt's Chinese translations, the few texts those lack, and dates
// and numbers written by the Chinese locale.

class QCoreApplication;

namespace qxc::app {

// Makes the system locale Qt reads for dates Chinese (China): the file dialog's
// dates follow the system locale, not the default one. Call before the QApplication
// is made; it changes this process's environment only.
void useChineseDates();

// Installs the translations on the application and makes Chinese (China) the default
// locale. Call once, before the first window; the translators live as long as app.
void installChineseTexts(QCoreApplication& app);

} // namespace qxc::app
